/*
 * Answers value pulls on a panel's input port by handing each to the matching Panel call of the
 * link, together with the port's own number from GetInIndex. Nothing is kept here, so every pull
 * reaches the link again. Without a link a pull yields false, zero, an empty string or null.
 */
#include "components/frontpanel/CInstAllInProp.h"

#include "components/frontpanel/CModulePropertiesLink.h"

// The link is stored as a plain pointer and not deleted here, so it must stay valid for as long as
// the port can be pulled.
CInstAllInProp::CInstAllInProp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                               CModulePropertiesLink* link)
    : CInstAllIn(typeId, synth, parent, x, y), m_link(link) {}

bool CInstAllInProp::R2L_GetBoolean(TriggerId id, WORD) { return m_link ? m_link->PanelBoolean(id, GetInIndex()) : false; }
std::int32_t CInstAllInProp::R2L_GetInt(TriggerId id, WORD) { return m_link ? m_link->PanelInt(id, GetInIndex()) : 0; }
float CInstAllInProp::R2L_GetFloat(TriggerId id, WORD) { return m_link ? m_link->PanelFloat(id, GetInIndex()) : 0.0f; }

CString CInstAllInProp::R2L_GetString(TriggerId id, WORD) {
    return m_link ? m_link->PanelString(id, GetInIndex()) : CString();
}

Gdiplus::StringFormat* CInstAllInProp::R2L_GetStringFormat(TriggerId id, WORD) {
    return m_link ? m_link->PanelStringFormat(id, GetInIndex()) : nullptr;
}

const Gdiplus::ARGB* CInstAllInProp::R2L_GetColor(TriggerId id, WORD) {
    return m_link ? m_link->PanelColor(id, GetInIndex()) : nullptr;
}

Gdiplus::Pen* CInstAllInProp::R2L_GetPen(TriggerId id, float zoom, WORD) {
    return m_link ? m_link->PanelPen(id, zoom, GetInIndex()) : nullptr;
}

Gdiplus::Font* CInstAllInProp::R2L_GetFont(TriggerId id, float zoom, WORD) {
    return m_link ? m_link->PanelFont(id, zoom, GetInIndex()) : nullptr;
}

Gdiplus::Bitmap* CInstAllInProp::R2L_GetBitmap(TriggerId id, WORD) {
    return m_link ? m_link->PanelBitmap(id, GetInIndex()) : nullptr;
}
