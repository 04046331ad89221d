/*
 * Moves the four lanes of the packed input one by one into lane 0 of four separate outputs.
 */
#include "stream/CInstStreamUnpack.h"

CInstStreamUnpack::CInstStreamUnpack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamUnpack",
        "fld in0[0];fstp out0[0];fld in0[1];fstp out1[0];fld in0[2];fstp out2[0];fld in0[3];"
        "fstp out3[0];");
}
