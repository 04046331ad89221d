/*
 * Delivers a timed event to its receiver and defines the order in which events run. An output,
 * when set, takes precedence over the target, both for delivery and for the component reported.
 */
#include "core/CTimedEventBase.h"

#include <atomic>

#include "core/CConnectorOut.h"
#include "core/CInst.h"

namespace {

// Posters run on many threads, so the counter is atomic; 64 bits never wrap.
std::atomic<std::int64_t> s_nextSequence{0};

}  // namespace

// Relaxed order is enough: the number only has to be unique and rising, and publishes no other
// data.
CTimedEventBase::CTimedEventBase(CInst* target, double time)
    : sequence(s_nextSequence.fetch_add(1, std::memory_order_relaxed)), target(target), time(time) {}

CTimedEventBase::~CTimedEventBase() = default;

std::int32_t CTimedEventBase::GetKind() { return 0; }
CString CTimedEventBase::GetKindName() { return CString("None"); }
CInst* CTimedEventBase::GetTarget() { return target; }

void CTimedEventBase::Execute() {
    if (output) {
        output->T_Event(this);
    } else if (target) {
        target->T_Event(this, static_cast<WORD>(index));
    }
}

void CTimedEventBase::ExecuteOnRubyThread() {}
MidiMessage* CTimedEventBase::GetMidiMessage() { return nullptr; }

CInst* CTimedEventBase::GetComponent() { return output ? output->GetOwner() : GetTarget(); }

bool TimedEventRunsBefore(const CTimedEventBase& a, const CTimedEventBase& b) {
    if (a.time != b.time) return a.time < b.time;
    // A heap does not keep equal elements in order: at time 0.5, sequence 7 must run before 8.
    return a.sequence < b.sequence;
}
