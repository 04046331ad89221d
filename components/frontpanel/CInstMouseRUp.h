#pragma once
// A right release on the mouse area: its position and a trigger.
#include "components/frontpanel/CInstMouseButton.h"
#include "core/MouseMessage.h"

class CInstMouseRUp final : public CInstMouseButton {
public:
    CInstMouseRUp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseButton(typeId, synth, parent, x, y, MouseMessage::RightUp) {}
};
