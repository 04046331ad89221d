/*
 * Uses the same text builder as the double sawtooth; only the name "dtriangle", key and id
 * handling differ.
 */
#include "stream/CInstStreamOscTriangleDouble.h"

#include "stream/OscillatorTexts.h"

CInstStreamOscTriangleDouble::CInstStreamOscTriangleDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamOscTriangleDouble", BandLimitedOscillatorText("dtriangle", true));
}
