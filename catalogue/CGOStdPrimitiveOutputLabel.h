#pragma once
// Round towards the body, square at the right edge; the text is right-aligned.
#include "catalogue/CGOStdPrimitiveLabel.h"

class CGOStdPrimitiveOutputLabel : public CGOStdPrimitiveLabel {
public:
    CGOStdPrimitiveOutputLabel(int row, const CString& label, float gap);
    std::int32_t GetKind() const override { return GraphicsObjKindStdPrimitiveOutputLabel; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawShape(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
