#pragma once
// Text laid out in its area in a colour, a font ("Arial Black" one grid unit high without one) and
// a string format (centred both ways without one).
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawText final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
