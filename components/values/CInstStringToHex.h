#pragma once
// Every byte of a text as two upper-case hexadecimal digits.
#include "components/values/CInstValueOperator.h"
#include "components/values/HexText.h"

class CInstStringToHex final : public CInstValueOperator {
public:
    CInstStringToHex(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    CString R2L_GetString(TriggerId id, WORD) override { return BytesToHexText(PullString(0, id).View()); }
};
