// The host transport's play state and the components that follow it.
#include <memory>
#include <vector>

#include "core/CConnectorOut.h"
#include "core/CInstIsPlayingBool.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventBase.h"
#include "core/FamilyServices.h"
#include "core/ProcessGlobals.h"

void CSynthRuntime::SetPlayState(bool playing) {
    CSingleLock audio(&AudioMutex, true);
    // Repeats of the current state stop here, so components are told of changes only and the latch
    // below is reset once per change.
    if (playing == m_playing) return;
    m_playing = playing;
    m_allSoundOffLatch = false;
    for (CInstIsPlayingBool* component : m_playStateComponents) {
        component->MarkChanged();
        CSynth* synth = component->GetSynth();
        // Time and queue come from the component's own engine, so one without an engine is marked
        // changed but gets no event.
        if (!synth) continue;
        // The event carries 2 for playing and 0 for stopped.
        std::unique_ptr<CTimedEventBase> event = MakeIntegerValueEvent(*component, playing ? 2 : 0);
        if (!event) continue;
        event->time = synth->GetEventTime();
        event->output = static_cast<CConnectorOut*>(component->GetOutputForLink(1));
        event->index = 1;
        synth->PostTimedEvent(std::move(event));
    }
}

void CSynthRuntime::FireAllSoundOff() {
    // Held over the whole loop, so SetPlayState cannot run on another thread between two
    // components.
    CSingleLock audio(&AudioMutex, true);
    // A component may leave the list while it sends.
    const std::vector<CInstIsPlayingBool*> components(m_playStateComponents.begin(), m_playStateComponents.end());
    for (CInstIsPlayingBool* component : components) component->OnAllSoundOff();
}
