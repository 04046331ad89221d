/*
 * Reports which of a growing row of trigger inputs fired last. A trigger's input index is stored
 * first and the trigger is then sent on through output 0 with the same id, so a pull made in
 * answer to it already reads the new index. The connector list manages the inputs: loading appends
 * to it from a stored count, and a link change adjusts its spare input and then trims it.
 */
#include "components/generic/CInstTriggerToIndex.h"

#include "components/generic/ArrayConnectorDrawing.h"
#include "components/generic/ArrayElementTypes.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "platform/mfc/CArchive.h"

using connector_types::kTrigger;

namespace {

constexpr std::int16_t kInputX = 0;
constexpr float kBodyWidth = 8;

}  // namespace

CInstTriggerToIndex::CInstTriggerToIndex(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_list(*this, m_inputs, kInputX) {}

void CInstTriggerToIndex::LoadData(CArchive& ar, std::int16_t version) {
    const auto existing = static_cast<std::int32_t>(m_inputs.size());
    std::int32_t count = 0, ignored = 0;
    // The record has three layouts by version. The values that are not used must still be read, in
    // their exact places, or everything read after them would be shifted.
    if (version >= 148) {
        count = ReadAddedConnectorCount(ar, existing);
    } else if (version >= 128) {
        BYTE ignoredByte = 0;
        ar >> ignoredByte >> ignored;
        count = ReadAddedConnectorCount(ar, existing);
        ar >> ignored;
    } else {
        // The old count leaves the spare out.
        count = ReadAddedConnectorCount(ar, existing + 1) + 1;
        ar >> ignored >> ignored;
    }
    for (std::int32_t n = 0; n < count; ++n) m_list.Append(kTrigger);
}

void CInstTriggerToIndex::SaveData(CArchive& ar) {
    // The spare input is left out: with four inputs, 3 is written. The empty case is tested first
    // because size() is unsigned and 0 - 1 would wrap.
    ar << static_cast<std::int32_t>(m_inputs.empty() ? 0 : m_inputs.size() - 1);
}

Gdiplus::RectF CInstTriggerToIndex::GetBodyRect(float zoom) {
    return ScaleRectF(Gdiplus::RectF(static_cast<float>(m_x) - 1, m_y, kBodyWidth, GrowingBodyHeight(*this)), zoom,
                      true);
}

Gdiplus::RectF CInstTriggerToIndex::GetLabelRect(float x, float y) { return Gdiplus::RectF(x, y - 1.5f, 6, 2); }

void CInstTriggerToIndex::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    DrawGrowingArrayBody(*this, graphics, x, y, zoom, IndexTagSide::Inputs, m_inputs.empty() ? 0 : m_inputs.size() - 1);
}

void CInstTriggerToIndex::OnInputLinksChanged(WORD) {
    m_list.EnsureSpare(false, kTrigger);
    m_list.Trim(1);
    // A link change also sends a trigger, with a fresh id, while m_lastIndex keeps its value.
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

CConnectorBase* CInstTriggerToIndex::GetInputForLink(std::int16_t i) { return m_list.ForLink(i, kTrigger); }

std::int32_t CInstTriggerToIndex::R2L_GetInt(TriggerId, WORD) { return m_lastIndex; }

void CInstTriggerToIndex::L2R_TriggerId(TriggerId id, WORD index) {
    m_lastIndex = static_cast<std::int16_t>(index);
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}
