#pragma once
// The title bar of a standard symbol: a white rounded bar, always 1.5 high, with the caption
// centred in it. A title that is not plain carries the "32" badge at its left.
#include "catalogue/CGORoundRectFilled.h"
#include "catalogue/CGOSingleLineText.h"

class CGOStdPrimitiveTitle : public CGraphicsObj {
public:
    CGOStdPrimitiveTitle(const Gdiplus::RectF& rect, const CString& caption, bool plainTitle);
    std::int32_t GetKind() const override { return GraphicsObjKindStdPrimitiveTitle; }
    void SetRect(const Gdiplus::RectF& rect) override;
    // The caption plus 1 for a plain title, plus 3 with the badge.
    Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics) override;
    // Sets the bar's colour too; true when either changed.
    bool SetColor(Gdiplus::ARGB colour) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    bool IsPlainTitle() const { return m_plainTitle; }
    const CGOSingleLineText& GetTextObject() const { return m_text; }

private:
    CGORoundRectFilled m_background;
    CGOSingleLineText m_text;
    bool m_plainTitle;
};
