#pragma once
// Walks along what a user can make as long as they like (a stream path of many thousand
// primitives, modules nested in code) recurse once per element, and hosts call in on threads with
// small stacks. A walk step wrapped here runs where it is while the thread's stack has room left;
// when it runs low, the step continues on a stack segment of its own, taken from the heap and
// given back when the step returns. The walk keeps its order and every nesting it relies on, and
// an exception thrown inside the segment reaches the caller as if no segment had been in between.
#include <optional>
#include <type_traits>
#include <utility>

namespace qm {

// Less than the headroom is left below the caller's frame on the stack it runs on.
bool StackRunsLow();

// Runs call(context) on a fresh segment and rethrows what it threw.
void RunOnStackSegment(void (*call)(void*), void* context);

template <typename Step>
decltype(auto) WithStackHeadroom(Step&& step) {
    using Result = decltype(step());
    if (!StackRunsLow()) return step();
    if constexpr (std::is_void_v<Result>) {
        RunOnStackSegment([](void* context) { (*static_cast<std::remove_reference_t<Step>*>(context))(); }, &step);
    } else {
        struct Call {
            std::remove_reference_t<Step>* step;
            std::optional<Result> result;
        } call{&step, std::nullopt};
        RunOnStackSegment([](void* context) {
            auto& c = *static_cast<Call*>(context);
            c.result.emplace((*c.step)());
        }, &call);
        return Result(std::move(*call.result));
    }
}

}  // namespace qm
