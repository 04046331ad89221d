#pragma once
// An area in pixels at 100 % zoom as grid units.
#include "components/frontpanel/GridPixelScale.h"

class CInstPixelToGridArea final : public CInstAreaScale {
public:
    CInstPixelToGridArea(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstAreaScale(typeId, synth, parent, x, y, 1.0f / kPixelsPerGridUnit) {}
};
