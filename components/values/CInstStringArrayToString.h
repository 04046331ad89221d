#pragma once
// A list joined into one text: 441 joins every element and passes every trigger on; 573 leaves the
// empty elements out, puts its separator between the others and passes each trigger id on once.
#include "components/values/CInstValueOperator.h"

class CInstStringArrayToString final : public CInstValueOperator {
public:
    enum Input { kList, kSeparator };

    CInstStringArrayToString(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    bool m_withSeparator;
};
