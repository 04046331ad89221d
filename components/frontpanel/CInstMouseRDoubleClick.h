#pragma once
// A right double click on the mouse area: its position and a trigger.
#include "components/frontpanel/CInstMouseButton.h"
#include "core/MouseMessage.h"

class CInstMouseRDoubleClick final : public CInstMouseButton {
public:
    CInstMouseRDoubleClick(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseButton(typeId, synth, parent, x, y, MouseMessage::RightDouble) {}
};
