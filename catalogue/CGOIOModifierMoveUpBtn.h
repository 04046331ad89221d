/*
 * Declares a button that holds its triangle icon by value and overrides both the setting of its
 * rectangle and the drawing of its content.
 */
#pragma once
// The connector editor's move-up button: a light triangle pointing up.
#include "catalogue/CGOButton.h"
#include "catalogue/CGOMoveConnectorIcon.h"

class CGOIOModifierMoveUpBtn : public CGOButton {
public:
    CGOIOModifierMoveUpBtn(const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindIOModifierMoveUpBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    // Refers to a member, so it must not outlive the button.
    CGOMoveConnectorIcon& GetIcon() { return m_icon; }

private:
    CGOMoveConnectorIcon m_icon;
};
