#pragma once
// A toggle button of the toolbox's filter pane: a letter or a connector type's glyph, and what it
// sets in the filter record when pressed (a kind bit, a view, a connector type, or clearing).
#include <cstdint>

#include "catalogue/CGOButton.h"
#include "core/ConnectorTypeIds.h"
#include "platform/mfc/CString.h"

class ToolboxFilterButton : public CGOButton {
public:
    enum class Role { kKind, kView, kConnectorType, kClear };

    ToolboxFilterButton(Role role, std::int32_t value, const CString& text);
    Role GetRole() const { return m_role; }
    // The kind bit, the view mode or the connector type.
    std::int32_t GetValue() const { return m_value; }

    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

private:
    Role m_role;
    std::int32_t m_value;
    CString m_text;
};
