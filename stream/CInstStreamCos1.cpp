/*
 * Tries the cached unit for its key first, so the lookup text is built only on a miss.
 */
#include "stream/CInstStreamCos1.h"

#include "stream/TableLookupTexts.h"

CInstStreamCos1::CInstStreamCos1(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!TakeCachedCode("CInstStreamCos1")) LoadOrAssembleCode("CInstStreamCos1", TableLookupText("cosine", false));
}
