#pragma once
// A whole bitmap in its area, or at its natural size at 100 % zoom from the view's origin without
// one, its alpha scaled by the alpha input (out of 255) while that is linked.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawBitmap final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
