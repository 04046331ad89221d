/*
 * Selects a conversion text by type id and caches it under the class name plus the operation's
 * suffix, so the two modes do not share code. For 2.5 and 3.5, nearest gives 2 and 4; for -1.7,
 * "Floor" gives -1.
 */
#include "stream/CInstStreamRound.h"

#include <string>

#include "stream/StreamOperationTable.h"

namespace {

constexpr StreamOperation kOperations[] = {
    {1121, 0, ":nearest",
     "cvtps2dq xmm0,in0;cvtdq2ps xmm0,xmm0;movaps out0,xmm0;"},
    {1122, 0, ":floor",
     "cvttps2dq xmm0,in0;cvtdq2ps xmm0,xmm0;movaps out0,xmm0;"},
};

// Every id but the "Floor" one rounds to nearest.
const StreamOperation& OperationOf(int typeId) { return FindStreamOperation(kOperations, typeId, kOperations[0]); }

}  // namespace

CInstStreamRound::CInstStreamRound(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    const StreamOperation& operation = OperationOf(typeId);
    ObtainCode(std::string("CInstStreamRound") + operation.suffix, operation.text);
}
