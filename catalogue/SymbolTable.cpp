/*
 * Builds a process-wide table of symbols on the first lookup and hands out pointers into it.
 * GetSymbol goes through GetSymbolTable, which runs the definition functions once before returning
 * the table. The table keeps ownership, so callers must not delete what they get.
 */
#include "catalogue/SymbolTable.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/SymbolDefinitionsPart1.h"
#include "catalogue/SymbolDefinitionsPart2.h"
#include "catalogue/SymbolDefinitionsPart3.h"
#include "core/ProcessGlobals.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"

namespace {

constexpr std::array<SymbolDefinitionFunction, 3> kSymbolDefinitions{DefineSymbolsPart1, DefineSymbolsPart2,
                                                                     DefineSymbolsPart3};

}  // namespace

void BuildSymbolTable(SymbolTable& table, std::span<const SymbolDefinitionFunction> definitions) {
    // Drops whatever a build that threw midway left behind.
    for (auto& slot : table) slot.reset();
    // Declared before the surface that draws on it, so it is destroyed after it.
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    std::unique_ptr<Gdiplus::Graphics> surface;
    if (IsEditingEnvironment()) {
        bitmap = std::make_unique<Gdiplus::Bitmap>(10, 10, Gdiplus::PixelFormat32bppPARGB);
        surface = std::make_unique<Gdiplus::Graphics>(bitmap.get());
    }
    for (SymbolDefinitionFunction define : definitions) define(table, surface.get());
}

void BuildSymbolTable(SymbolTable& table) { BuildSymbolTable(table, kSymbolDefinitions); }

void EnsureSymbolTableBuilt(SymbolTable& table, bool& built, std::span<const SymbolDefinitionFunction> definitions) {
    if (built) return;
    // Set before the build, so a lookup made by a definition gets the partly filled table instead
    // of starting a nested build.
    built = true;
    try {
        BuildSymbolTable(table, definitions);
    } catch (...) {
        built = false;
        throw;
    }
}

SymbolTable& GetSymbolTable() {
    // The table's destructor frees the symbols at process exit.
    static SymbolTable table;
    static bool built = false;
    EnsureSymbolTableBuilt(table, built, kSymbolDefinitions);
    return table;
}

CPrimitiveSymbol* GetSymbol(int typeId) {
    // Id 1199 is the last one looked up; 0 and 1200 give null.
    if (typeId < 1 || typeId >= kSymbolTableSize) return nullptr;
    return GetSymbolTable()[static_cast<std::size_t>(typeId)].get();
}

CPrimitiveSymbol* CreateSymbol(SymbolTable& table, int typeId) {
    if (typeId >= kSymbolTableSize || typeId < 0) throw "Symbols array is too small";
    auto symbol = std::make_unique<CPrimitiveSymbol>();
    symbol->m_typeId = static_cast<std::int16_t>(typeId);
    auto& slot = table[static_cast<std::size_t>(typeId)];
    // Defining an id twice frees the earlier symbol, so pointers to it dangle.
    slot = std::move(symbol);
    return slot.get();
}
