#pragma once
// A text cut in two at a byte position: the bytes before it on output 0, the bytes from it on on
// output 1. Every trigger goes on to both outputs.
#include "components/values/CInstValueOperator.h"

class CInstStringSplit final : public CInstValueOperator {
public:
    enum Input { kText, kPosition };

    CInstStringSplit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::EveryTrigger) {}

    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
};
