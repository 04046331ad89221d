#pragma once
// An integer's 32 bits as upper-case hexadecimal digits, an even number of them.
#include "components/values/CInstValueOperator.h"
#include "components/values/HexText.h"

class CInstIntToHex final : public CInstValueOperator {
public:
    CInstIntToHex(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    CString R2L_GetString(TriggerId id, WORD) override { return IntToHexText(PullInt(0, id)); }
};
