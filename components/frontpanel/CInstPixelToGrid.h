#pragma once
// A number of pixels at 100 % zoom as grid units.
#include "components/frontpanel/GridPixelScale.h"

class CInstPixelToGrid final : public CInstFloatScale {
public:
    CInstPixelToGrid(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstFloatScale(typeId, synth, parent, x, y, 1.0f / kPixelsPerGridUnit) {}
};
