/*
 * Keeps the pen as a plain description, filled by a file, by the inputs on a trigger or by the
 * property panel, and makes a GDI+ pen only when one is pulled. A trigger recomputes the
 * description, then triggers the open panel and output 0. A panel change replaces the description
 * and goes to output 0 without reading the inputs.
 */
#include "components/frontpanel/CInstPen.h"

#include "components/frontpanel/EditTextForms.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr UINT kPenPanelModule = 4007;

}  // namespace

CInstPen::CInstPen(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstGraphicsValueProperty(typeId, synth, parent, x, y, kPenPanelModule) {}

CInstPen::~CInstPen() = default;

void CInstPen::LoadValue(CArchive& ar) {
    // Read into a local, so an exception during the load leaves m_desc as it was.
    PenDesc desc;
    desc.Load(ar);
    m_desc = desc;
}

void CInstPen::SaveValue(CArchive& ar) {
    m_desc.Save(ar);
}

void CInstPen::Recompute(TriggerId id) {
    PenDesc desc;
    if (const auto colour = PullColour(InputAt(0), id)) desc.colour = *colour;
    if (CConnectorIn* width = InputAt(1)) {
        const float pulled = width->R2L_GetFloat(id);
        // 0, a negative width and NaN all fail the test and keep the default width.
        if (pulled > 0) desc.width = pulled;
    }
    if (CConnectorIn* style = InputAt(2)) desc.dashStyle = ParseDashStyleText(style->R2L_GetString(id));
    m_desc = desc;
}

void CInstPen::L2R_TriggerId(TriggerId id, WORD) {
    Recompute(id);
    TriggerOpenPanel(NextTriggerId(), 1);
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

void CInstPen::OnPanelChanged(TriggerId id) {
    if (!m_propertyLink) return;
    // Read at once: the panel's next pull of a pen deletes this one.
    const Gdiplus::Pen* pen = m_propertyLink->ReadPanelPen(id, 1.0f, 0);
    if (!pen) return;
    PenDesc desc;
    desc.width = pen->GetWidth();
    Gdiplus::Color colour;
    // GetColor fails for a pen that has no solid colour, and the default colour then stays.
    if (pen->GetColor(&colour) == Gdiplus::Ok) desc.colour = colour.GetValue();
    desc.dashStyle = static_cast<std::int32_t>(pen->GetDashStyle());
    m_desc = desc;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

Gdiplus::Pen* CInstPen::R2L_GetPen(TriggerId, float zoom, WORD) {
    m_pen = m_desc.CreateGdipPen(zoom);
    return m_pen.get();
}
