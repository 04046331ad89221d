#pragma once
// A connector-type button of the connector editor: the type's glyph inside the insets, fading and
// greying with the button's state. The editor reads the type from the icon when it is clicked.
#include "catalogue/CGOButton.h"
#include "catalogue/CGOConnectorIcon.h"

class CGOIOModifierConnectorBtn : public CGOButton {
public:
    CGOIOModifierConnectorBtn(std::int32_t connectorTypeId, const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindIOModifierConnectorBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    CGOConnectorIcon& GetIcon() { return m_icon; }

private:
    CGOConnectorIcon m_icon;
};
