/*
 * Gives the shared ticker body its 40 ms period and adds nothing else.
 */
#include "core/CInstTicker40.h"

CInstTicker40::CInstTicker40(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstTickerBase<40>(typeId, synth, parent, x, y) {}
