#pragma once
// Hexadecimal text read as an integer, as scanf's "%X" reads it; 0 when there are no digits.
#include "components/values/CInstValueOperator.h"
#include "components/values/HexText.h"

class CInstHexToInt final : public CInstValueOperator {
public:
    CInstHexToInt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    std::int32_t R2L_GetInt(TriggerId id, WORD) override { return HexTextToInt(PullString(0, id).View()); }
};
