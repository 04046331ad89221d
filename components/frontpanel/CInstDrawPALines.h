#pragma once
// The points of a point array (input 2) joined across the area (input 1) with the pen of input 3:
// x and y from 0 to 1, or from -1 to 1 when bipolar (input 4); a cardinal spline instead of
// straight segments with input 5. With a point that gives no finite place it draws nothing.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawPALines final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
