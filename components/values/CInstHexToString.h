#pragma once
// Pairs of hexadecimal digits as the bytes of a text.
#include "components/values/CInstValueOperator.h"
#include "components/values/HexText.h"

class CInstHexToString final : public CInstValueOperator {
public:
    CInstHexToString(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    CString R2L_GetString(TriggerId id, WORD) override { return HexTextToBytes(PullString(0, id).View()); }
};
