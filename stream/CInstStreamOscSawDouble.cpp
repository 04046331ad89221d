/*
 * Gives the base 1149 whatever id was passed, and asks for the double text with "dsawtooth".
 */
#include "stream/CInstStreamOscSawDouble.h"

#include "stream/OscillatorTexts.h"

CInstStreamOscSawDouble::CInstStreamOscSawDouble(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(1149, synth, parent, x, y) {
    ObtainCode("CInstStreamOscSawDouble", BandLimitedOscillatorText("dsawtooth", true));
}
