#pragma once
// The pattern of the drawing primitives: a draw call pulls the primitive's inputs with the call's
// id and paints, then goes on through View output 0 unchanged, so the components behind paint over
// it. A missing or unusable input skips the painting, never the forwarding. Primitives keep no
// state between calls.
#include <optional>

#include "components/frontpanel/CInstViewBase.h"

namespace Gdiplus {
class Bitmap;
struct ColorMatrix;
}  // namespace Gdiplus

class CInstDrawPrimitive : public CInstViewBase {
public:
    using CInstViewBase::CInstViewBase;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) final;

protected:
    // Only for a call that can draw (DrawCall::CanDraw).
    virtual void Paint(const DrawCall& call) = 0;

    // The pixel rectangle of the area, or without one the bitmap's own size scaled by step / 8
    // (its natural size at 100 % zoom) from pixel (-dx, -dy).
    static Gdiplus::RectF BitmapDestination(const DrawCall& call, const std::optional<Gdiplus::RectF>& area,
                                            const Gdiplus::Bitmap& bitmap);
    // The source rectangle (bitmap pixels) into the destination (pixels), through the 5 × 5 colour
    // matrix when there is one. A source reaching outside the bitmap is cut to it, and the
    // destination with it, so the pixels that exist land where they would have.
    static void DrawBitmapPart(const DrawCall& call, Gdiplus::Bitmap& bitmap, Gdiplus::RectF destination,
                               Gdiplus::RectF source, const Gdiplus::ColorMatrix* matrix);
};
