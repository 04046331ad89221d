#pragma once
// Picks a result by testing a value against a list of conditions, as integers, numbers or texts by
// the type name; the first condition that holds gives its result, none gives the default. Each
// trigger id passes on once.
#include "components/values/CInstValueOperator.h"

class CInstIfThenElse final : public CInstValueOperator {
public:
    CInstIfThenElse(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    CString R2L_GetString(TriggerId id, WORD index) override;
};
