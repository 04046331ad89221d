/*
 * Publishes the input and output channel names held in the engine's shared state. A change of the
 * audio state rebuilds both lists before the outputs fire, so receivers that read back see the new
 * names.
 */
#include "components/io/audio/CInstAudioInOuts.h"

#include "components/io/audio/AudioComponentState.h"
#include "components/io/audio/AudioStateNotice.h"
#include "core/CConnectorOut.h"

CInstAudioInOuts::CInstAudioInOuts(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : RunningListenerComponent(typeId, synth, parent, x, y), m_state(AudioComponentState::Of(AsEngine(synth))) {
    // One empty list is enough to refresh both; with only an output device in use, this happens
    // for each component made.
    if (m_state->InputChannels().empty() || m_state->OutputChannels().empty()) m_state->RefreshChannels();
    AddToAfterLoadList();
}

void CInstAudioInOuts::OnLoaded() {
    const TriggerId id = NextTriggerId();
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

std::vector<CString>* CInstAudioInOuts::R2L_GetStringArray(TriggerId, WORD index) {
    if (index == 0) return &m_state->InputChannels();
    if (index == 1) return &m_state->OutputChannels();
    return nullptr;
}

void CInstAudioInOuts::OnAudioStateChanged() {
    AssertInAudioStateNotice(GetEngine());
    m_state->RefreshChannels();
    OnLoaded();
}
