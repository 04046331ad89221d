#include "platform/CodeFaultGuard.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/GeneratedCodeCall.h"

namespace qm {
namespace {

constexpr std::array<int, 4> GuardedSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct PreviousHandlers {
    std::array<struct sigaction, GuardedSignals.size()> actions{};
};
PreviousHandlers& Previous() {
    static PreviousHandlers handlers;
    return handlers;
}

// Touched by the guarding thread before the code runs, so the handler never allocates it.
struct ThreadGuard {
    sigjmp_buf jump;
    volatile sig_atomic_t active = 0;
    const void* volatile faultAddress = nullptr;
};
thread_local ThreadGuard CurrentGuard;

// A fault from a stack overflow needs a stack of its own. Each thread that guards a call gets one;
// it is switched off before its memory goes away with the thread.
class AlternateStack {
public:
    AlternateStack() : m_bytes(std::make_unique<char[]>(Size)) {
        stack_t stack{};
        stack.ss_sp = m_bytes.get();
        stack.ss_size = Size;
        stack_t old{};
        m_installed = ::sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE) != 0 &&
                      ::sigaltstack(&stack, nullptr) == 0;
    }
    ~AlternateStack() {
        if (!m_installed) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

private:
    static constexpr std::size_t Size = 64 * 1024;
    std::unique_ptr<char[]> m_bytes;
    bool m_installed = false;
};

void ChainToPrevious(int signal, siginfo_t* info, void* context) {
    std::size_t index = 0;
    while (index < GuardedSignals.size() && GuardedSignals[index] != signal) ++index;
    if (index == GuardedSignals.size()) return;
    const struct sigaction& previous = Previous().actions[index];
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    // Default action: a fault re-executes the instruction and now ends the process as it would
    // have without us; a signal sent by someone is sent again.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

void OnFault(int signal, siginfo_t* info, void* context) {
    ThreadGuard& guard = CurrentGuard;
    if (!guard.active) {
        ChainToPrevious(signal, info, context);
        return;
    }
    guard.active = 0;
    const auto* machine = static_cast<const ucontext_t*>(context);
    auto instruction = static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
    // A call through a null pointer faults at address 0, which would read as "no fault"; the
    // return address it pushed says where the call came from.
    auto stack = static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RSP]);
    if (instruction == 0 && stack != 0) instruction = *reinterpret_cast<const std::uintptr_t*>(stack);
    guard.faultAddress = reinterpret_cast<const void*>(instruction);
    siglongjmp(guard.jump, 1);
}

void InstallHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action{};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < GuardedSignals.size(); ++i)
            ::sigaction(GuardedSignals[i], &action, &Previous().actions[i]);
    });
}

// The code may have left the x87 stack full and its exceptions unmasked; the caller gets its own
// control words back on a clean unit.
void ResetFloatingPointState(std::uint16_t controlWord, std::uint32_t mxcsr) {
    asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(controlWord), "m"(mxcsr));
}

}  // namespace

const void* CallGeneratedCodeGuarded(const void* code, std::int32_t sampleCounter, void* dataArea) {
    InstallHandlers();
    thread_local AlternateStack alternateStack;
    (void)alternateStack;

    std::uint16_t controlWord = 0;
    std::uint32_t mxcsr = 0;
    asm volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(controlWord), "=m"(mxcsr));

    ThreadGuard& guard = CurrentGuard;
    guard.faultAddress = nullptr;
    // Saving the signal mask would cost a system call on every sample; only the fault path needs
    // the mask back, and there the handler's own blocking is all that has to be undone.
    if (sigsetjmp(guard.jump, 0) == 0) {
        guard.active = 1;
        CallGeneratedCode(code, sampleCounter, dataArea);
        guard.active = 0;
        return nullptr;
    }
    sigset_t guarded;
    sigemptyset(&guarded);
    for (int signal : GuardedSignals) sigaddset(&guarded, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &guarded, nullptr);
    ResetFloatingPointState(controlWord, mxcsr);
    return guard.faultAddress;
}

}  // namespace qm
