/*
 * Loads each float lane onto the FPU stack and stores it back as a double, one lane at a time.
 */
#include "stream/CInstStreamToDouble.h"

CInstStreamToDouble::CInstStreamToDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamToDouble",
        "streamin in0;streamdoubleout out0;fld in0[0];dfstp out0[0];fld in0[1];dfstp out0[1];"
        "fld in0[2];dfstp out0[2];fld in0[3];dfstp out0[3];");
}
