#pragma once
// Redraw requests of Ruby code. The GUI thread holds the engine's redraw mutex while it paints or
// hands on a mouse action, and waits for the Ruby call it made meanwhile; a redraw queued from
// that call must not wait for the mutex. It is queued at once when the mutex can be had,
// otherwise carried to the GUI thread as this event, which queues it there.
#include <functional>

#include "core/CTimedEventBase.h"

class IComponentEngine;

class CTimedEventRubyRedraw : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    CTimedEventRubyRedraw(CInst* target, std::function<void()> redraw)
        : CTimedEventBase(target, 0.0), m_redraw(std::move(redraw)) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

private:
    std::function<void()> m_redraw;
};

// Interpreter thread, during a run of the component: runs the redraw under the engine's redraw
// mutex when it is free (or held by this thread), else hands it to the GUI thread.
void RedrawFromRuby(IComponentEngine& synth, CInst& component, std::function<void()> redraw);
