// How the plain stream types of a component's connectors (Stream, StreamBoolean, StreamDouble)
// follow the mono or poly chain they are linked into, and fall back when the chain goes away.
// Each step stops at the id it last handled, which ends cycles.
#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/ConnectorTypeRecord.h"
#include "core/PrimitiveSymbolData.h"
#include "core/StreamTypeAdaptation.h"

namespace {

constexpr ConnectorTypeId kStream = 39;
constexpr ConnectorTypeId kStreamBoolean = 44;
constexpr ConnectorTypeId kStreamDouble = 45;

enum class StreamFamily { Plain, Mono, Poly };

// One declared plain type and what it becomes in each kind of chain. StreamBoolean has no separate
// mono4 id, so its row repeats the mono id 31.
struct PlainStreamVariants {
    ConnectorTypeId plain, mono, poly, mono4;
};

constexpr PlainStreamVariants kVariants[] = {
    {kStream, 6, 5, 28},
    {kStreamBoolean, 31, 25, 31},
    {kStreamDouble, 47, 46, 48},
};

bool IsPlainStreamId(ConnectorTypeId type) {
    return type == kStream || type == kStreamBoolean || type == kStreamDouble;
}

}  // namespace

ConnectorTypeId AdaptedStreamType(ConnectorTypeId declared, ConnectorTypeId chain) {
    // Poly is tested before mono, and a chain with neither trait counts as plain.
    const StreamFamily family = ConnectorTypeHasTrait(chain, AnyPoly)   ? StreamFamily::Poly
                                : ConnectorTypeHasTrait(chain, AnyMono) ? StreamFamily::Mono
                                                                        : StreamFamily::Plain;
    // Checked ahead of the family, since these two ids select their own column: declared 45 in
    // chain 28 becomes 48, while declared 44 in the same chain becomes 31.
    const bool mono4 = chain == 28 || chain == 48;
    for (const PlainStreamVariants& variants : kVariants) {
        if (variants.plain != declared) continue;
        if (mono4) return variants.mono4;
        switch (family) {
        case StreamFamily::Poly: return variants.poly;
        case StreamFamily::Mono: return variants.mono;
        case StreamFamily::Plain: return variants.plain;
        }
    }
    return declared;
}

namespace {

using SymbolEntries = std::vector<std::unique_ptr<SymbolConnectorEntry>>;

// Gives 0 for an entry that is null or has no type; 0 is not a plain stream id, so IsPlainStreamId
// turns such connectors away.
ConnectorTypeId DeclaredType(const SymbolEntries& entries, std::size_t i) {
    const SymbolConnectorEntry* entry = entries[i].get();
    return entry && entry->type ? entry->type->GetId() : 0;
}

// Connectors that have a symbol entry.
template <typename Connector>
std::size_t DeclaredCount(const SymbolEntries& entries, const ConnectorList<Connector>& connectors) {
    return std::min(entries.size(), connectors.size());
}

}  // namespace

// Each input relinks under a fresh id. With a shared one, L2R_ReLink would stop at the second
// input because the component had already handled that id.
void CInst::OnLoaded() {
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        if (ConnectorTypeHasTrait(m_inputs[i]->GetType(), PolyOrMono)) L2R_ReLink(NextTriggerId(), static_cast<WORD>(i));
}

