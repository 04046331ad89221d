/*
 * Moves the four double lanes of the packed input into lane 0 of four outputs; the text declares
 * every pin as a double stream.
 */
#include "stream/CInstStreamUnpackDouble.h"

CInstStreamUnpackDouble::CInstStreamUnpackDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamUnpackDouble",
        "streamdoublein in0;streamdoubleout out0;streamdoubleout out1;streamdoubleout out2;"
        "streamdoubleout out3;dfld in0[0];dfstp out0[0];dfld in0[1];dfstp out1[0];dfld in0[2];"
        "dfstp out2[0];dfld in0[3];dfstp out3[0];");
}
