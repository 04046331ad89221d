#pragma once
// A float array (input 1) as a line graph across the area (input 2) with the pen of input 3
// (round joins): bipolar (input 4), the last ten octaves of a logarithmic x axis across the width
// (input 5), a cardinal spline instead of straight segments (input 6), and under the graph a fill
// down to the baseline (input 7: 1 the pen's colour, 2 a gradient that fades towards the left end
// of the baseline). With a value that gives no finite place it draws nothing.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawGraphLines final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
