/*
 * A button that owns its cross icon: SetRect places both together, and DrawContent colours the
 * icon just before drawing it.
 */
#pragma once
// The connector editor's remove button: a square cross.
#include "catalogue/CGOButton.h"
#include "catalogue/CGORemoveConnectorIcon.h"

class CGOIOModifierRemoveBtn : public CGOButton {
public:
    CGOIOModifierRemoveBtn(const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindIOModifierRemoveBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    // Refers to a member, so it must not outlive the button.
    CGORemoveConnectorIcon& GetIcon() { return m_icon; }

private:
    CGORemoveConnectorIcon m_icon;
};
