#pragma once
// The byte position of a search string in a text, first from the start or last from the end; -1
// when it is not there or the search string is empty. Without case, ASCII letters are folded.
#include "components/values/CInstValueOperator.h"

class CInstStringFind final : public CInstValueOperator {
public:
    enum Input { kText, kSearch, kCaseSensitive, kFromEnd };

    CInstStringFind(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::EveryTrigger) {}

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
};
