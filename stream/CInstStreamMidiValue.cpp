/*
 * Ties the code to a heap block whose address stays fixed, so SetValue alone changes the output.
 */
#include "stream/CInstStreamMidiValue.h"

namespace {
// movaps needs a 16-byte aligned address, which ValueBlock's alignas provides.
constexpr char kText[] = "__const p_address;mov rax,p_address;movaps xmm0,[rax];movaps out0,xmm0;";
}

CInstStreamMidiValue::CInstStreamMidiValue(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                           const char* key)
    : CInstStreamBase(typeId, synth, parent, x, y), m_block(std::make_unique<ValueBlock>()) {
    if (ObtainCode(key, kText)) BindConstant("p_address", m_block.get());
}

void CInstStreamMidiValue::SetValue(float value) { m_block->lanes.fill(value); }
