/*
 * Holds the two ready-made copy texts and a constructor that obtains code for a key, then binds
 * each listed address to its name. If no code is obtained, nothing is bound.
 */
#include "stream/CInstStreamPlaybackValue.h"

// The last store is fstp, which pops the value and leaves the x87 stack balanced.
const char CInstStreamPlaybackValue::kFloatText[] =
    "__const p_address;mov rax,p_address; fld [rax];fst out0[0];fst out0[1];fst out0[2];fstp out0[3];";
const char CInstStreamPlaybackValue::kDoubleText[] =
    "streamdoubleout out0;__const p_address;mov rax,p_address; dfld [rax];dfst out0[0];dfst out0[1];dfst out0[2];"
    "dfstp out0[3];";

CInstStreamPlaybackValue::CInstStreamPlaybackValue(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y, const char* key, const char* text,
                                                   std::initializer_list<Binding> bindings)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!ObtainCode(key, text)) return;
    for (const Binding& binding : bindings) BindConstant(binding.name, binding.address);
}
