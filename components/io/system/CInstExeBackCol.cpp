/*
 * Keeps one colour, replaced by a trigger or by loading a record. When input 0 yields no colour,
 * the previous one stays.
 */
#include "components/io/system/CInstExeBackCol.h"

#include "core/CConnectorIn.h"
#include "platform/mfc/CArchive.h"

void CInstExeBackCol::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* in = InputAt(0);
    if (const Gdiplus::ARGB* colour = in ? in->R2L_GetColor(id) : nullptr) m_colour = *colour;
}

void CInstExeBackCol::LoadData(CArchive& ar, std::int16_t) {
    BYTE red = 0, green = 0, blue = 0;
    ar >> red >> green >> blue;
    // Bytes 0x12, 0x34, 0x56 become 0xFF123456; SaveData must write the same order.
    m_colour = 0xFF000000u | (Gdiplus::ARGB(red) << 16) | (Gdiplus::ARGB(green) << 8) | blue;
}

void CInstExeBackCol::SaveData(CArchive& ar) {
    ar << static_cast<BYTE>(m_colour >> 16) << static_cast<BYTE>(m_colour >> 8) << static_cast<BYTE>(m_colour);
}
