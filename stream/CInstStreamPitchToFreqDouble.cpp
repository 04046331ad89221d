/*
 * Passes true for isDouble, which selects the base class's double text, cache key and buffer.
 */
#include "stream/CInstStreamPitchToFreqDouble.h"

CInstStreamPitchToFreqDouble::CInstStreamPitchToFreqDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent,
                                                           WORD x, WORD y)
    : CInstStreamPitchToFreq(typeId, synth, parent, x, y, true) {}
