/*
 * Declares its connectors as double streams first, then moves lane 0 of each input with dfld and
 * dfstp, one double at a time.
 */
#include "stream/CInstStreamPackDouble.h"

CInstStreamPackDouble::CInstStreamPackDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamPackDouble",
        "streamdoublein in0;streamdoublein in1;streamdoublein in2;streamdoublein in3;"
        "streamdoubleout out0;dfld in0[0];dfstp out0[0];dfld in1[0];dfstp out0[1];dfld in2[0];"
        "dfstp out0[2];dfld in3[0];dfstp out0[3];");
}
