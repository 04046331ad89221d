/*
 * Stores a symbol's named areas and categories and looks up areas and tags by exact name; the base
 * class draws nothing.
 */
#include "core/PrimitiveSymbolData.h"

#include <algorithm>

void PrimitiveSymbolData::SetArea(const Gdiplus::RectF& rect, const CString& name) {
    m_areas[std::string(name.GetString(), static_cast<std::size_t>(name.GetLength()))] = rect;
}

const Gdiplus::RectF* PrimitiveSymbolData::FindArea(const CString& name) const {
    auto it = m_areas.find(std::string(name.GetString(), static_cast<std::size_t>(name.GetLength())));
    // The pointer goes into the map's own entry: adding other areas leaves it valid, and setting
    // the same name again changes the rectangle it shows.
    return it == m_areas.end() ? nullptr : &it->second;
}

void PrimitiveSymbolData::Draw(Gdiplus::Graphics*, float, float, float, bool) const {}

void PrimitiveSymbolData::AddCategory(const CString& text) {
    if (!text.IsEmpty()) m_categories.push_back(text);
}

bool PrimitiveSymbolData::HasTag(const CString& name) const {
    return std::any_of(m_tags.begin(), m_tags.end(), [&](const CString& tag) { return tag == name; });
}
