/*
 * Copies the engine's rate into the shared audio state and serves output 0 from that copy. The
 * copy must be stored before the output fires, because the trigger makes receivers pull it.
 * Without an engine the last stored rate stays.
 */
#include "components/io/audio/CInstSampleRate.h"

#include "components/io/audio/AudioComponentState.h"
#include "core/CConnectorOut.h"

CInstSampleRate::CInstSampleRate(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : RunningListenerComponent(typeId, synth, parent, x, y), m_state(AudioComponentState::Of(AsEngine(synth))) {
    // The base registered before this class was whole, so its telling reached no override.
    OnSampleRateChanged();
}

float CInstSampleRate::R2L_GetFloat(TriggerId, WORD) { return m_state->GetSampleRate(); }

void CInstSampleRate::OnSampleRateChanged() {
    IComponentEngine* engine = GetEngine();
    if (!engine) return;
    m_state->SetSampleRate(engine->GetSampleRate());
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
