#include "stream/CInstStreamCompare.h"

#include <string>

#include "core/StringUtils.h"
#include "stream/StreamOperationTable.h"

namespace {

constexpr StreamOperation kOperations[] = {
    {318, 322, ":lt",
     "movaps xmm0,in0;cmpps xmm0,in1,1;movaps out0,xmm0;",
     21566, 21565},
    {319, 323, ":lte",
     "movaps xmm0,in0;cmpps xmm0,in1,2;movaps out0,xmm0;",
     21568, 21567},
    {320, 324, ":gt",
     "movaps xmm0,in0;cmpps xmm0,in1,6;movaps out0,xmm0;",
     21560, 21559},
    {321, 325, ":gte",
     "movaps xmm0,in0;cmpps xmm0,in1,5;movaps out0,xmm0;",
     21562, 21561},
    {1123, 0, ":eq",
     "movaps xmm0,in0;cmpps xmm0,in1,0;movaps out0,xmm0;",
     21609, 21608},
};

const StreamOperation& OperationOf(int typeId) { return FindStreamOperation(kOperations, typeId, kOperations[4]); }

}  // namespace

CInstStreamCompare::CInstStreamCompare(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(CanonicalStreamTypeId(kOperations, typeId), synth, parent, x, y) {
    const StreamOperation& operation = OperationOf(typeId);
    ObtainCode(std::string("CInstStreamCompare") + operation.suffix, operation.text);
}

CString CInstStreamCompare::GetCaption() { return ResourceString(OperationOf(GetTypeId()).captionId); }

CString CInstStreamCompare::GetDescription() { return ResourceString(OperationOf(GetTypeId()).descriptionId); }
