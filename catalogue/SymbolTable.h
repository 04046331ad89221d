#pragma once
// The symbol of every component type, built once per process on the first lookup, and the
// connectors a component gets from its symbol.
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "catalogue/CPrimitiveSymbol.h"

namespace Gdiplus {
class Graphics;
}
class CConnectorIn;
class CConnectorOut;
class CInst;
class ObjectBlock;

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

// One connector per entry, appended in entry order; positions are truncated to whole grid units.
void CreateInputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                            std::vector<std::unique_ptr<CConnectorIn>>& connectors);
void CreateOutputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                             std::vector<std::unique_ptr<CConnectorOut>>& connectors);
// Both kinds at once, outputs first, in one allocation shared by the connectors; while a
// SharedConnectorBlocks lives on the calling thread, in that one's blocks.
void CreateConnectorsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                                std::vector<std::unique_ptr<CConnectorIn>>& inputs,
                                std::vector<std::unique_ptr<CConnectorOut>>& outputs);

// While one lives, the connectors CreateConnectorsFromSymbol makes on this thread share blocks
// of many components: a body read from a file makes thousands of components in a row, and one
// allocation per component for its connectors was a large part of reading it. A block's space is
// freed with the last of its connectors, so a few components that outlive the others keep
// at most one block each. Scopes nest; the innermost serves.
class SharedConnectorBlocks {
public:
    SharedConnectorBlocks();
    ~SharedConnectorBlocks();
    SharedConnectorBlocks(const SharedConnectorBlocks&) = delete;
    SharedConnectorBlocks& operator=(const SharedConnectorBlocks&) = delete;

    // The scope serving this thread, null when there is none.
    static SharedConnectorBlocks* Current();
    // A block with room for count connectors of at most size bytes each.
    ObjectBlock& Reserve(std::size_t count, std::size_t size);

private:
    SharedConnectorBlocks* m_previous;
    std::unique_ptr<ObjectBlock> m_block;
    std::size_t m_blockSize = 0;
    std::size_t m_room = 0;
};
