#pragma once
// The outline of the ellipse inscribed in its area.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawEllipse final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
