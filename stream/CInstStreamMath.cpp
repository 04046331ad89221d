/*
 * Picks one table row by type id and passes its assembly text to ObtainCode, under a key made of
 * the class name and the row's suffix. The add row is handed to the lookup as the fallback.
 */
#include "stream/CInstStreamMath.h"

#include <string>

#include "stream/StreamOperationTable.h"

namespace {

// The second number is an alias id, or 0 for none: 298 stands for 15. rcpps only approximates 1/x,
// to about 12 bits.
constexpr StreamOperation kOperations[] = {
    {15, 298, ":add",
     "movaps xmm0,in0;addps xmm0,in1;movaps out0,xmm0;"},
    {20, 78, ":mul",
     "movaps xmm0,in0;mulps xmm0,in1;movaps out0,xmm0;"},
    {38, 0, ":rcp",
     "rcpps xmm0,in0;movaps out0,xmm0;"},
    {85, 308, ":max",
     "movaps xmm0,in0;maxps xmm0,in1;movaps out0,xmm0;"},
    {86, 307, ":min",
     "movaps xmm0,in0;minps xmm0,in1;movaps out0,xmm0;"},
    {294, 296, ":div",
     "movaps xmm0,in0;divps xmm0,in1;movaps out0,xmm0;"},
    {295, 297, ":sub",
     "movaps xmm0,in0;subps xmm0,in1;movaps out0,xmm0;"},
    {1133, 0, ":abs",
     "float mask=0x7fffffff;movaps xmm0,mask;andps xmm0,in0;movaps out0,xmm0;"},
    {1135, 0, ":inv",
     "xorps xmm0,xmm0;subps xmm0,in0;movaps out0,xmm0;"},
    {1137, 0, ":sqrt",
     "sqrtps xmm0,in0;movaps out0,xmm0;"},
};

const StreamOperation& OperationOf(int typeId) { return FindStreamOperation(kOperations, typeId, kOperations[0]); }

}  // namespace

CInstStreamMath::CInstStreamMath(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(CanonicalStreamTypeId(kOperations, typeId), synth, parent, x, y) {
    // The lookup gets the id as passed in, not the canonical one given to the base, so it has to
    // match aliases too.
    const StreamOperation& operation = OperationOf(typeId);
    ObtainCode(std::string("CInstStreamMath") + operation.suffix, operation.text);
}
