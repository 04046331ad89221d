#pragma once
// A trigger when the value input steps from one given value to another.
#include <cstdint>

#include "core/CInst.h"

class CInstIntTransition final : public CInst {
public:
    CInstIntTransition(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // The previous value is read again after every load.
    void OnLoaded() override;

private:
    std::int32_t Pull(int input);

    std::int32_t m_previous = -1;
};
