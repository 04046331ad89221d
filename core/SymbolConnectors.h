#pragma once
// The connectors a component gets from its symbol.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/PrimitiveSymbolData.h"

class CConnectorIn;
class CConnectorOut;
class CInst;
class ObjectBlock;

// One connector per entry, appended in entry order; positions are truncated to whole grid units.
void CreateInputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                            std::vector<std::unique_ptr<CConnectorIn>>& connectors);
void CreateOutputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                             std::vector<std::unique_ptr<CConnectorOut>>& connectors);
// Both kinds at once, outputs first, in one allocation shared by the connectors; while a
// SharedConnectorBlocks lives on the calling thread, in that one's blocks.
void CreateConnectorsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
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
