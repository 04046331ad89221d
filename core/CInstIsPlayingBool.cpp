/*
 * Turns transport changes into triggers in two steps: MarkChanged only sets a flag, and the next
 * Tick sends it and notes the time if the transport has stopped. OnAllSoundOff compares the clock
 * with that time. The component stands in the engine's play state list from construction or Start
 * until it is stopped, detached or destroyed.
 */
#include "core/CInstIsPlayingBool.h"

#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ListenerRegistry.h"

CInstIsPlayingBool::CInstIsPlayingBool(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstTicker10(typeId, synth, parent, x, y) {
    // Listed once however often it is started, so a change is never sent twice.
    if (CSynth* owner = GetSynth()) AddOnce(owner->GetRuntime().m_playStateComponents, this);
}

CInstIsPlayingBool::~CInstIsPlayingBool() { LeavePlayStateList(); }

void CInstIsPlayingBool::DetachLinks() {
    CInstTicker10::DetachLinks();
    LeavePlayStateList();
}

// The base has already subscribed to the ticker by now; Start subscribes again, which has no
// effect for a component already listed, and rejoins the play state list.
void CInstIsPlayingBool::ReattachLinks() {
    CInstTicker10::ReattachLinks();
    Start();
}

void CInstIsPlayingBool::Stop() {
    LeavePlayStateList();
    CInstTicker10::Stop();
}

void CInstIsPlayingBool::Start() {
    if (CSynth* synth = GetSynth()) AddOnce(synth->GetRuntime().m_playStateComponents, this);
    CInstTicker10::Start();
}

// Reads the live state, so a pull made between the change and the next tick already gets the new
// value.
bool CInstIsPlayingBool::R2L_GetBoolean(TriggerId, WORD) {
    CSynth* synth = GetSynth();
    return synth && synth->GetRuntime().m_playing;
}

void CInstIsPlayingBool::Tick() {
    CSynth* synth = GetSynth();
    if (!synth || !m_changed) return;
    const TriggerId id = NextTriggerId();
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
    m_changed = false;
    // The stop time is when the tick saw the stop, not when the transport stopped.
    if (!synth->GetRuntime().m_playing) m_stopTime = m_clock();
}

// With a stop seen at 5000, a call at 5100 sends nothing and one at 5101 triggers output 2.
void CInstIsPlayingBool::OnAllSoundOff() {
    if (!GetSynth()) return;
    // As an unsigned difference, so the test survives the tick count's wrap.
    if (static_cast<std::uint32_t>(m_clock() - m_stopTime) > kAllSoundOffGraceMs) {
        const TriggerId id = NextTriggerId();
        if (CConnectorOut* output = OutputAt(2)) output->Send(id);
    }
}

void CInstIsPlayingBool::LeavePlayStateList() {
    if (CSynth* synth = GetSynth()) synth->GetRuntime().m_playStateComponents.remove(this);
}
