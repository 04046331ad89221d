#pragma once
// A line across its area, from the area's corner (x, y) to (x + width, y + height).
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawLine final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