// Goes back to the declared types once the output has lost its last link. Nothing happens while a
// link remains, or when the output already has its declared type.
void CInst::OnOutputLinksChanged(WORD index) {
    if (!m_symbol || index >= m_symbol->m_outputs.size() || index >= m_outputs.size()) return;
    CConnectorOut& output = *m_outputs[index];
    const ConnectorTypeId declared = DeclaredType(m_symbol->m_outputs, index);
    if (!output.GetLinks().empty() || !IsPlainStreamId(declared) || declared == output.GetType()) return;
    // One id serves the walks up from the inputs and the relinks below, so a component reached by
    // several paths handles this change once.
    const TriggerId id = NextTriggerId();
    output.SetType(declared);
    for (std::size_t j = 0; j < DeclaredCount(m_symbol->m_inputs, m_inputs); ++j) {
        const ConnectorTypeId type = DeclaredType(m_symbol->m_inputs, j);
        // An input already at its declared type is left alone, and no walk goes up from it.
        if (!IsPlainStreamId(type) || type == m_inputs[j]->GetType()) continue;
        m_inputs[j]->SetType(type);
        m_inputs[j]->R2L_SetInOutType(id, type);
    }
    for (std::size_t k = 0; k < DeclaredCount(m_symbol->m_outputs, m_outputs); ++k) {
        const ConnectorTypeId type = DeclaredType(m_symbol->m_outputs, k);
        if (IsPlainStreamId(type) && type != m_outputs[k]->GetType()) m_outputs[k]->SetType(type);
    }
    // Relinking waits until inputs and outputs have their plain types back, so walks that come up
    // from below start from the restored state.
    for (std::size_t k = 0; k < m_outputs.size(); ++k) {
        const WORD output = static_cast<WORD>(k);
        if (IsOutputStream(output) || IsOutputStreamBoolean(output) || IsOutputStreamDouble(output))
            m_outputs[k]->L2R_ReLink(id);
    }
}

// Passes the relink down through the outputs first, then sends this input's own mono or poly type
// up its chain. An index beyond the inputs only passes the relink down.
void CInst::L2R_ReLink(TriggerId id, WORD index) {
    type_walk::AcknowledgeRelink(this);
    if (id == m_lastTriggerId) return;
    m_lastTriggerId = id;
    type_walk::NoteRelink();
    for (std::size_t k = 0; k < m_outputs.size(); ++k) m_outputs[k]->L2R_ReLink(id);
    if (index >= m_inputs.size()) return;
    const ConnectorTypeId type = m_inputs[index]->GetType();
    if (!ConnectorTypeHasTrait(type, PolyOrMono)) return;
    // The walk up needs a new id: the relink's id is already stored here and in the components it
    // reached, and they would stop the walk at once.
    const TriggerId walk = NextTriggerId();
    // A target's walk has come up this input with this type since this relink began: walking it
    // again would write what is there.
    if (!type_walk::IsSettled(m_typeWalk, index)) m_inputs[index]->R2L_SetInOutType(walk, type);
}

// Adapts this component to the type that comes up from a chain and carries it on through the plain
// stream inputs.
void CInst::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD) {
    type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Adoption);
    if (id == m_lastTriggerId) {
        passage.Stopped(type);
        return;
    }
    // Stored before the walk goes on, so that a cycle leading back here ends at the test above.
    m_lastTriggerId = id;
    if (!ConnectorTypeHasTrait(type, AnyStream) || !m_symbol) return;
    passage.Begin(type);
    for (std::size_t j = 0; j < DeclaredCount(m_symbol->m_inputs, m_inputs); ++j) {
        // The choice starts from the symbol's declared type, not the connector's current one, so a
        // component that once turned poly can still turn mono or plain later.
        const ConnectorTypeId declared = DeclaredType(m_symbol->m_inputs, j);
        if (!ConnectorTypeHasTrait(declared, PlainStream)) continue;
        // Each input sends on its own variant rather than the incoming type: in a poly chain a
        // Stream input passes 5 and a StreamBoolean input passes 25.
        const ConnectorTypeId adapted = AdaptedStreamType(declared, type);
        m_inputs[j]->SetType(adapted);
        passage.Input(j, [&] {
            m_inputs[j]->R2L_SetInOutType(id, adapted);
            return true;
        });
    }
    // Outputs only take the type here; passing it down is the work of L2R_ReLink.
    for (std::size_t k = 0; k < DeclaredCount(m_symbol->m_outputs, m_outputs); ++k) {
        const ConnectorTypeId declared = DeclaredType(m_symbol->m_outputs, k);
        if (ConnectorTypeHasTrait(declared, PlainStream)) m_outputs[k]->SetType(AdaptedStreamType(declared, type));
    }
}
