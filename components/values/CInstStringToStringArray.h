#pragma once
// A text cut into a list. 438 makes one element of every byte and passes every trigger on; 572
// splits at its separator (each piece trimmed, empty pieces kept), cuts each piece into chunks of
// its chunk length when that is 1 or more, and passes each trigger id on once.
#include "components/values/CInstValueOperator.h"

class CInstStringToStringArray final : public CInstValueOperator {
public:
    enum Input { kText, kSeparator, kChunkLength };

    CInstStringToStringArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;

private:
    void CutIntoPieces(TriggerId id);

    bool m_bySeparator;
    std::vector<CString> m_list;
};
