#pragma once
// Up to a count of bytes of a text from a start; empty for a start outside the text or a negative
// count.
#include "components/values/CInstValueOperator.h"

class CInstStringSubStr final : public CInstValueOperator {
public:
    enum Input { kText, kStart, kCount };

    CInstStringSubStr(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::EveryTrigger) {}

    CString R2L_GetString(TriggerId id, WORD index) override;
};
