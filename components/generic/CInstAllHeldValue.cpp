/*
 * Answers typed pulls in two steps: PrepareAnswer, supplied by the derived component, decides
 * whether the output carries the requested type and may refresh m_value, and only then is m_value
 * read. Reading it earlier could hand out an outdated value. A refusal becomes false, zero, an
 * empty string or null, depending on the getter.
 */
#include "components/generic/CInstAllHeldValue.h"

using namespace connector_types;

bool CInstAllHeldValue::R2L_GetBoolean(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kBoolean) && m_value.GetBoolean();
}

std::int32_t CInstAllHeldValue::R2L_GetInt(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kInt) ? m_value.GetInt() : 0;
}

float CInstAllHeldValue::R2L_GetFloat(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kFloat) ? m_value.GetFloat() : 0.0f;
}

CString CInstAllHeldValue::R2L_GetString(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kString) ? m_value.GetString() : CString();
}

const Gdiplus::RectF* CInstAllHeldValue::R2L_GetArea(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kArea) ? m_value.GetArea() : nullptr;
}

Gdiplus::StringFormat* CInstAllHeldValue::R2L_GetStringFormat(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kStringFormat) ? m_value.GetStringFormat() : nullptr;
}

const Gdiplus::ARGB* CInstAllHeldValue::R2L_GetColor(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kColour) ? m_value.GetColour() : nullptr;
}

Gdiplus::Pen* CInstAllHeldValue::R2L_GetPen(TriggerId id, float zoom, WORD index) {
    if (!PrepareAnswer(id, index, kPen)) return nullptr;
    // Fetched only after PrepareAnswer, which may have replaced the value. Null means there is no
    // pen description to draw from, and the pen cache is then left untouched.
    const PenDesc* pen = m_value.GetPen();
    return pen ? m_pen.For(*pen, zoom) : nullptr;
}

Gdiplus::Font* CInstAllHeldValue::R2L_GetFont(TriggerId id, float zoom, WORD index) {
    if (!PrepareAnswer(id, index, kFont)) return nullptr;
    const FontDesc* font = m_value.GetFont();
    // The zoom is passed along with the description because the font is made for one scale; the
    // caller receives a plain pointer to the object the cache provides.
    return font ? m_font.For(*font, zoom) : nullptr;
}

std::vector<std::int32_t>* CInstAllHeldValue::R2L_GetIntArray(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kIntArray) ? m_value.GetIntArray() : nullptr;
}

std::vector<float>* CInstAllHeldValue::R2L_GetFloatArray(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kFloatArray) ? m_value.GetFloatArray() : nullptr;
}

std::vector<CString>* CInstAllHeldValue::R2L_GetStringArray(TriggerId id, WORD index) {
    return PrepareAnswer(id, index, kStringArray) ? m_value.GetStringArray() : nullptr;
}
