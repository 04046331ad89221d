#pragma once
// The symbol of every component type, built once per process on the first lookup.
#include <array>
#include <memory>
#include <span>

#include "catalogue/CPrimitiveSymbol.h"

namespace Gdiplus {
class Graphics;
}

constexpr int kSymbolTableSize = 1200;
// Indexed by type id; slot 0 is never filled.
using SymbolTable = std::array<std::unique_ptr<CPrimitiveSymbol>, kSymbolTableSize>;

// Defines a share of the symbols; the surface measures texts and is null outside the editor.
using SymbolDefinitionFunction = void (*)(SymbolTable& table, Gdiplus::Graphics* surface);

// Null for ids outside 1 to 1199 and for ids without a symbol.
CPrimitiveSymbol* GetSymbol(int typeId);
SymbolTable& GetSymbolTable();

// Empties the table and runs the definitions in order, with a measuring surface in the editor.
void BuildSymbolTable(SymbolTable& table, std::span<const SymbolDefinitionFunction> definitions);
void BuildSymbolTable(SymbolTable& table);
// Builds the table unless `built` is set; a build that throws leaves `built` clear so that the next
// call builds anew.
void EnsureSymbolTableBuilt(SymbolTable& table, bool& built, std::span<const SymbolDefinitionFunction> definitions);

// Throws "Symbols array is too small" for ids of 1200 or more.
CPrimitiveSymbol* CreateSymbol(SymbolTable& table, int typeId);
