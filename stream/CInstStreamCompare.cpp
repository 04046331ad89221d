/*
 * Picks one row of assembler text by type id and passes it to the base class under a key of its
 * own. Each text compares four packed float lanes and leaves a lane all ones where the relation
 * holds, all zeros where it does not.
 */
#include "stream/CInstStreamCompare.h"

#include <string>

#include "stream/StreamOperationTable.h"

namespace {

// Predicates 6 and 5 negate 2 and 1, so a NaN operand gives true for :gt and :gte, false for the
// other rows.
constexpr StreamOperation kOperations[] = {
    {318, 322, ":lt",
     "movaps xmm0,in0;cmpps xmm0,in1,1;movaps out0,xmm0;"},
    {319, 323, ":lte",
     "movaps xmm0,in0;cmpps xmm0,in1,2;movaps out0,xmm0;"},
    {320, 324, ":gt",
     "movaps xmm0,in0;cmpps xmm0,in1,6;movaps out0,xmm0;"},
    {321, 325, ":gte",
     "movaps xmm0,in0;cmpps xmm0,in1,5;movaps out0,xmm0;"},
    {1123, 0, ":eq",
     "movaps xmm0,in0;cmpps xmm0,in1,0;movaps out0,xmm0;"},
};

// Index 4 is the :eq row, so reordering the table changes what is passed here.
const StreamOperation& OperationOf(int typeId) { return FindStreamOperation(kOperations, typeId, kOperations[4]); }

}  // namespace

CInstStreamCompare::CInstStreamCompare(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(CanonicalStreamTypeId(kOperations, typeId), synth, parent, x, y) {
    const StreamOperation& operation = OperationOf(typeId);
    ObtainCode(std::string("CInstStreamCompare") + operation.suffix, operation.text);
}
