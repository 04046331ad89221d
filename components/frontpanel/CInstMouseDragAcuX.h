#pragma once
// The accumulating drag of one value along x, a horizontal slider or a knob.
#include "components/frontpanel/CInstMouseDragAcu.h"

class CInstMouseDragAcuX final : public CInstMouseDragAcu {
public:
    CInstMouseDragAcuX(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseDragAcu(typeId, synth, parent, x, y, Axes::X) {}
};
