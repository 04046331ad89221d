#pragma once
// Hides and shows the mouse cursor as input 0 says, and on showing puts it back where it was
// hidden when input 1 was set then. One flag for the whole process tells whether these
// components last showed or hid the cursor, so repeated hides hide it once and a show undoes
// only their own hide.
#include "core/CInst.h"
#include "platform/win32/WindowTypes.h"

class CInstShowCursor final : public CInst {
public:
    CInstShowCursor(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    POINT m_hiddenAt{};
    bool m_restore = false;
};
