/*
 * Adds a selector stream from the mono section to the base's poly input. Each mono pass serves
 * input 1 before the base, so the selector's code comes earlier in the sample and its result is
 * ready when this code reads it. The base calls BindExtraSymbols during those passes to tie
 * inSelect to the selector's offset.
 */
#include "stream/CInstStreamPolyToMonoSelective.h"

#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"
#include "stream/PolyToMonoTexts.h"

CInstStreamPolyToMonoSelective::CInstStreamPolyToMonoSelective(std::int16_t typeId, CSynth* synth,
                                                               CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPolyToMonoBase(typeId, synth, parent, x, y) {
    ObtainUnit("CInstStreamPolyToMonoSelective", PolyToMonoTexts::kSelective);
}

void CInstStreamPolyToMonoSelective::OnLoaded() {
    CInstStreamPolyToMonoBase::OnLoaded();
    // The base relinks input 0 only; the selector gets a relink with an id of its own.
    if (GetSynth()) L2R_ReLink(NextTriggerId(), 1);
}

void CInstStreamPolyToMonoSelective::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) {
    // Must come before the base call, which reads the selector's offset through BindExtraSymbols.
    if (m_inputs.size() > 1) m_inputs[1]->R2L_AllocateOffsets(passId, offset);
    CInstStreamPolyToMonoBase::R2L_AllocateOffsets(passId, offset, index);
}

void CInstStreamPolyToMonoSelective::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition,
                                                 WORD index) {
    if (m_inputs.size() > 1) m_inputs[1]->R2L_Compile(passId, stage, code, writePosition);
    CInstStreamPolyToMonoBase::R2L_Compile(passId, stage, code, writePosition, index);
}

void CInstStreamPolyToMonoSelective::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) {
    if (m_inputs.size() > 1) m_inputs[1]->R2L_InitData(passId, process);
    CInstStreamPolyToMonoBase::R2L_InitData(passId, process, index);
}

void CInstStreamPolyToMonoSelective::BindExtraSymbols(TriggerId passId) {
    if (!GetCodeUnit() || m_inputs.size() < 2) return;
    const int offset = m_inputs[1]->R2L_GetOffset(passId);
    if (offset != -1) GetCodeUnit()->SetVariableOffset("inSelect", offset);
}
