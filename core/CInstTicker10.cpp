#include "core/CInstTicker10.h"

CInstTicker10::CInstTicker10(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstTickerBase<10>(typeId, synth, parent, x, y) {}

CString CInstTicker10::GetCaption() {
    CString text;
    text.LoadString(25732);
    return text;
}

CString CInstTicker10::GetDescription() {
    CString text;
    text.LoadString(25731);
    return text;
}
