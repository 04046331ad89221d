/*
 * Turns a device number into a toggle on the engine's DirectSound input selector, which holds the
 * selection itself; this class keeps no copy. A trigger reads the number, refreshes the device
 * list, toggles the entry and redraws the audio window. Output 0 is fired by the audio state
 * notice, not by the trigger.
 */
#include "components/io/audio/CInstDSInSelect.h"

#include "components/io/audio/AudioComponentState.h"
#include "components/io/audio/AudioStateNotice.h"
#include "components/io/audio/AudioWindowRefresh.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "stream/CInstStreamDirectSoundIn.h"
#include "stream/StandaloneAudio.h"

CInstDSInSelect::CInstDSInSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : RunningListenerComponent(typeId, synth, parent, x, y), m_state(AudioComponentState::Of(AsEngine(synth))) {
    AddToAfterLoadList();
}

void CInstDSInSelect::OnLoaded() {
    // An unlinked input would read as a number nobody asked for, so a load then leaves the
    // selection alone.
    if (ConnectorHasLinks(0)) L2R_TriggerId(NextTriggerId(), 0);
}

void CInstDSInSelect::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    const std::int32_t device = input ? input->R2L_GetInt(id) : 0;
    IComponentEngine* engine = GetEngine();
    if (!engine) return;
    m_state->RefreshDirectSoundInputs();
    if (CInstStreamDirectSoundIn* selector = StandaloneAudioOf(*engine).GetDirectSoundInputSelector()) {
        // Deselecting is a second toggle of the selected entry: with entry 2 selected, -1 toggles
        // 2; with none selected nothing happens.
        if (device >= 0) selector->ToggleOption(device);
        else if (selector->GetSelectedIndex() >= 0) selector->ToggleOption(selector->GetSelectedIndex());
    }
    RefreshAudioWindow(*engine);
}

std::int32_t CInstDSInSelect::R2L_GetInt(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    CInstStreamDirectSoundIn* selector = engine ? StandaloneAudioOf(*engine).GetDirectSoundInputSelector() : nullptr;
    return selector ? selector->GetSelectedIndex() : -1;
}

void CInstDSInSelect::OnAudioStateChanged() {
    AssertInAudioStateNotice(GetEngine());
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
