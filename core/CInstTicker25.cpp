/*
 * Gives the shared ticker body its 25 ms period and adds nothing else.
 */
#include "core/CInstTicker25.h"

CInstTicker25::CInstTicker25(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstTickerBase<25>(typeId, synth, parent, x, y) {}
