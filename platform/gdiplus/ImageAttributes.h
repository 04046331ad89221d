#pragma once
// How a bitmap's colours change while it is drawn: a colour matrix per adjustment category
// (default, or bitmaps only). Drawing applies it pixel by pixel to the straight colours.
#include <optional>

#include "platform/gdiplus/ColorMatrix.h"
#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/StatusHolder.h"

namespace Gdiplus {

class ImageAttributes : public StatusHolder {
public:
    ImageAttributes() = default;
    ImageAttributes* Clone() const { return new ImageAttributes(*this); }

    Status SetColorMatrix(const ColorMatrix* colorMatrix, ColorMatrixFlags mode = ColorMatrixFlagsDefault,
                          ColorAdjustType type = ColorAdjustTypeDefault);
    Status ClearColorMatrix(ColorAdjustType type = ColorAdjustTypeDefault);
    Status Reset(ColorAdjustType type = ColorAdjustTypeDefault);

    // The matrix that applies to bitmaps, or null for none.
    const ColorMatrix* BitmapMatrix() const;

private:
    ImageAttributes(const ImageAttributes&) = default;
    std::optional<ColorMatrix> m_default;
    std::optional<ColorMatrix> m_bitmap;
};

}  // namespace Gdiplus
