#pragma once
// The ellipse inscribed in its area, or the area itself when the shape text holds "rect", filled
// with a gradient from a centre colour out to a surround colour.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstFillRadialGradRect final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
