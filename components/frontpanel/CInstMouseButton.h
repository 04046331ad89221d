#pragma once
// The end of a Mouse chain that reacts to one button code: it keeps the message's position,
// sends x, y and its trigger, and marks the message handled. The six button components are this
// class with their codes.
#include "core/CInst.h"

class CInstMouseButton : public CInst {
public:
    CInstMouseButton(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, std::int32_t code)
        : CInst(typeId, synth, parent, x, y), m_code(code) {}

    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    std::int32_t m_code;
    float m_x = 0;
    float m_y = 0;
};
