/*
 * Glides m_current toward m_target by m_step on each tick of a timer that is created when a slide
 * starts. L2R_TriggerId stores a new target, interval or step and calls StartSlideIfNeeded;
 * OnTimer then moves the value, sends a fresh id and stops the timer on arrival. A non-null
 * m_timer is the sign that a slide is running. The timer is started with this component as its
 * receiver, so stopping, detaching, the about-to-close notice and destruction all stop it.
 */
#include "components/logic/CInstFloatSlide.h"

#include <cmath>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/SynthListenerRegistries.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"

CInstFloatSlide::CInstFloatSlide(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
    RegisterWithModule();
    Listen(true);
}

CInstFloatSlide::~CInstFloatSlide() {
    StopTimer();
    Listen(false);
    UnregisterFromModule();
}

float CInstFloatSlide::R2L_GetFloat(TriggerId, WORD) { return m_current; }

void CInstFloatSlide::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        case 0:
            StopTimer();
            m_target = PullFloat(0, id);
            if (!m_initialised) {
                m_current = m_target;
                m_initialised = true;
                RefreshTriggerId(id);
                if (CConnectorOut* output = OutputAt(0)) output->Send(id);
                return;
            }
            StartSlideIfNeeded();
            break;
        case 1:
            // StartSlideIfNeeded leaves a running timer alone, so the old one must go before a new
            // interval can take effect.
            StopTimer();
            m_intervalMs = PullInterval(id);
            StartSlideIfNeeded();
            break;
        case 2:
            // OnTimer reads the step on each tick, so a running slide takes up the new size
            // without a restart.
            m_step = PullFloat(2, id);
            StartSlideIfNeeded();
            break;
        case 3:
            // A running slide goes on from the new value; an idle one only changes its output.
            m_current = PullFloat(3, id);
            break;
        default:
            break;
    }
}

void CInstFloatSlide::OnLoaded() {
    // Set here so that the next target after a load is approached by sliding, not taken at once.
    m_initialised = true;
    m_target = PullFloat(0, NextTriggerId());
    m_current = m_target;
    m_intervalMs = PullInterval(NextTriggerId());
    m_step = PullFloat(2, NextTriggerId());
}

void CInstFloatSlide::OnInputLinksChanged(WORD) {
    // Target, interval and step must all be linked for a slide to go on; losing one leaves the
    // value where it stands.
    if (!IsLinked(0) || !IsLinked(1) || !IsLinked(2)) StopTimer();
}

void CInstFloatSlide::Stop() {
    StopTimer();
    CInst::Stop();
}

void CInstFloatSlide::DetachLinks() {
    Stop();
    Listen(false);
    UnregisterFromModule();
    CInst::DetachLinks();
}

void CInstFloatSlide::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    Listen(true);
    RegisterWithModule();
}

void CInstFloatSlide::OnAboutToClose() { StopTimer(); }

void CInstFloatSlide::OnTimer(WindowsTimerEntry*) {
    if (!m_timer) {
        // A tick may come from a timer or audio thread: the text goes to the sink, never a box.
        OutputDebugString("Error: Timer trigger when inactive");
        return;
    }
    IComponentEngine* synth = GetEngine();
    // Held through the send below; without an engine there is no mutex and nothing is locked.
    CSingleLock lock(synth ? &synth->StateMutex() : nullptr, synth != nullptr);
    // The target alone decides the direction, not the sign of the step. From 5 to 2 with step 2
    // the ticks give 3, then 1, which the next test cuts to 2.
    const float d = m_target >= m_current ? std::fabs(m_step) : -std::fabs(m_step);
    m_current += d;
    if ((d > 0 && m_current >= m_target) || (d < 0 && m_current <= m_target)) m_current = m_target;
    // A step that became 0 during the slide would never arrive, so it ends the slide too.
    if (m_current == m_target || m_step == 0) StopTimer();
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

void CInstFloatSlide::StartSlideIfNeeded() {
    if (m_current == m_target) return;
    if (m_step != 0 && m_intervalMs != 0 && !m_timer) {
        m_timer = std::make_unique<WindowsTimerEntry>();
        StartWindowsTimer(m_timer.get(), m_intervalMs, this);
    }
}

void CInstFloatSlide::StopTimer() {
    if (!m_timer) return;
    StopWindowsTimer(m_timer.get());
    m_timer.reset();
}

void CInstFloatSlide::Listen(bool on) {
    IComponentEngine* synth = GetEngine();
    // Detaching and then destroying both ask to leave the list; m_listening lets only the first
    // request through.
    if (!synth || on == m_listening) return;
    if (on)
        synth->Listeners().AddAboutToCloseListener(this);
    else
        synth->Listeners().RemoveAboutToCloseListener(this);
    m_listening = on;
}

float CInstFloatSlide::PullFloat(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetFloat(id) : 0.0f;
}

std::int32_t CInstFloatSlide::PullInterval(TriggerId id) {
    CConnectorIn* connector = InputAt(1);
    const std::int32_t interval = connector ? connector->R2L_GetInt(id) : 0;
    // Anything below 1 becomes 0, which StartSlideIfNeeded takes as no sliding.
    return interval >= 1 ? interval : 0;
}

bool CInstFloatSlide::IsLinked(int input) const {
    const CConnectorIn* connector = InputAt(input);
    return connector && !connector->GetLinks().empty();
}
