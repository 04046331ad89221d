#pragma once
// The body of a standard primitive symbol, in the standard body colour.
#include "catalogue/CGORoundRectFilled.h"

class CGOStdPrimitiveBackground : public CGORoundRectFilled {
public:
    explicit CGOStdPrimitiveBackground(const Gdiplus::RectF& rect) : CGORoundRectFilled(rect, StdPrimitiveBodyColour) {}
    std::int32_t GetKind() const override { return GraphicsObjKindStdPrimitiveBackground; }
};
