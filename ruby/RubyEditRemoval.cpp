/*
 * Deletes components, sending Ruby ones to the interpreter thread once they are free of Ruby.
 * TakeForDelete either hands such a component over at once or parks it in m_waiting, and
 * OnFreeOfRuby later hands over a parked one. Both work under m_lock, so whichever call comes
 * second does the handover.
 */
#include "ruby/RubyEditRemoval.h"

#include <algorithm>

#include "core/CInst.h"
#include "core/CTimedEventBase.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/RubyInterpreterHost.h"

namespace {

// Owns a component on its way to the interpreter thread, which deletes it with the event.
class ComponentOnItsWay : public CTimedEventBase {
public:
    explicit ComponentOnItsWay(std::unique_ptr<CInst> component) : m_component(std::move(component)) {
        deleteOnRubyThread = true;
    }

private:
    std::unique_ptr<CInst> m_component;
};

}  // namespace

RubyEditRemoval& GetRubyEditRemoval() {
    // Never deleted, as the host: components may wait in it until the process ends.
    static RubyEditRemoval* removal = new RubyEditRemoval();
    return *removal;
}

void RubyEditRemoval::DeleteOnInterpreterThread(std::unique_ptr<CInst> component) {
    GetRubyInterpreterHost().ReleaseEvent(std::make_unique<ComponentOnItsWay>(std::move(component)), false);
}

void RubyEditRemoval::TakeForDelete(std::unique_ptr<CInst> component) {
    auto* ruby = dynamic_cast<CInstRubyEdit*>(component.get());
    if (!ruby) {
        component.reset();
        return;
    }
    ruby->CleanupForDelete();
    {
        std::lock_guard lock(m_lock);
        // The check and the parking share one lock: if OnFreeOfRuby ran between them, it would
        // find nothing to take and the component would stay parked.
        if (!ruby->IsFreeOfRuby()) {
            m_waiting.push_back(std::move(component));
            return;
        }
    }
    DeleteOnInterpreterThread(std::move(component));
}

void RubyEditRemoval::OnFreeOfRuby(CInstRubyEdit& component, std::atomic<bool>& freeOfRuby) {
    std::unique_ptr<CInst> due;
    {
        std::lock_guard lock(m_lock);
        freeOfRuby = true;
        auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [&](const std::unique_ptr<CInst>& held) { return held.get() == &component; });
        if (waiting == m_waiting.end()) return;
        due = std::move(*waiting);
        m_waiting.erase(waiting);
    }
    // The handover runs after the lock is released, and the component may be gone once it returns,
    // so the caller must not use its reference again.
    DeleteOnInterpreterThread(std::move(due));
}

std::size_t RubyEditRemoval::GetWaitingCount() const {
    std::lock_guard lock(m_lock);
    return m_waiting.size();
}
