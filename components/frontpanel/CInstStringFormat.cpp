/*
 * Keeps one string format of its own, which is replaced and never edited in place. A record, the
 * three input texts and the panel each lead to a StringFormatDesc, from which the new object is
 * made. A trigger and a panel change send on output 0 only after that, so a pull made in answer
 * gets the new format.
 */
#include "components/frontpanel/CInstStringFormat.h"

#include "components/frontpanel/EditTextForms.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr UINT kStringFormatPanelModule = 4008;

}  // namespace

CInstStringFormat::CInstStringFormat(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstGraphicsValueProperty(typeId, synth, parent, x, y, kStringFormatPanelModule) {}

CInstStringFormat::~CInstStringFormat() = default;

void CInstStringFormat::LoadValue(CArchive& ar) {
    StringFormatDesc desc;
    desc.Load(ar);
    m_format = desc.CreateGdipStringFormat();
}

void CInstStringFormat::SaveValue(CArchive& ar) {
    (m_format ? StringFormatDescFromGdip(*m_format) : StringFormatDesc()).Save(ar);
}

void CInstStringFormat::Recompute(TriggerId id) {
    StringFormatDesc desc;
    desc.flags = ParseStringFormatFlagsText(PulledString(InputAt(0), id));
    desc.alignment = ParseAlignmentText(PulledString(InputAt(1), id));
    desc.lineAlignment = ParseLineAlignmentText(PulledString(InputAt(2), id));
    m_format = desc.CreateGdipStringFormat();
}

// The input's index is ignored: any trigger reads all three texts again.
void CInstStringFormat::L2R_TriggerId(TriggerId id, WORD) {
    Recompute(id);
    TriggerOpenPanel(NextTriggerId(), 1);
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

void CInstStringFormat::OnPanelChanged(TriggerId id) {
    if (!m_propertyLink) return;
    const Gdiplus::StringFormat* format = m_propertyLink->ReadPanelStringFormat(id, 0);
    if (!format) return;
    // Builds an object of its own from the panel's values, since m_format must own what it holds.
    m_format = StringFormatDescFromGdip(*format).CreateGdipStringFormat();
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

// Lends the object out: the pointer is good only until the next trigger, panel change or record
// replaces the format.
Gdiplus::StringFormat* CInstStringFormat::R2L_GetStringFormat(TriggerId, WORD) { return m_format.get(); }
