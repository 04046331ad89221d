/*
 * Serves both outputs from one device list in the shared audio state. Reading the number refreshes
 * that list, while reading the names returns a pointer to it as it stands, so the names are as
 * fresh as the last refresh.
 */
#include "components/io/audio/CInstDSInDevices.h"

#include "components/io/audio/AudioComponentState.h"
#include "core/CConnectorOut.h"

CInstDSInDevices::CInstDSInDevices(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : RunningListenerComponent(typeId, synth, parent, x, y), m_state(AudioComponentState::Of(AsEngine(synth))) {
    if (m_state->DirectSoundInputs().empty()) m_state->RefreshDirectSoundInputs();
    AddToAfterLoadList();
}

void CInstDSInDevices::OnLoaded() {
    const TriggerId id = NextTriggerId();
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

std::int32_t CInstDSInDevices::R2L_GetInt(TriggerId, WORD) {
    m_state->RefreshDirectSoundInputs();
    return static_cast<std::int32_t>(m_state->DirectSoundInputs().size());
}

std::vector<CString>* CInstDSInDevices::R2L_GetStringArray(TriggerId, WORD index) {
    return index == 1 ? &m_state->DirectSoundInputs() : nullptr;
}

void CInstDSInDevices::OnDeviceListChanged() {
    // The refresh comes before the outputs fire, so names pulled by those triggers come from the
    // new list.
    m_state->RefreshDirectSoundInputs();
    OnLoaded();
}
