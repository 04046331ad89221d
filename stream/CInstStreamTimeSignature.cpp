/*
 * Copies two floats, read through bound addresses, into all four lanes of two outputs.
 */
#include "stream/CInstStreamTimeSignature.h"

#include "core/PlaybackInfo.h"

namespace {
// fst keeps the value on the FPU stack for the next lane; the closing fstp pops it, so the stack
// ends balanced.
constexpr char kText[] =
    "__const p_addressNum;__const p_addressDen;mov rax,p_addressNum; fld [rax];fst out0[0];fst out0[1];"
    "fst out0[2];fstp out0[3];mov rax,p_addressDen; fld [rax];fst out1[0];fst out1[1];fst out1[2];fstp out1[3];";
}

CInstStreamTimeSignature::CInstStreamTimeSignature(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamTimeSignature", kText,
                               {{"p_addressNum", PlaybackFloatAddress(kPlaybackTimeSigNumerator)},
                                {"p_addressDen", PlaybackFloatAddress(kPlaybackTimeSigDenominator)}}) {}
