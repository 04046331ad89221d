#pragma once
// An arc of the ellipse inscribed in its area, angles in degrees clockwise from the x axis.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstViewDrawArc final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
