#pragma once
// One dot per value of a float array (input 1) across the area (input 2), spread evenly from the
// left edge to the right one: circles of the colour of input 3 with the radius of input 4 (grid
// units), bipolar (input 5) unless that input is linked and false. Needs two values at least;
// with a value or a radius that gives no finite place it draws nothing.
#include "components/frontpanel/CInstDrawPrimitive.h"

class CInstDrawGraphDots final : public CInstDrawPrimitive {
public:
    using CInstDrawPrimitive::CInstDrawPrimitive;

protected:
    void Paint(const DrawCall& call) override;
};
