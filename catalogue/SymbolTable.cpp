#include "catalogue/SymbolTable.h"

#include <algorithm>
#include <cstdint>

#include "catalogue/SymbolDefinitionsPart1.h"
#include "catalogue/SymbolDefinitionsPart2.h"
#include "catalogue/SymbolDefinitionsPart3.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ObjectBlock.h"
#include "core/ProcessGlobals.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"

namespace {

constexpr std::array<SymbolDefinitionFunction, 3> kSymbolDefinitions{DefineSymbolsPart1, DefineSymbolsPart2,
                                                                     DefineSymbolsPart3};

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

void BuildSymbolTable(SymbolTable& table, std::span<const SymbolDefinitionFunction> definitions) {
    for (auto& slot : table) slot.reset();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    std::unique_ptr<Gdiplus::Graphics> surface;
    if (RunMode == 0) {
        bitmap = std::make_unique<Gdiplus::Bitmap>(10, 10, Gdiplus::PixelFormat32bppPARGB);
        surface = std::make_unique<Gdiplus::Graphics>(bitmap.get());
    }
    for (SymbolDefinitionFunction define : definitions) define(table, surface.get());
}

void BuildSymbolTable(SymbolTable& table) { BuildSymbolTable(table, kSymbolDefinitions); }

void EnsureSymbolTableBuilt(SymbolTable& table, bool& built, std::span<const SymbolDefinitionFunction> definitions) {
    if (built) return;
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
    if (typeId < 1 || typeId >= kSymbolTableSize) return nullptr;
    return GetSymbolTable()[static_cast<std::size_t>(typeId)].get();
}

CPrimitiveSymbol* CreateSymbol(SymbolTable& table, int typeId) {
    if (typeId >= kSymbolTableSize || typeId < 0) throw "Symbols array is too small";
    auto symbol = std::make_unique<CPrimitiveSymbol>();
    symbol->m_typeId = static_cast<std::int16_t>(typeId);
    auto& slot = table[static_cast<std::size_t>(typeId)];
    slot = std::move(symbol);
    return slot.get();
}

void CreateInputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                            std::vector<std::unique_ptr<CConnectorIn>>& connectors) {
    ObjectBlock block(symbol.m_inputs.size(), sizeof(CConnectorIn));
    CreateConnectors(symbol.m_inputs, owner, connectors, block);
}

void CreateOutputsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
                             std::vector<std::unique_ptr<CConnectorOut>>& connectors) {
    ObjectBlock block(symbol.m_outputs.size(), sizeof(CConnectorOut));
    CreateConnectors(symbol.m_outputs, owner, connectors, block);
}

void CreateConnectorsFromSymbol(const CPrimitiveSymbol& symbol, CInst* owner,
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
