#pragma once
// A left release on the mouse area: its position and a trigger.
#include "components/frontpanel/CInstMouseButton.h"
#include "core/MouseMessage.h"

class CInstMouseLUp final : public CInstMouseButton {
public:
    CInstMouseLUp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseButton(typeId, synth, parent, x, y, MouseMessage::LeftUp) {}
};
