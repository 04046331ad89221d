/*
 * Copies two doubles, read through bound addresses, into all four lanes of two double outputs.
 */
#include "stream/CInstStreamTimeSignatureDouble.h"

#include "core/PlaybackInfo.h"

namespace {
// dfld reads a double, so both constants must be bound to the PlaybackValueAddress form; the float
// addresses would not fit this text.
constexpr char kText[] =
    "streamdoubleout out0;streamdoubleout out1;__const p_addressNum;__const p_addressDen;mov rax,p_addressNum; "
    "dfld [rax];dfst out0[0];dfst out0[1];dfst out0[2];dfstp out0[3];mov rax,p_addressDen; dfld [rax];dfst out1[0];"
    "dfst out1[1];dfst out1[2];dfstp out1[3];";
}

CInstStreamTimeSignatureDouble::CInstStreamTimeSignatureDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamTimeSignatureDouble", kText,
                               {{"p_addressNum", PlaybackValueAddress(kPlaybackTimeSigNumerator)},
                                {"p_addressDen", PlaybackValueAddress(kPlaybackTimeSigDenominator)}}) {}
