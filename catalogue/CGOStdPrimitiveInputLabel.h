#pragma once
// Square at the left edge, round towards the body; the text is inset from the square end.
#include "catalogue/CGOStdPrimitiveLabel.h"

class CGOStdPrimitiveInputLabel : public CGOStdPrimitiveLabel {
public:
    CGOStdPrimitiveInputLabel(int row, const CString& label, float gap);
    std::int32_t GetKind() const override { return GraphicsObjKindStdPrimitiveInputLabel; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawShape(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
