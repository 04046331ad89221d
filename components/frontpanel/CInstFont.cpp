/*
 * Keeps a font description as the stored value and makes GDI+ fonts from it on demand. A trigger
 * recomputes the description from the inputs before the panel and the output are told, so both
 * find the new value. A change on the panel takes the opposite way: the panel's font is turned
 * into a description, then output 0 is sent.
 */
#include "components/frontpanel/CInstFont.h"

#include <algorithm>
#include <vector>

#include "components/frontpanel/EditTextForms.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/TextDrawing.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr UINT kFontPanelModule = 4006;

// The requested family when it is installed, else the first installed entry of the fallback
// list, else "Arial".
CString ResolveFamily(const CString& requested, const CString& fallbacks) {
    const std::vector<CString> installed = GetInstalledFontNames();
    const auto isInstalled = [&](const CString& name) {
        return std::find(installed.begin(), installed.end(), name) != installed.end();
    };
    if (isInstalled(requested)) return requested;
    // The list order decides: for "A, B" split into A and B with both installed, A wins.
    for (const CString& fallback : SplitEditText(fallbacks))
        if (isInstalled(fallback)) return fallback;
    return "Arial";
}

}  // namespace

CInstFont::CInstFont(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstGraphicsValueProperty(typeId, synth, parent, x, y, kFontPanelModule) {}

CInstFont::~CInstFont() = default;

void CInstFont::LoadValue(CArchive& ar) {
    // Read into a local first, so a Load that throws leaves m_desc as it was.
    FontDesc desc;
    desc.Load(ar);
    m_desc = desc;
}

void CInstFont::SaveValue(CArchive& ar) {
    m_desc.Save(ar);
}

void CInstFont::Recompute(TriggerId id) {
    const CString family = PulledString(InputAt(0), id);
    // An empty text keeps the current family. A replaced family still differs from the requested
    // one, so the search runs again on the next trigger and finds a font installed since.
    if (!family.IsEmpty() && family != m_desc.family)
        m_desc.family = ResolveFamily(family, PulledString(InputAt(3), id));
    const float size = InputAt(1) ? InputAt(1)->R2L_GetFloat(id) : 0.0f;
    // Zero, a negative size or an absent input gives size 1.
    m_desc.size = size > 0 ? size : 1.0f;
    m_desc.style = ParseFontStyleText(PulledString(InputAt(2), id));
}

void CInstFont::L2R_TriggerId(TriggerId id, WORD) {
    Recompute(id);
    TriggerOpenPanel(NextTriggerId(), 1);
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

void CInstFont::OnPanelChanged(TriggerId id) {
    if (!m_propertyLink) return;
    // Read at once: the panel's next pull of a font deletes this one.
    const Gdiplus::Font* font = m_propertyLink->ReadPanelFont(id, 1.0f, 0);
    if (!font) return;
    m_desc = FontDescFromGdipFont(font, 1.0f);
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

Gdiplus::Font* CInstFont::R2L_GetFont(TriggerId, float zoom, WORD) {
    // m_font owns the result, so callers must neither delete it nor keep it past the next pull.
    m_font = m_desc.CreateGdipFont(zoom);
    return m_font.get();
}
