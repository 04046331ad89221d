#pragma once
// A text with its bytes from a position on overwritten by a replacement, the length kept: a
// replacement running past the end is cut, a position outside the text changes nothing.
#include "components/values/CInstValueOperator.h"

class CInstStringReplace final : public CInstValueOperator {
public:
    enum Input { kText, kPosition, kReplacement };

    CInstStringReplace(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::EveryTrigger) {}

    CString R2L_GetString(TriggerId id, WORD index) override;
};
