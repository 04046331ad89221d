/*
 * Moves single floats with fld and fstp, so lanes 1 to 3 of the inputs are ignored.
 */
#include "stream/CInstStreamPack.h"

CInstStreamPack::CInstStreamPack(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamPack",
        "fld in0[0];fstp out0[0];fld in1[0];fstp out0[1];fld in2[0];fstp out0[2];fld in3[0];"
        "fstp out0[3];");
}
