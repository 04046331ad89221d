/*
 * Takes the sine code from the cache, and loads or assembles the float table lookup text when that
 * fails.
 */
#include "stream/CInstStreamSin1.h"

#include "stream/TableLookupTexts.h"

CInstStreamSin1::CInstStreamSin1(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!TakeCachedCode("CInstStreamSin1")) LoadOrAssembleCode("CInstStreamSin1", TableLookupText("sine", false));
}
