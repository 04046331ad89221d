#include "ruby/IRubyEditComponent.h"

#include <mutex>
#include <unordered_set>

#include "core/CInst.h"

namespace {

// Both never destroyed: the interpreter thread is never stopped and may still delete a component
// while the process runs its exit handlers. Recursive: releasing a Ruby value may free further
// events of the same component.
std::recursive_mutex& AliveLock() {
    static auto* const lock = new std::recursive_mutex();
    return *lock;
}

std::unordered_set<const CInst*>& Alive() {
    static auto* const alive = new std::unordered_set<const CInst*>();
    return *alive;
}

}  // namespace

IRubyEditComponent* AsRubyEdit(CInst* component) { return dynamic_cast<IRubyEditComponent*>(component); }

void MarkRubyEditAlive(CInst& component, bool alive) {
    std::lock_guard lock(AliveLock());
    if (alive) {
        Alive().insert(&component);
    } else {
        Alive().erase(&component);
    }
}

void ReleasePendingOutputOf(CInst* component, std::int32_t pendingId) {
    std::lock_guard lock(AliveLock());
    if (!component || !Alive().count(component)) return;
    if (IRubyEditComponent* ruby = AsRubyEdit(component)) ruby->ReleasePendingOutput(pendingId);
}
