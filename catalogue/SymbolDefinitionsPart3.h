#pragma once
// The symbols of the component types 1000 to 1199.
#include <span>

#include "catalogue/SymbolDefinitionRows.h"

void DefineSymbolsPart3(SymbolTable& table, Gdiplus::Graphics* surface);
// One row per defined type, in ascending order of id.
std::span<const SymbolRow> SymbolRowsPart3();
