/*
 * Builds the text around minps, starting from positive infinity so that the first voice value
 * replaces it. Type 1174 leaves out the fold and so keeps its lanes separate.
 */
#include "stream/CInstStreamPolyToMonoMin.h"

#include "stream/PolyToMonoTexts.h"

using namespace PolyToMonoTexts;

CInstStreamPolyToMonoMin::CInstStreamPolyToMonoMin(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstStreamPolyToMonoBase(typeId, synth, parent, x, y) {
    const std::string head = ExtremeHead(kPositiveInfinity, "minps");
    if (typeId == 1174) ObtainUnit("CInstStreamPolyToPackedMonoMin", head + kSumTail);
    else ObtainUnit("CInstStreamPolyToMonoMin", head + ExtremeFold("minps") + kSumTail);
}
