/*
 * Loads through two pointers: the bound address holds a pointer to the float position, so a
 * changed pointer needs no new binding.
 */
#include "stream/CInstStreamSamplePos.h"

namespace {
constexpr char kText[] =
    "__const p_sampleIndexAddress;mov rax,p_sampleIndexAddress;mov rax,[rax];fld [rax];fst out0[0];fst out0[1];"
    "fst out0[2];fstp out0[3];";
}

CInstStreamSamplePos::CInstStreamSamplePos(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamFramePosition(typeId, synth, parent, x, y, "CInstStreamSamplePos", kText) {}
