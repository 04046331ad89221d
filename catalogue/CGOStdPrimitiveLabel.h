#pragma once
// The label of one connector row of a standard symbol: a filled shape with the text inside. The
// label of zero-based row n spans y = 2n + 2.2 to 2n + 3.8, centred on the row's connector.
#include "catalogue/CGOSingleLineText.h"

class CGOStdPrimitiveLabel : public CGraphicsObj {
public:
    std::int32_t GetKind() const override { return GraphicsObjKindStdPrimitiveLabel; }
    // The text plus the 1.75 the shape needs around it.
    Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
    virtual void DrawShape(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) = 0;

    int GetRow() const { return m_row; }
    // Asked for beside the labels of the row by a centre element; the layout reads it.
    float GetGap() const { return m_gap; }
    const CGOSingleLineText& GetTextObject() const { return m_text; }

protected:
    CGOStdPrimitiveLabel(int row, const CString& label, float gap);

    CGOSingleLineText m_text;
    int m_row;
    float m_gap;
};

// The rectangle of a label text: a tenth of the font size below the label's top.
float StdPrimitiveTextInset(const CGOSingleLineText& text);
