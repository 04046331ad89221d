#pragma once
// A part of a bitmap (the source area, in the bitmap's own pixels) in the destination area,
// through the colour matrix of its input when there is one.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawBitmapArea final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
