#pragma once
// A right press on the mouse area: its position and a trigger.
#include "components/frontpanel/CInstMouseButton.h"
#include "core/MouseMessage.h"

class CInstMouseRDown final : public CInstMouseButton {
public:
    CInstMouseRDown(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseButton(typeId, synth, parent, x, y, MouseMessage::RightDown) {}
};
