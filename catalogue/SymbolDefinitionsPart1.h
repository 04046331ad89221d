#pragma once
// The symbols of the component types 1 to 295.
#include <span>

#include "catalogue/SymbolDefinitionRows.h"

void DefineSymbolsPart1(SymbolTable& table, Gdiplus::Graphics* surface);
// One row per defined type, in ascending order of id.
std::span<const SymbolRow> SymbolRowsPart1();
