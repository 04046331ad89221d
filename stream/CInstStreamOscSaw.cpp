/*
 * Gives the base 27 whatever id was passed, and asks for the float "sawtooth" text.
 */
#include "stream/CInstStreamOscSaw.h"

#include "stream/OscillatorTexts.h"

CInstStreamOscSaw::CInstStreamOscSaw(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(27, synth, parent, x, y) {
    ObtainCode("CInstStreamOscSaw", BandLimitedOscillatorText("sawtooth", false));
}
