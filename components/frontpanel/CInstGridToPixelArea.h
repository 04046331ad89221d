#pragma once
// An area in grid units as pixels at 100 % zoom.
#include "components/frontpanel/GridPixelScale.h"

class CInstGridToPixelArea final : public CInstAreaScale {
public:
    CInstGridToPixelArea(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstAreaScale(typeId, synth, parent, x, y, kPixelsPerGridUnit) {}
};
