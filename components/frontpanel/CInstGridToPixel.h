#pragma once
// A number of grid units as pixels at 100 % zoom.
#include "components/frontpanel/GridPixelScale.h"

class CInstGridToPixel final : public CInstFloatScale {
public:
    CInstGridToPixel(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstFloatScale(typeId, synth, parent, x, y, kPixelsPerGridUnit) {}
};
