#pragma once
// A label spanning a run of connector rows of a standard symbol. A group of one row has the
// height of a row label.
#include "catalogue/CGOSingleLineText.h"

class CGOStdPrimitiveGroupLabel : public CGraphicsObj {
public:
    std::int32_t GetKind() const override { return GraphicsObjKindStdPrimitiveGroupLabel; }
    // The text plus 1.5.
    Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
    virtual void DrawShape(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) = 0;

    CString GetText() const { return m_text.GetText(); }
    int GetFirstRow() const { return m_firstRow; }
    int GetRowCount() const { return m_rowCount; }
    const CGOSingleLineText& GetTextObject() const { return m_text; }

protected:
    CGOStdPrimitiveGroupLabel(int firstRow, int rowCount, const CString& label);

    CGOSingleLineText m_text;
    int m_firstRow;
    int m_rowCount;
};
