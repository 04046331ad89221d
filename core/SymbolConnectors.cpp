#include "core/SymbolConnectors.h"

#include <algorithm>
#include <cstdint>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ObjectBlock.h"

namespace {

// Connectors per shared block: about 40 KB, the connectors of some thirty components.
constexpr std::size_t kSharedBlockConnectors = 256;

thread_local SharedConnectorBlocks* t_sharedConnectorBlocks = nullptr;

template <typename Connector>
void CreateConnectors(const std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, CInst* owner,
                      std::vector<std::unique_ptr<Connector>>& connectors, ObjectBlock& block) {
    connectors.reserve(connectors.size() + entries.size());
    for (const auto& entry : entries) {
        const int index = static_cast<int>(connectors.size());
        std::unique_ptr<Connector> connector(new (block) Connector(owner, index, static_cast<std::int16_t>(entry->x),
                                                                   static_cast<std::int16_t>(entry->y)));
        connector->SetTypeRecord(entry->type);
        connectors.push_back(std::move(connector));
    }
}

}  // namespace

void CreateInputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                            std::vector<std::unique_ptr<CConnectorIn>>& connectors) {
    ObjectBlock block(symbol.m_inputs.size(), sizeof(CConnectorIn));
    CreateConnectors(symbol.m_inputs, owner, connectors, block);
}

void CreateOutputsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                             std::vector<std::unique_ptr<CConnectorOut>>& connectors) {
    ObjectBlock block(symbol.m_outputs.size(), sizeof(CConnectorOut));
    CreateConnectors(symbol.m_outputs, owner, connectors, block);
}

void CreateConnectorsFromSymbol(const PrimitiveSymbolData& symbol, CInst* owner,
                                std::vector<std::unique_ptr<CConnectorIn>>& inputs,
                                std::vector<std::unique_ptr<CConnectorOut>>& outputs) {
    const std::size_t count = symbol.m_inputs.size() + symbol.m_outputs.size();
    constexpr std::size_t size = std::max(sizeof(CConnectorIn), sizeof(CConnectorOut));
    const auto create = [&](ObjectBlock& block) {
        CreateConnectors(symbol.m_outputs, owner, outputs, block);
        CreateConnectors(symbol.m_inputs, owner, inputs, block);
    };
    if (SharedConnectorBlocks* shared = SharedConnectorBlocks::Current(); shared && count > 0) {
        create(shared->Reserve(count, size));
    } else {
        ObjectBlock block(count, size);
        create(block);
    }
}

SharedConnectorBlocks::SharedConnectorBlocks() : m_previous(t_sharedConnectorBlocks) {
    t_sharedConnectorBlocks = this;
}

SharedConnectorBlocks::~SharedConnectorBlocks() { t_sharedConnectorBlocks = m_previous; }

SharedConnectorBlocks* SharedConnectorBlocks::Current() { return t_sharedConnectorBlocks; }

ObjectBlock& SharedConnectorBlocks::Reserve(std::size_t count, std::size_t size) {
    if (!m_block || count > m_room || size > m_blockSize) {
        // The block given up keeps its space for the connectors it handed out.
        m_room = std::max(count, kSharedBlockConnectors);
        m_blockSize = size;
        m_block = std::make_unique<ObjectBlock>(m_room, size);
    }
    m_room -= count;
    return *m_block;
}
