#pragma once
// The ellipse inscribed in its area, filled with a colour.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawFEllipse final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
