#pragma once
// The module's half of the component environment, as the engine's assembly installs it.
struct ModuleServices;

ModuleServices ModuleEnvironmentServices();
