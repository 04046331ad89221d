#pragma once
// The accumulating drag of one value along y, a vertical slider or a knob.
#include "components/frontpanel/CInstMouseDragAcu.h"

class CInstMouseDragAcuY final : public CInstMouseDragAcu {
public:
    CInstMouseDragAcuY(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseDragAcu(typeId, synth, parent, x, y, Axes::Y) {}
};
