#pragma once
// The accumulating drag of two values along x and y, an XY pad.
#include "components/frontpanel/CInstMouseDragAcu.h"

class CInstMouseDragAcuXY final : public CInstMouseDragAcu {
public:
    CInstMouseDragAcuXY(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseDragAcu(typeId, synth, parent, x, y, Axes::XY) {}
};
