/*
 * Keeps the passed type id and obtains the sine text in its double form.
 */
#include "stream/CInstStreamOscSineDouble.h"

#include "stream/OscillatorTexts.h"

CInstStreamOscSineDouble::CInstStreamOscSineDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamOscSineDouble", SineOscillatorText(true));
}
