/*
 * Completes the group label for outputs with a shape, colours and text placement; measuring and
 * the order of drawing stay in the base class.
 */
#pragma once
#include "catalogue/CGOStdPrimitiveGroupLabel.h"

class CGOStdPrimitiveOutputGroupLabel : public CGOStdPrimitiveGroupLabel {
public:
    // firstRow is zero-based.
    CGOStdPrimitiveOutputGroupLabel(int firstRow, int rowCount, const CString& label);
    std::int32_t GetKind() const override { return GraphicsObjKindStdPrimitiveOutputGroupLabel; }
    void SetRect(const Gdiplus::RectF& rect) override;
    void DrawShape(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
};
