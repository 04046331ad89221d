/*
 * Gives the shared ticker body its 10 ms period and adds nothing else.
 */
#include "core/CInstTicker10.h"

CInstTicker10::CInstTicker10(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstTickerBase<10>(typeId, synth, parent, x, y) {}
