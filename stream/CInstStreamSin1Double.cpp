/*
 * Takes the double sine code from the cache, and loads or assembles the double table lookup text
 * when that fails.
 */
#include "stream/CInstStreamSin1Double.h"

#include "stream/TableLookupTexts.h"

CInstStreamSin1Double::CInstStreamSin1Double(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!TakeCachedCode("CInstStreamSin1Double")) LoadOrAssembleCode("CInstStreamSin1Double", TableLookupText("dsine", true));
}
