/*
 * Builds a component's connectors from the entries of its symbol and places them in blocks of
 * memory instead of allocating them singly. Without a scope on the thread, a component's
 * connectors get a block of their own; with one, connectors, their lists and other body objects
 * are taken from the scope's current block, which is replaced when it runs out of room. The scopes
 * form a chain through a thread-local pointer, so they must end in the reverse order of their
 * creation.
 */
#include "core/SymbolConnectors.h"

#include <algorithm>
#include <cstdint>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ObjectBlock.h"

namespace {

// A shared block holds some thirty components of eight connectors.
constexpr std::size_t kSharedBlockBytes = 64 * 1024;

// The innermost scope of this thread, not owned; other threads have their own pointer and are not
// served by it.
thread_local SharedConnectorBlocks* t_sharedConnectorBlocks = nullptr;

template <typename Connector>
void CreateConnectors(const std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, CInst* owner,
                      ConnectorList<Connector>& connectors, ObjectBlock& block) {
    connectors.reserve(connectors.size() + entries.size());
    for (const auto& entry : entries) {
        // Numbering goes on from what the list already holds: with two connectors present, the
        // first new one gets index 2.
        const int index = static_cast<int>(connectors.size());
        std::unique_ptr<Connector> connector(new (block) Connector(owner, index, static_cast<std::int16_t>(entry->x),
                                                                   static_cast<std::int16_t>(entry->y)));
        connector->SetTypeRecord(entry->type);
        connectors.push_back(std::move(connector));
    }
}

}  // namespace

void CreateInputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                            ConnectorList<CConnectorIn>& connectors) {
    ObjectBlock block(symbol.m_inputs.size(), sizeof(CConnectorIn));
    CreateConnectors(symbol.m_inputs, owner, connectors, block);
}

void CreateOutputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                             ConnectorList<CConnectorOut>& connectors) {
    ObjectBlock block(symbol.m_outputs.size(), sizeof(CConnectorOut));
    CreateConnectors(symbol.m_outputs, owner, connectors, block);
}

void CreateConnectorsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner, ConnectorList<CConnectorIn>& inputs,
                                ConnectorList<CConnectorOut>& outputs) {
    // Counted in slots, since a connector's place in a block is measured by SlotSize and not by
    // its bare size.
    const std::size_t connectorBytes = symbol.m_inputs.size() * ObjectBlock::SlotSize(sizeof(CConnectorIn)) +
                                       symbol.m_outputs.size() * ObjectBlock::SlotSize(sizeof(CConnectorOut));
    const auto create = [&](ObjectBlock& block) {
        CreateConnectors(symbol.m_outputs, owner, outputs, block);
        CreateConnectors(symbol.m_inputs, owner, inputs, block);
    };
    if (SharedConnectorBlocks* shared = SharedConnectorBlocks::Current(); shared && connectorBytes > 0) {
        // The two lists and the connectors side by side.
        const auto listBytes = [](std::size_t count) {
            // An empty list needs no storage, so no slot is counted for it.
            return count > 0 ? ObjectBlock::SlotSize(count * sizeof(std::unique_ptr<CConnectorIn>)) : 0;
        };
        create(shared->Reserve(connectorBytes + listBytes(symbol.m_inputs.size()) + listBytes(symbol.m_outputs.size())));
    } else {
        ObjectBlock block(connectorBytes);
        create(block);
    }
}

SharedConnectorBlocks::SharedConnectorBlocks() : m_previous(t_sharedConnectorBlocks) {
    t_sharedConnectorBlocks = this;
}

SharedConnectorBlocks::~SharedConnectorBlocks() { t_sharedConnectorBlocks = m_previous; }

SharedConnectorBlocks* SharedConnectorBlocks::Current() { return t_sharedConnectorBlocks; }

// Only makes sure of the room and takes none of it. A request above 64 KiB gets a block of exactly
// its own size.
ObjectBlock& SharedConnectorBlocks::Reserve(std::size_t bytes) {
    // The block given up keeps its space for the objects it handed out.
    if (!m_block || !m_block->HasRoom(bytes)) m_block = std::make_unique<ObjectBlock>(std::max(bytes, kSharedBlockBytes));
    return *m_block;
}

void* SharedConnectorBlocks::Allocate(std::size_t size) { return Reserve(ObjectBlock::SlotSize(size)).Take(size); }

// Storage from either path goes back through ReleaseBodyObject, so the caller need not remember
// whether a scope was alive.
void* AllocateBodyObject(std::size_t size) {
    if (SharedConnectorBlocks* shared = SharedConnectorBlocks::Current()) return shared->Allocate(size);
    return ObjectBlock::AllocateAlone(size);
}

void ReleaseBodyObject(void* object) noexcept { ObjectBlock::Release(object); }
