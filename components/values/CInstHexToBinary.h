/*
 * Converts on every pull and keeps nothing: the text at input 0 is pulled with the caller's id and
 * passed to HexTextToBinaryDigits.
 */
#pragma once
// Pairs of hexadecimal digits as eight binary digits each.
#include "components/values/CInstValueOperator.h"
#include "components/values/HexText.h"

class CInstHexToBinary final : public CInstValueOperator {
public:
    CInstHexToBinary(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    CString R2L_GetString(TriggerId id, WORD) override { return HexTextToBinaryDigits(PullString(0, id).View()); }
};
