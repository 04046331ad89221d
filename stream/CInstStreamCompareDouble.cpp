/*
 * Chooses a comparison text by type id, as the float version does, but works in two halves because
 * a register holds only two doubles. The halves are compared separately and their 64-bit masks are
 * then packed into the four 32-bit lanes of one boolean output.
 */
#include "stream/CInstStreamCompareDouble.h"

#include <string>

#include "stream/StreamOperationTable.h"

namespace {

// Shuffle 136 (binary 10001000) takes elements 0 and 2 of each register, the low half of every
// 64-bit mask; both halves of a mask are equal, so nothing is lost. With results true, false,
// true, true, xmm0 holds 1,1,0,0 and xmm1 holds 1,1,1,1 (1 for all ones), which pack to 1,0,1,1.
constexpr StreamOperation kOperations[] = {
    {1125, 0, ":lt",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0]; movapd xmm1,in0[2];cmppd xmm0,in1[0],1; cmppd xmm1,in1[2],1;shufps xmm0,xmm1,136;movaps out0,xmm0;"},
    {1126, 0, ":lte",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0]; movapd xmm1,in0[2];cmppd xmm0,in1[0],2; cmppd xmm1,in1[2],2;shufps xmm0,xmm1,136;movaps out0,xmm0;"},
    {1127, 0, ":gt",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0]; movapd xmm1,in0[2];cmppd xmm0,in1[0],6; cmppd xmm1,in1[2],6;shufps xmm0,xmm1,136;movaps out0,xmm0;"},
    {1128, 0, ":gte",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0]; movapd xmm1,in0[2];cmppd xmm0,in1[0],5; cmppd xmm1,in1[2],5;shufps xmm0,xmm1,136;movaps out0,xmm0;"},
    {1124, 0, ":eq",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0]; movapd xmm1,in0[2];cmppd xmm0,in1[0],0; cmppd xmm1,in1[2],0;shufps xmm0,xmm1,136;movaps out0,xmm0;"},
};

const StreamOperation& OperationOf(int typeId) { return FindStreamOperation(kOperations, typeId, kOperations[4]); }

}  // namespace

CInstStreamCompareDouble::CInstStreamCompareDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    const StreamOperation& operation = OperationOf(typeId);
    // The suffix gives each operation its own key, so the five texts do not share one entry.
    ObtainCode(std::string("CInstStreamCompareDouble") + operation.suffix, operation.text);
}
