/*
 * Selects a conversion text by type id, with the suffix keeping the cache keys apart. Each
 * conversion packs two doubles into two integers in the low half of a register, so four lanes take
 * two registers. For -1.7, nearest gives -2 and "Floor" gives -1.
 */
#include "stream/CInstStreamRoundDouble.h"

#include <string>

#include "stream/StreamOperationTable.h"

namespace {

constexpr StreamOperation kOperations[] = {
    {523, 0, ":nearest",
     "streamdoublein in0;streamdoubleout out0;cvtpd2dq xmm0,in0[0];cvtpd2dq xmm1,in0[2];cvtdq2pd xmm0,xmm0;"
     "cvtdq2pd xmm1,xmm1;movapd out0[0],xmm0;movapd out0[2],xmm1;"},
    {1120, 0, ":floor",
     "streamdoublein in0;streamdoubleout out0;cvttpd2dq xmm0,in0[0];cvttpd2dq xmm1,in0[2];cvtdq2pd xmm0,xmm0;"
     "cvtdq2pd xmm1,xmm1;movapd out0[0],xmm0;movapd out0[2],xmm1;"},
};

// Every id but the "Floor" one rounds to nearest.
const StreamOperation& OperationOf(int typeId) { return FindStreamOperation(kOperations, typeId, kOperations[0]); }

}  // namespace

CInstStreamRoundDouble::CInstStreamRoundDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    const StreamOperation& operation = OperationOf(typeId);
    ObtainCode(std::string("CInstStreamRoundDouble") + operation.suffix, operation.text);
}
