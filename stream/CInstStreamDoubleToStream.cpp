/*
 * Converts four double lanes to float by loading each into the FPU and storing it back in single
 * precision.
 */
#include "stream/CInstStreamDoubleToStream.h"

CInstStreamDoubleToStream::CInstStreamDoubleToStream(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    ObtainCode("CInstStreamDoubleToStream",
        "streamdoublein in0;streamout out0;dfld in0[0];fstp out0[0];dfld in0[1];fstp out0[1];"
        "dfld in0[2];fstp out0[2];dfld in0[3];fstp out0[3];");
}
