/*
 * Publishes the engine's shared audio entries as a count and as a list of names. Reading the count
 * refreshes the entries first, while reading the list returns them as they stand.
 */
#include "components/io/audio/CInstAudioDevices.h"

#include "components/io/audio/AudioComponentState.h"
#include "core/CConnectorOut.h"

CInstAudioDevices::CInstAudioDevices(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : RunningListenerComponent(typeId, synth, parent, x, y), m_state(AudioComponentState::Of(AsEngine(synth))) {
    if (m_state->Entries().empty()) m_state->RefreshEntries();
    AddToAfterLoadList();
}

void CInstAudioDevices::OnLoaded() {
    const TriggerId id = NextTriggerId();
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

std::int32_t CInstAudioDevices::R2L_GetInt(TriggerId, WORD) {
    m_state->RefreshEntries();
    return static_cast<std::int32_t>(m_state->Entries().size());
}

std::vector<CString>* CInstAudioDevices::R2L_GetStringArray(TriggerId, WORD index) {
    // Points into the shared state, not at a copy, so a later refresh changes what the receiver
    // sees.
    return index == 1 ? &m_state->Entries() : nullptr;
}

void CInstAudioDevices::OnDeviceListChanged() {
    // Refreshed before the outputs fire, so that receivers reading back get the current entries.
    m_state->RefreshEntries();
    OnLoaded();
}
