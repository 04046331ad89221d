/*
 * Splits a source Mem into records that point into its memory. A trigger, a load or a relink runs
 * Publish, which rebuilds the parts, sends and then destroys the old ones. Registration as the
 * source's holder ties the lifetimes together: its deletion drops the parts at once.
 */
#include "components/values/CInstMemToMemArray.h"

#include <cstdint>

#include "components/values/ConnectorValues.h"

namespace {

// The list is emptied before the first delete, so a holder that pulls the array while being told
// of a deletion finds no dying parts in it.
void DestroyParts(MemArray& parts) {
    MemArray gone;
    gone.swap(parts);
    for (MemData* part : gone) delete part;
}

}  // namespace

CInstMemToMemArray::CInstMemToMemArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstMemToMemArray::~CInstMemToMemArray() {
    if (m_source) m_source->RemoveHolder(this);
    m_source = nullptr;
    DestroyParts(m_parts);
    DestroyParts(m_previousParts);
}

void CInstMemToMemArray::L2R_TriggerId(TriggerId id, WORD) {
    RefreshTriggerId(id);
    Publish(id);
}

void CInstMemToMemArray::OnLoaded() {
    CInst::OnLoaded();
    Publish(NextTriggerId());
}

void CInstMemToMemArray::Publish(TriggerId id) {
    Rebuild(id);
    SendOn(OutputAt(0), id);
    // The old parts outlive the send, so a receiver can still unregister from one while it takes
    // its new part.
    DestroyParts(m_previousParts);
}

void CInstMemToMemArray::Rebuild(TriggerId id) {
    for (MemData* part : m_parts) m_previousParts.push_back(part);
    m_parts.clear();
    if (m_source) m_source->RemoveHolder(this);
    m_source = PullMem(InputAt(kSource), id);
    if (!m_source) return;
    // Held at once: a source destroyed while the length is pulled is forgotten, never read.
    m_source->AddHolder(this);
    const std::int64_t bytes = 4 * static_cast<std::int64_t>(PullInt(InputAt(kPartLength), id));
    if (!m_source) return;
    if (bytes <= 0) {
        m_source->RemoveHolder(this);
        m_source = nullptr;
        return;
    }
    // Whole parts only: 100 bytes cut at 8 floats, or 32 bytes, give 3 parts and leave 4 bytes
    // over.
    const std::int64_t count = m_source->byteLength / bytes;
    auto* memory = reinterpret_cast<char*>(m_source->data);
    for (std::int64_t k = 0; k < count; ++k)
        m_parts.push_back(new MemData(reinterpret_cast<float*>(memory + k * bytes), static_cast<std::int32_t>(bytes), 0));
}

std::vector<MemData*>* CInstMemToMemArray::R2L_GetMemArray(TriggerId, WORD) {
    return m_parts.empty() ? nullptr : &m_parts;
}

// Does not unregister from the source: DetachLinks has done so before the call, and in
// OnMemDataDeleted the source is already being destroyed.
void CInstMemToMemArray::DropParts() {
    DestroyParts(m_parts);
    m_source = nullptr;
}

void CInstMemToMemArray::OnMemDataDeleted(MemData* record) {
    if (record != m_source) return;
    DropParts();
    if (!IsSynthBeingDestroyed()) SendOn(OutputAt(0), NextTriggerId());
}

void CInstMemToMemArray::DetachLinks() {
    CInst::DetachLinks();
    if (!m_source) return;
    m_source->RemoveHolder(this);
    DropParts();
}

void CInstMemToMemArray::ReattachLinks() {
    CInst::ReattachLinks();
    OnLoaded();
}
