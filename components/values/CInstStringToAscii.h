#pragma once
// The code of a text's first byte, 0 to 255; 0 for an empty text. Every trigger passes on.
#include "components/values/CInstValueOperator.h"

class CInstStringToAscii final : public CInstValueOperator {
public:
    CInstStringToAscii(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::EveryTrigger) {}

    std::int32_t R2L_GetInt(TriggerId id, WORD) override {
        const CString text = PullString(0, id);
        return text.IsEmpty() ? 0 : static_cast<unsigned char>(text[0]);
    }
};
