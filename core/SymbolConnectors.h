#pragma once
// The connectors a component gets from its symbol.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/ConnectorList.h"
#include "core/PrimitiveSymbolData.h"

class CConnectorIn;
class CConnectorOut;
class CInst;
class ObjectBlock;

// One connector per entry, appended in entry order; positions are truncated to whole grid units.
void CreateInputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                            ConnectorList<CConnectorIn>& connectors);
void CreateOutputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                             ConnectorList<CConnectorOut>& connectors);
// Both kinds at once, outputs first, in one allocation shared by the connectors; while a
// SharedConnectorBlocks lives on the calling thread, in that one's blocks.
void CreateConnectorsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                                ConnectorList<CConnectorIn>& inputs, ConnectorList<CConnectorOut>& outputs);

// While one lives, the components made on this thread, their connectors and connector lists share
// blocks: a body read from a file makes thousands of components in a row, and one allocation per
// object was most of reading it. A block's space is freed with the last of its objects, so a few
// components that outlive the others keep at most one block each. Scopes nest; the innermost
// serves.
class SharedConnectorBlocks {
public:
    SharedConnectorBlocks();
    ~SharedConnectorBlocks();
    SharedConnectorBlocks(const SharedConnectorBlocks&) = delete;
    SharedConnectorBlocks& operator=(const SharedConnectorBlocks&) = delete;

    // The scope serving this thread, null when there is none.
    static SharedConnectorBlocks* Current();
    // A block with that much room (ObjectBlock::SlotSize of each object), so that objects taken
    // from it one after the other lie side by side.
    ObjectBlock& Reserve(std::size_t bytes);
    // Storage for one object, from the current block or a new one.
    void* Allocate(std::size_t size);

private:
    SharedConnectorBlocks* m_previous;
    std::unique_ptr<ObjectBlock> m_block;
};
