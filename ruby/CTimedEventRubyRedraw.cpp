/*
 * Runs a redraw at once under the redraw mutex, or wraps it in an event whose Execute calls it
 * later.
 */
#include "ruby/CTimedEventRubyRedraw.h"

#include <memory>

#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "platform/win32/Sync.h"
#include "ruby/RubyInterpreterHost.h"

CString CTimedEventRubyRedraw::GetKindName() { return CString("Redraw"); }

void CTimedEventRubyRedraw::Execute() {
    if (m_redraw) m_redraw();
}

void RedrawFromRuby(IComponentEngine& synth, CInst& component, std::function<void()> redraw) {
    CSingleLock lock(&synth.GetRuntime().m_redrawMutex);
    // A timeout of 0 tries the mutex without waiting.
    if (lock.Lock(0)) {
        redraw();
        return;
    }
    auto event = std::make_unique<CTimedEventRubyRedraw>(&component, std::move(redraw));
    // Replaces the 0.0 the constructor set.
    event->time = synth.GetEventTime();
    GetRubyInterpreterHost().AddGuiEvent(std::move(event));
}
