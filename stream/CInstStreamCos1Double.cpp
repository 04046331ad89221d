/*
 * Follows the same cache-first order as the float cosine, under its own key and with the dcosine
 * text.
 */
#include "stream/CInstStreamCos1Double.h"

#include "stream/TableLookupTexts.h"

CInstStreamCos1Double::CInstStreamCos1Double(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!TakeCachedCode("CInstStreamCos1Double")) LoadOrAssembleCode("CInstStreamCos1Double", TableLookupText("dcosine", true));
}
