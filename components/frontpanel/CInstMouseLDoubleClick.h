#pragma once
// A left double click on the mouse area: its position and a trigger.
#include "components/frontpanel/CInstMouseButton.h"
#include "core/MouseMessage.h"

class CInstMouseLDoubleClick final : public CInstMouseButton {
public:
    CInstMouseLDoubleClick(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstMouseButton(typeId, synth, parent, x, y, MouseMessage::LeftDouble) {}
};
