/*
 * Picks one of two summing texts by type id, each under its own cache key; the packed one leaves
 * out kSumFold.
 */
#include "stream/CInstStreamPolyToMono.h"

#include "stream/PolyToMonoTexts.h"

using namespace PolyToMonoTexts;

CInstStreamPolyToMono::CInstStreamPolyToMono(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPolyToMonoBase(typeId, synth, parent, x, y) {
    if (typeId == 1173) ObtainUnit("CInstStreamPolyToPackedMono", kSumHead + kSumTail);
    else ObtainUnit("CInstStreamPolyToMono", kSumHead + kSumFold + kSumTail);
}
