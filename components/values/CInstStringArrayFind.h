#pragma once
// The index of the first, or from the end the last, element of a list equal to a search string,
// byte for byte; -1 when none is or there is no list. Without case, ASCII letters are folded.
#include "components/values/CInstValueOperator.h"

class CInstStringArrayFind final : public CInstValueOperator {
public:
    enum Input { kList, kSearch, kCaseSensitive, kFromEnd };

    CInstStringArrayFind(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::EveryTrigger) {}

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
};
