#pragma once
// The connector editor's rename button: an N three quarters as wide as it is high.
#include "catalogue/CGOButton.h"
#include "catalogue/CGORenameConnectorIcon.h"

class CGOIOModifierRenameBtn : public CGOButton {
public:
    CGOIOModifierRenameBtn(const Gdiplus::RectF& rect, bool visible);
    std::int32_t GetKind() const override { return GraphicsObjKindIOModifierRenameBtn; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    CGORenameConnectorIcon& GetIcon() { return m_icon; }

private:
    CGORenameConnectorIcon m_icon;
};
