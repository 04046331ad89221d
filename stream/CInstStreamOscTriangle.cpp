/*
 * Uses the same text builder as the sawtooth oscillator; only the name "triangle" and the key
 * differ.
 */
#include "stream/CInstStreamOscTriangle.h"

#include "stream/OscillatorTexts.h"

CInstStreamOscTriangle::CInstStreamOscTriangle(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamOscTriangle", BandLimitedOscillatorText("triangle", false));
}
