/*
 * Takes the double tangent code from the cache, and loads or assembles the double tangent text
 * when that fails.
 */
#include "stream/CInstStreamTan1Double.h"

#include "stream/TableLookupTexts.h"

CInstStreamTan1Double::CInstStreamTan1Double(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!TakeCachedCode("CInstStreamTan1Double")) LoadOrAssembleCode("CInstStreamTan1Double", TableTangentText(true));
}
