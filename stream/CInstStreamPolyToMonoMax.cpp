/*
 * Builds the text around maxps, starting from negative infinity so that the first voice value
 * replaces it. Type 1175 leaves out the fold and so keeps its lanes separate.
 */
#include "stream/CInstStreamPolyToMonoMax.h"

#include "stream/PolyToMonoTexts.h"

using namespace PolyToMonoTexts;

CInstStreamPolyToMonoMax::CInstStreamPolyToMonoMax(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamPolyToMonoBase(typeId, synth, parent, x, y) {
    const std::string head = ExtremeHead(kNegativeInfinity, "maxps");
    if (typeId == 1175) ObtainUnit("CInstStreamPolyToPackedMonoMax", head + kSumTail);
    else ObtainUnit("CInstStreamPolyToMonoMax", head + ExtremeFold("maxps") + kSumTail);
}
