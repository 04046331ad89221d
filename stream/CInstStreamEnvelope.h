#pragma once
// The stage of a note in a poly voice: 1 started, 3 running (from the first sample on), 4 released,
// 5 ended (in0). It computes no curve: the voice manager writes "stage" and "fastRelease" into each
// voice's data through the record below and reads "stage" to decide when a released lane may go;
// input 1 says whether the lane must wait for this envelope to end.

#include "stream/CInstStreamBase.h"
#include "streamcode/PolySectionContext.h"

class CInstStreamEnvelope : public CInstStreamBase {
public:
    CInstStreamEnvelope(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;

    // None without a unit.
    EnvelopeVoiceRecord* GetEnvelopeRecord();

private:
    void ReadRequired(TriggerId id);

    EnvelopeVoiceRecord m_record;
};
