#include "platform/StackHeadroom.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <vector>

namespace qm {

namespace {

// Room a walk step may take below the check before the next one: a step that compiles code or
// shows a message goes deeper than a plain pass.
constexpr std::size_t kHeadroom = 192 * 1024;
constexpr std::size_t kSegmentBytes = 2 * 1024 * 1024;
constexpr std::size_t kGuardBytes = 64 * 1024;
// Segments kept for the next deep walk of the thread, so one that swings about a segment's
// border does not map and unmap at every swing.
constexpr std::size_t kSparesKept = 2;

struct ThreadStack {
    // Below this address the stack in use has less than the headroom left; 0 before the first
    // look, 1 for a stack that could not be asked about.
    std::uintptr_t lowWater = 0;
    std::vector<void*> spares;

    ~ThreadStack() {
        for (void* segment : spares) munmap(segment, kSegmentBytes);
    }
};

thread_local ThreadStack t_stack;

std::uintptr_t ThreadLowWater() {
    pthread_attr_t attributes;
    void* lowest = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstack(&attributes, &lowest, &size);
        pthread_attr_destroy(&attributes);
    }
    // A stack that cannot be asked about is never taken to run low: every step would otherwise
    // take a segment of its own.
    if (!lowest || size <= kHeadroom) return 1;
    return reinterpret_cast<std::uintptr_t>(lowest) + kHeadroom;
}

void* TakeSegment() {
    if (!t_stack.spares.empty()) {
        void* segment = t_stack.spares.back();
        t_stack.spares.pop_back();
        return segment;
    }
    void* segment = mmap(nullptr, kSegmentBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (segment == MAP_FAILED) throw std::bad_alloc();
    // An overrun of the segment faults at once instead of writing over the heap below it.
    mprotect(segment, kGuardBytes, PROT_NONE);
    return segment;
}

void GiveBackSegment(void* segment) {
    if (t_stack.spares.size() < kSparesKept) {
        t_stack.spares.push_back(segment);
    } else {
        munmap(segment, kSegmentBytes);
    }
}

struct SegmentCall {
    void (*call)(void*);
    void* context;
    std::exception_ptr error;
};

// makecontext passes int arguments only: the call's address in two halves.
void SegmentEntry(unsigned int high, unsigned int low) {
    auto* call = reinterpret_cast<SegmentCall*>((static_cast<std::uintptr_t>(high) << 32) | low);
    try {
        call->call(call->context);
    } catch (...) {
        call->error = std::current_exception();
    }
}

// The context starts at SegmentEntry, never again at getcontext's return: kept apart, so that
// nothing of the caller's is taken to return twice.
[[gnu::noinline]] void PrepareSegment(ucontext_t& callee, ucontext_t& caller, void* segment, SegmentCall& call) {
    getcontext(&callee);
    callee.uc_stack.ss_sp = segment;
    callee.uc_stack.ss_size = kSegmentBytes;
    callee.uc_link = &caller;
    const auto address = reinterpret_cast<std::uintptr_t>(&call);
    makecontext(&callee, reinterpret_cast<void (*)()>(&SegmentEntry), 2, static_cast<unsigned int>(address >> 32),
                static_cast<unsigned int>(address & 0xFFFFFFFFu));
}

}  // namespace

bool StackRunsLow() {
    if (t_stack.lowWater == 0) t_stack.lowWater = ThreadLowWater();
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < t_stack.lowWater;
}

void RunOnStackSegment(void (*call)(void*), void* context) {
    void* segment = TakeSegment();
    SegmentCall segmentCall{call, context, nullptr};
    ucontext_t caller;
    ucontext_t callee;
    PrepareSegment(callee, caller, segment, segmentCall);
    const std::uintptr_t savedLowWater = t_stack.lowWater;
    t_stack.lowWater = reinterpret_cast<std::uintptr_t>(segment) + kGuardBytes + kHeadroom;
    swapcontext(&caller, &callee);
    t_stack.lowWater = savedLowWater;
    GiveBackSegment(segment);
    if (segmentCall.error) std::rethrow_exception(segmentCall.error);
}

}  // namespace qm
