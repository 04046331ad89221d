/*
 * Selects an audio device by its number in the engine's shared entry list and reports the number
 * selected now. DirectSound outputs come first in that list and ASIO drivers after them, so both
 * directions convert between entry and driver number with the DirectSound count. Selection goes
 * through the engine's own device selectors, and the output fires when the audio state changes.
 */
#include "components/io/audio/CInstAudioSelect.h"

#include "components/io/audio/AudioComponentState.h"
#include "components/io/audio/AudioStateNotice.h"
#include "components/io/audio/AudioWindowRefresh.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "stream/CInstStreamAsioIn.h"
#include "stream/CInstStreamAsioOut.h"
#include "stream/CInstStreamDirectSoundOut.h"
#include "stream/StandaloneAudio.h"

CInstAudioSelect::CInstAudioSelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : RunningListenerComponent(typeId, synth, parent, x, y), m_state(AudioComponentState::Of(AsEngine(synth))) {
    AddToAfterLoadList();
}

void CInstAudioSelect::OnLoaded() {
    // Without a link there is no entry to read, so loading toggles nothing.
    if (ConnectorHasLinks(0)) L2R_TriggerId(NextTriggerId(), 0);
}

void CInstAudioSelect::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    const std::int32_t entry = input ? input->R2L_GetInt(id) : 0;
    IComponentEngine* engine = GetEngine();
    if (!engine) return;
    // Must come before the count is read: a DirectSound output added or removed since the last
    // refresh moves the border between the two kinds.
    m_state->RefreshEntries();
    StandaloneAudio& devices = StandaloneAudioOf(*engine);
    const int directSoundEntries = m_state->GetDirectSoundEntryCount();
    if (entry < 0) {
        // A toggle may stop devices and clear the other selectors (or a reaction to it change the
        // schematic), so each selector is looked up afresh.
        auto clear = [](CInstOptionSelector* selector) {
            // Toggling the option that is selected switches it off; a negative index means there
            // is nothing to clear.
            if (selector && selector->GetSelectedIndex() >= 0) selector->ToggleOption(selector->GetSelectedIndex());
        };
        clear(devices.GetAsioInputSelector());
        clear(devices.GetAsioOutputSelector());
        clear(devices.GetDirectSoundOutputSelector());
    } else if (entry < directSoundEntries) {
        if (CInstStreamDirectSoundOut* output = devices.GetDirectSoundOutputSelector()) output->ToggleOption(entry);
    } else if (CInstStreamAsioIn* input = devices.GetAsioInputSelector()) {
        // With 3 DirectSound entries, entry 4 becomes driver 1. The ASIO output selector is used
        // only when the engine has no ASIO input selector.
        input->ToggleOption(entry - directSoundEntries);
    } else if (CInstStreamAsioOut* output = devices.GetAsioOutputSelector()) {
        output->ToggleOption(entry - directSoundEntries);
    }
    RefreshAudioWindow(*engine);
}

std::int32_t CInstAudioSelect::R2L_GetInt(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    if (!engine) return -1;
    // The entry numbers of ASIO drivers follow the DirectSound outputs the engine has now.
    m_state->RefreshEntries();
    StandaloneAudio& devices = StandaloneAudioOf(*engine);
    if (CInstStreamDirectSoundOut* output = devices.GetDirectSoundOutputSelector()) {
        const int selected = output->GetSelectedIndex();
        // A DirectSound selection takes precedence over an ASIO one and needs no shift, as its
        // entries start at 0.
        if (selected >= 0) return selected;
    }
    int selected = -1;
    if (CInstStreamAsioIn* input = devices.GetAsioInputSelector()) selected = input->GetSelectedIndex();
    else if (CInstStreamAsioOut* output = devices.GetAsioOutputSelector()) selected = output->GetSelectedIndex();
    // A negative index is returned unshifted: with 3 DirectSound entries, -1 + 3 would give 2 and
    // pass for a DirectSound output.
    return selected >= 0 ? selected + m_state->GetDirectSoundEntryCount() : selected;
}

void CInstAudioSelect::OnAudioStateChanged() {
    AssertInAudioStateNotice(GetEngine());
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
