/*
 * Counts written records up to a total and shows the count on an optional bar. The constructor
 * hangs the counter on the engine's session and the destructor takes it off, so the engine must
 * outlive it.
 */
#include "modules/CLoadProgress.h"

#include "core/CModuleContents.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "modules/IProgressBar.h"
#include "platform/win32/MessageQueue.h"

namespace {

constexpr UINT kLastPumpedMessage = 0x0112;  // WM_SYSCOMMAND

std::int32_t CountedTotal(IComponentEngine* synth, std::int32_t total) {
    if (total > 0 || !synth) return total > 0 ? total : 0;
    return synth->CollectStatistics(true, true, false, false, false).modules;
}

}  // namespace

CLoadProgress::CLoadProgress(IComponentEngine* synth, std::int32_t total) : m_total(CountedTotal(synth, total)), m_synth(synth) {
    if (m_synth) m_synth->Session().SetLoadProgress(this);
}

CLoadProgress::~CLoadProgress() {
    // A counter attached later stays in place, since only this one's own registration is cleared.
    if (m_synth && m_synth->Session().GetLoadProgress() == this) m_synth->Session().SetLoadProgress(nullptr);
}

void CLoadProgress::Step(bool pumpMessages) {
    if (m_current < m_total) ++m_current;
    if (!pumpMessages || !m_bar) return;
    HWND dialog = m_bar->GetDialogWindow();
    MSG msg;
    // The window is tested first because PeekMessage with a null window would fetch messages of
    // the thread's other windows too.
    while (dialog && PeekMessage(&msg, dialog, 0, kLastPumpedMessage, PM_NOREMOVE)) {
        if (!PeekMessage(&msg, dialog, 0, kLastPumpedMessage, PM_REMOVE)) break;
        DispatchMessage(&msg);
    }
    m_bar->SetPos(m_current);
}

void CLoadProgress::Finish() {
    m_current = m_total;
    if (m_bar) m_bar->SetPos(m_total);
}

void CLoadProgress::AttachProgressBar(IProgressBar* bar) {
    m_bar = bar;
    if (!m_bar) return;
    m_bar->SetRange32(0, m_total);
    m_bar->SetPos(0);
}
