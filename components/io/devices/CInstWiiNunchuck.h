#pragma once
// Shows the nunchuk of a connected Wii Remote: input 0 is the remote's number in the WiimoteList;
// each trigger on it copies that remote's nunchuk as of its last tick. Output 0 says a remote was
// found, 1 and 2 are the C and Z buttons (fired when they change), 3 to 9 the joystick, pitch and
// roll and acceleration (fired at each trigger). Without a remote every output fires, as zeros.
// Type 585.
#include <cstdint>

#include "core/CInst.h"
#include "devices/wiimote/IWiimote.h"

class CInstWiiNunchuck : public CInst {
public:
    static constexpr std::int16_t kTypeId = 585;

    CInstWiiNunchuck(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnInputLinksChanged(WORD index) override;

private:
    void LookUp(TriggerId id);
    void Fire(WORD output, TriggerId id);

    // Only compared with null outside a trigger: the remote may be gone since.
    IWiimote* m_remote = nullptr;
    WiimoteState::Nunchuk m_nunchuk;
};
