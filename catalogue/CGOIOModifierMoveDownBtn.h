/*
 * A button that owns a triangle icon, places it whenever its own rectangle is set and colours it
 * when drawn.
 */
#pragma once
// The connector editor's move-down button: a light triangle pointing down.
#include "catalogue/CGOButton.h"
#include "catalogue/CGOMoveConnectorIcon.h"

class CGOIOModifierMoveDownBtn : public CGOButton {
public:
    CGOIOModifierMoveDownBtn(const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindIOModifierMoveDownBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    // Refers to a member, so it must not outlive the button.
    CGOMoveConnectorIcon& GetIcon() { return m_icon; }

private:
    CGOMoveConnectorIcon m_icon;
};
