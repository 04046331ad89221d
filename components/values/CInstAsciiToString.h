#pragma once
// A one-byte string of a character code's low eight bits: 65 and 321 both give "A", 0 a zero byte.
#include "components/values/CInstValueOperator.h"

class CInstAsciiToString final : public CInstValueOperator {
public:
    CInstAsciiToString(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    CString R2L_GetString(TriggerId id, WORD) override {
        const char byte = static_cast<char>(PullInt(0, id) & 0xFF);
        return CString(&byte, 1);
    }
};
