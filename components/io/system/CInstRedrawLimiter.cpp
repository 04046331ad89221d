/*
 * m_held closes the gate until the next tick, and m_pending notes that a trigger came meanwhile.
 * With three triggers at update depth 0, the first is forwarded and closes the gate, the other two
 * only set m_pending, and Tick forwards once and opens it.
 */
#include "components/io/system/CInstRedrawLimiter.h"

#include "core/CConnectorOut.h"
#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

void CInstRedrawLimiter::L2R_TriggerId(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    if (!engine) {
        m_held = false;
        return;
    }
    if (ExternalEventInProgress) m_held = true;
    if (m_held) {
        m_pending = true;
    } else {
        Forward();
        m_pending = false;
    }
    // Bulk changes raise the update depth too, so they pass like a bracket.
    m_held = engine->GetUpdateDepth() == 0;
}

void CInstRedrawLimiter::Tick() {
    if (!m_held) return;
    IComponentEngine* engine = GetEngine();
    if (engine && m_pending && engine->GetUpdateDepth() == 0) Forward();
    m_pending = false;
    m_held = false;
}

void CInstRedrawLimiter::Forward() {
    IComponentEngine* engine = GetEngine();
    // The send runs under the engine's redraw mutex; without an engine nothing is locked.
    CSingleLock redraw(engine ? &engine->GetRuntime().m_redrawMutex : nullptr, engine != nullptr);
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
