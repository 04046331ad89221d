/*
 * Keeps a note's stage in each lane and tells the poly section where that state lies. The code
 * made in the constructor advances the stage at every sample. R2L_AllocateOffsets notes the data
 * offsets in m_record, and R2L_InitSound passes the record and the code's variables to the
 * section's context. Input 1 reaches only the record, not the code.
 */
#include "stream/CInstStreamEnvelope.h"

#include <algorithm>
#include <string_view>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"

CInstStreamEnvelope::CInstStreamEnvelope(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    // Stage 1 lies between 0.5 and 2.5, so 2 is added and it becomes 3; 4 lies outside and stays.
    // Where in0 is true, 3 gains 5 - 3 and 4 gains 5 - 4, both ending at 5. out0 is written before
    // this step, so a new note shows 1 for one sample.
    ObtainCode("CInstStreamEnvelope",
        "float stage=1.0;float stageOn=0.5;float stageExecute=2.5;float two=2.0;float five=5.0;float fastRelease=0.0;"
        "movaps xmm0,fastRelease;movaps out1,xmm0;movaps xmm0,stage;movaps out0,xmm0;"
        // A started note (0.5 to 2.5) becomes running; in0 ends it: stage + (5 - stage) where true.
        "movaps xmm1,stageOn;cmpleps xmm1,xmm0;movaps xmm2,xmm0;cmpleps xmm2,stageExecute;andps xmm1,xmm2;"
        "andps xmm1,two;addps xmm0,xmm1;movaps xmm1,five;subps xmm1,xmm0;andps xmm1,in0;addps xmm0,xmm1;"
        "movaps stage,xmm0;");
    // A schematic being read links input 1 after this component is made: read it once all are.
    AddToAfterLoadList();
}

void CInstStreamEnvelope::OnLoaded() { ReadRequired(NextTriggerId()); }

void CInstStreamEnvelope::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 1) ReadRequired(id);
}

void CInstStreamEnvelope::ReadRequired(TriggerId id) {
    if (GetInputCount() > 1) m_record.required = InputAt(1)->R2L_GetBoolean(id);
}

void CInstStreamEnvelope::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) {
    // The base has to place the variables before their offsets can be read below.
    CInstStreamBase::R2L_AllocateOffsets(passId, offset, index);
    const CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit) return;
    const CVar* stage = unit->FindVariable("stage");
    if (!stage) return;
    m_record.stageOffset = stage->GetDataOffset();
    const CVar* fastRelease = unit->FindVariable("fastRelease");
    m_record.fastReleaseOffset = fastRelease ? fastRelease->GetDataOffset() : -1;
}

void CInstStreamEnvelope::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD) {
    // Both rounds of a poly build reach it: no pass stamp here.
    if (GetInputCount() > 0) InputAt(0)->R2L_InitSound(passId, context);
    CompiledCodeUnit* unit = GetCodeUnit();
    if (!context || !context->AddEnvelope(&m_record) || !unit) return;
    for (int v = 0; v < unit->GetVariableCount(); ++v) {
        CVar* variable = unit->GetVariable(v);
        const std::string_view name(variable->GetName().GetString(), variable->GetName().GetLength());
        // Input variables are left out; the rest are added once each, even when a later round
        // comes through again.
        if (name.starts_with("in")) continue;
        if (std::find(context->variables.begin(), context->variables.end(), variable) == context->variables.end())
            context->variables.push_back(variable);
    }
}

EnvelopeVoiceRecord* CInstStreamEnvelope::GetEnvelopeRecord() { return GetCodeUnit() ? &m_record : nullptr; }
