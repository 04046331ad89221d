/*
 * A button that owns its icon: SetRect places both together, and DrawContent colours the icon just
 * before drawing it.
 */
#pragma once
// The connector editor's add button: a square plus sign.
#include "catalogue/CGOButton.h"
#include "catalogue/CGOAddConnectorIcon.h"

class CGOIOModifierAddBtn : public CGOButton {
public:
    CGOIOModifierAddBtn(const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindIOModifierAddBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    // Refers to a member, so it must not outlive the button.
    CGOAddConnectorIcon& GetIcon() { return m_icon; }

private:
    CGOAddConnectorIcon m_icon;
};
