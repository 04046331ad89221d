/*
 * Stores one colour matrix for the default category and one for bitmaps, and picks the one that
 * applies to bitmaps.
 */
#include "platform/gdiplus/ImageAttributes.h"

namespace Gdiplus {

// Other valid categories return Ok but store nothing.
Status ImageAttributes::SetColorMatrix(const ColorMatrix* colorMatrix, ColorMatrixFlags mode, ColorAdjustType type) {
    if (!colorMatrix || mode < ColorMatrixFlagsDefault || mode > ColorMatrixFlagsAltGray) return SetStatus(InvalidParameter);
    if (type == ColorAdjustTypeDefault)
        m_default = *colorMatrix;
    else if (type == ColorAdjustTypeBitmap)
        m_bitmap = *colorMatrix;
    else if (type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount)
        return SetStatus(InvalidParameter);
    return Ok;
}

Status ImageAttributes::ClearColorMatrix(ColorAdjustType type) {
    if (type == ColorAdjustTypeDefault) m_default.reset();
    if (type == ColorAdjustTypeBitmap) m_bitmap.reset();
    return Ok;
}

Status ImageAttributes::Reset(ColorAdjustType type) { return ClearColorMatrix(type); }

// The bitmap matrix wins; once cleared, the default applies again. The pointer refers into this
// object, so don't keep it past a change.
const ColorMatrix* ImageAttributes::BitmapMatrix() const {
    if (m_bitmap) return &*m_bitmap;
    if (m_default) return &*m_default;
    return nullptr;
}

}  // namespace Gdiplus
