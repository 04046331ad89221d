/*
 * Sends a trigger on output 0 at each timer callback. Two pieces of state work together: m_running
 * records that input 1 asked for ticking, while m_timer exists only as long as a timer is set.
 * Inputs 0 and 1 stop the old timer before they read the interval and start anew, and every way of
 * stopping ends in StopTimer.
 */
#include "components/io/system/CInstCustomTimer.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"

CInstCustomTimer::CInstCustomTimer(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), IAboutToCloseListener(AsEngine(synth)) {
    RegisterWithModule();
    IAboutToCloseListener::Register();
}

CInstCustomTimer::~CInstCustomTimer() {
    // The timer was given a raw pointer to this object, so it has to end before the members go.
    StopTimer();
    IAboutToCloseListener::Unregister();
    UnregisterFromModule();
}

void CInstCustomTimer::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        case 0: {
            StopTimer();
            const std::int32_t interval = PullInterval(id);
            // While started, a change from 500 to 200 replaces the timer; after input 2 the new
            // value starts nothing.
            if (m_running) StartTimer(interval);
            break;
        }
        case 1: {
            StopTimer();
            const std::int32_t interval = PullInterval(id);
            // Set even for an interval below 1, so a later valid value on input 0 starts the
            // timer.
            m_running = true;
            StartTimer(interval);
            break;
        }
        case 2:
            m_running = false;
            StopTimer();
            break;
        default:
            break;
    }
}

bool CInstCustomTimer::TriggersOnLinkChange(WORD) { return false; }

// Leaves m_running as it is, so a new interval on input 0 can start the timer again.
void CInstCustomTimer::Stop() {
    StopTimer();
    CInst::Stop();
}

void CInstCustomTimer::Start() {}

void CInstCustomTimer::DetachLinks() {
    Stop();
    IAboutToCloseListener::Unregister();
    UnregisterFromModule();
    CInst::DetachLinks();
}

void CInstCustomTimer::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    IAboutToCloseListener::Register();
    RegisterWithModule();
}

void CInstCustomTimer::OnAboutToClose() { StopTimer(); }

void CInstCustomTimer::OnTimer(WindowsTimerEntry*) {
    if (!m_timer) {
        AfxMessageBox("Error: Timer trigger when inactive", MB_OK);
        return;
    }
    IComponentEngine* engine = GetEngine();
    CSingleLock redraw(engine ? &engine->GetRuntime().m_redrawMutex : nullptr, engine != nullptr);
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

void CInstCustomTimer::StartTimer(std::int32_t intervalMs) {
    // An existing timer is kept, which is why callers run StopTimer first.
    if (m_timer || intervalMs < 1) return;
    m_timer = std::make_unique<WindowsTimerEntry>();
    StartWindowsTimer(m_timer.get(), intervalMs, this);
}

void CInstCustomTimer::StopTimer() {
    if (!m_timer) return;
    StopWindowsTimer(m_timer.get());
    m_timer.reset();
}

std::int32_t CInstCustomTimer::PullInterval(TriggerId id) {
    CConnectorIn* input = InputAt(0);
    return input ? input->R2L_GetInt(id) : 0;
}
