#pragma once
// Lists the attached joysticks and game controllers: a trigger on input 0 fills output 0 with
// their product names and output 1 with their instance GUID texts (braced, 38 characters), which
// the joystick component opens. Without SDL the lists stay empty (message 19218 once). Type 1092.
#include <cstdint>
#include <vector>

#include "core/CInst.h"

class CInstDirectInputJoystickList : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1092;

    CInstDirectInputJoystickList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool TriggersOnLinkChange(WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    std::vector<CString> m_names;
    std::vector<CString> m_guids;
};
