#include "catalogue/CPrimitiveSymbol.h"

#include <algorithm>

#include "catalogue/ConnectorTypes.h"
#include "core/StringUtils.h"

namespace {

CString ResourceText(std::uint32_t id) {
    CString text;
    if (id != 0) text.LoadString(id);
    return text;
}

}  // namespace

void CPrimitiveSymbol::SetArea(const Gdiplus::RectF& rect, const CString& name) {
    m_areas[std::string(name.GetString(), static_cast<std::size_t>(name.GetLength()))] = rect;
}

const Gdiplus::RectF* CPrimitiveSymbol::FindArea(const CString& name) const {
    auto it = m_areas.find(std::string(name.GetString(), static_cast<std::size_t>(name.GetLength())));
    return it == m_areas.end() ? nullptr : &it->second;
}

void CPrimitiveSymbol::AddEntry(std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, const char* side,
                                float x, float y, int connectorType, const CString& bodyLabel,
                                const CString& name) {
    const CConnectorType* type = GetConnectorType(connectorType);
    if (!type) throw FormatString("Symbol %d: %s symbol %d not found", m_typeId, side, connectorType);
    auto entry = std::make_unique<SymbolConnectorEntry>();
    entry->type = type;
    entry->bodyLabel = bodyLabel;
    entry->name = name;
    entry->x = x;
    entry->y = y;
    entries.push_back(std::move(entry));
}

void CPrimitiveSymbol::AddInput(float y, int connectorType, const CString& bodyLabel, const CString& name) {
    AddEntry(m_inputs, "input", 0.0f, y, connectorType, bodyLabel, name);
}

void CPrimitiveSymbol::AddOutput(float y, int connectorType, const CString& bodyLabel, const CString& name) {
    AddEntry(m_outputs, "output", m_bodyRect.Width - 2.0f, y, connectorType, bodyLabel, name);
}

void CPrimitiveSymbol::AddLabelled(bool output, int row, int connectorType, std::uint32_t labelId,
                                   std::uint32_t nameId) {
    CString label = ResourceText(labelId);
    CString name = ResourceText(nameId);
    if (name.IsEmpty()) {
        name = label;
        label = CString();
    }
    const float y = static_cast<float>(2 * row + 1);
    if (output)
        AddOutput(y, connectorType, label, name);
    else
        AddInput(y, connectorType, label, name);
    // The row's body label object comes with the graphics objects.
}

void CPrimitiveSymbol::AddLabelledInput(int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                                        float) {
    AddLabelled(false, row, connectorType, labelId, nameId);
}

void CPrimitiveSymbol::AddLabelledOutput(int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                                         float) {
    AddLabelled(true, row, connectorType, labelId, nameId);
}

void CPrimitiveSymbol::AddCategory(const CString& text) {
    if (!text.IsEmpty()) m_categories.push_back(text);
}

bool CPrimitiveSymbol::HasTag(const CString& name) const {
    return std::any_of(m_tags.begin(), m_tags.end(), [&](const CString& tag) { return tag == name; });
}
