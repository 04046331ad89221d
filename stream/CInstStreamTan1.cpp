/*
 * Takes the tangent code from the cache, and loads or assembles the float tangent text when that
 * fails.
 */
#include "stream/CInstStreamTan1.h"

#include "stream/TableLookupTexts.h"

CInstStreamTan1::CInstStreamTan1(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!TakeCachedCode("CInstStreamTan1")) LoadOrAssembleCode("CInstStreamTan1", TableTangentText(false));
}
