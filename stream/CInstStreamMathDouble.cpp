/*
 * Picks one table row by type id and obtains its assembly text under a key of its own per
 * operation. A stream sample is four doubles, twice what an SSE register holds, so each text does
 * its work in two halves: xmm0 carries lanes 0 and 1, xmm1 lanes 2 and 3.
 */
#include "stream/CInstStreamMathDouble.h"

#include <string>

#include "stream/StreamOperationTable.h"

namespace {

// The index in brackets counts doubles, so in0[2] starts the upper half. :rcp is a real division
// of 1 by x, not an approximation like rcpps. :abs clears the sign bit with its mask, and :inv
// subtracts from zero, so an input of 0 gives +0.
constexpr StreamOperation kOperations[] = {
    {522, 0, ":add",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0];movapd xmm1,in0[2];addpd xmm0,in1[0];addpd xmm1,in1[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {524, 0, ":sub",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0];movapd xmm1,in0[2];subpd xmm0,in1[0];subpd xmm1,in1[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {525, 0, ":mul",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0];movapd xmm1,in0[2];mulpd xmm0,in1[0];mulpd xmm1,in1[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1114, 0, ":div",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0];movapd xmm1,in0[2];divpd xmm0,in1[0];divpd xmm1,in1[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1118, 0, ":min",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0];movapd xmm1,in0[2];minpd xmm0,in1[0];minpd xmm1,in1[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1119, 0, ":max",
     "streamdoublein in0;streamdoublein in1;streamdoubleout out0;movapd xmm0,in0[0];movapd xmm1,in0[2];maxpd xmm0,in1[0];maxpd xmm1,in1[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1132, 0, ":rcp",
     "streamdoublein in0;streamdoubleout out0;double f1=1;movapd xmm0,f1;movapd xmm1,xmm0;divpd xmm0,in0[0];divpd xmm1,in0[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1134, 0, ":abs",
     "streamdoublein in0;streamdoubleout out0;double mask=0x7fffffffffffffff;movapd xmm0,mask;movapd xmm1,xmm0;andpd xmm0,in0[0];andpd xmm1,in0[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1136, 0, ":inv",
     "streamdoublein in0;streamdoubleout out0;xorpd xmm0,xmm0;xorpd xmm1,xmm1;subpd xmm0,in0[0];subpd xmm1,in0[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1138, 0, ":sqrt",
     "streamdoublein in0;streamdoubleout out0;sqrtpd xmm0,in0[0];sqrtpd xmm1,in0[2];movapd out0[0],xmm0;movapd out0[2],xmm1;"},
};

const StreamOperation& OperationOf(int typeId) { return FindStreamOperation(kOperations, typeId, kOperations[0]); }

}  // namespace

// No row has an alias, so the base gets the id unchanged.
CInstStreamMathDouble::CInstStreamMathDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    const StreamOperation& operation = OperationOf(typeId);
    // The suffix keeps the keys apart: type 524 asks for "CInstStreamMathDouble:sub".
    ObtainCode(std::string("CInstStreamMathDouble") + operation.suffix, operation.text);
}
