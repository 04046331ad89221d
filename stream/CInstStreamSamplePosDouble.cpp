/*
 * Loads the position as a float and stores it, widened to double, in all four lanes.
 */
#include "stream/CInstStreamSamplePosDouble.h"

namespace {
// The bound constant addresses a pointer, so two dereferences come before the float load.
constexpr char kText[] =
    "streamdoubleout out0;__const p_sampleIndexAddress;mov rax,p_sampleIndexAddress;mov rax,[rax];fld [rax];"
    "dfst out0[0];dfst out0[1];dfst out0[2];dfstp out0[3];";
}

CInstStreamSamplePosDouble::CInstStreamSamplePosDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                       WORD y)
    : CInstStreamFramePosition(typeId, synth, parent, x, y, "CInstStreamSamplePosDouble", kText) {}
