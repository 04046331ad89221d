/*
 * Keeps the passed type id and obtains the sine text in its float form.
 */
#include "stream/CInstStreamOscSine.h"

#include "stream/OscillatorTexts.h"

CInstStreamOscSine::CInstStreamOscSine(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamOscSine", SineOscillatorText(false));
}
