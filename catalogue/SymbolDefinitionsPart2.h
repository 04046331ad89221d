#pragma once
// The symbols of the component types 303 to 663.
#include <span>

#include "catalogue/SymbolDefinitionRows.h"

void DefineSymbolsPart2(SymbolTable& table, Gdiplus::Graphics* surface);
// One row per defined type, in ascending order of id.
std::span<const SymbolRow> SymbolRowsPart2();
