#pragma once
// Binary digits, eight to a byte counted from the end, as hexadecimal digits.
#include "components/values/CInstValueOperator.h"
#include "components/values/HexText.h"

class CInstStringBinaryToHex final : public CInstValueOperator {
public:
    CInstStringBinaryToHex(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    CString R2L_GetString(TriggerId id, WORD) override { return BinaryDigitsToHexText(PullString(0, id).View()); }
};
