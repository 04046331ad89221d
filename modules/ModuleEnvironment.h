#pragma once
// What the module family installs for core (core/FamilyServices.h), through the engine's assembly.
class CInst;
class CSchematicControlArea;
struct ModuleServices;

ModuleServices ModuleEnvironmentServices();
// The module GUI whose window area this is.
CInst* WndAreaGui(CSchematicControlArea& area);
