#include "catalogue/SymbolTable.h"

#include <cstdint>

#include "catalogue/CPrimitiveSymbol.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

// No symbols are defined yet, so every type is a type without a symbol.
CPrimitiveSymbol* GetSymbol(int) { return nullptr; }

namespace {

template <typename Connector>
void CreateConnectors(const std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, CInst* owner,
                      std::vector<std::unique_ptr<Connector>>& connectors) {
    for (const auto& entry : entries) {
        const int index = static_cast<int>(connectors.size());
        auto connector = std::make_unique<Connector>(owner, index, static_cast<std::int16_t>(entry->x),
                                                     static_cast<std::int16_t>(entry->y));
        connector->SetTypeRecord(entry->type);
        connectors.push_back(std::move(connector));
    }
}

}  // namespace

void CreateInputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                            std::vector<std::unique_ptr<CConnectorIn>>& connectors) {
    CreateConnectors(symbol.m_inputs, owner, connectors);
}

void CreateOutputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                             std::vector<std::unique_ptr<CConnectorOut>>& connectors) {
    CreateConnectors(symbol.m_outputs, owner, connectors);
}
