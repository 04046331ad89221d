#include "core/CInstTicker25.h"

CInstTicker25::CInstTicker25(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstTickerBase<25>(typeId, synth, parent, x, y) {}

CString CInstTicker25::GetCaption() {
    CString text;
    text.LoadString(25736);
    return text;
}

CString CInstTicker25::GetDescription() {
    CString text;
    text.LoadString(25737);
    return text;
}
