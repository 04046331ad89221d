#include "platform/CodeFaultGuard.h"

#include <signal.h>
#include <ucontext.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/GeneratedCodeCall.h"

// Labels of the trampoline (GeneratedCodeCall.cpp): where it picks up after a fault, and its
// x87 clean-up, whose first instruction raises an x87 exception the code left pending.
extern "C" __attribute__((visibility("hidden"))) void QmResumeGeneratedCodeAfterFault();
extern "C" __attribute__((visibility("hidden"))) void QmGeneratedCodeX87Cleanup();

namespace qm {
namespace {

constexpr std::array<int, 5> GuardedSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

constexpr greg_t TrapFlag = 0x100;

struct PreviousHandlers {
    std::array<struct sigaction, GuardedSignals.size()> actions{};
};
PreviousHandlers& Previous() {
    static PreviousHandlers handlers;
    return handlers;
}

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
    // An ignored trap goes on behind its instruction, as it would have without us.
    if (previous.sa_handler == SIG_IGN && signal == SIGTRAP) return;
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
        previous.sa_handler(signal);
        return;
    }
    // Default action: a fault re-executes the instruction and now ends the process as it would
    // have without us; a trap, which resumes behind its instruction, and a signal sent by someone
    // are sent again.
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    if (signal == SIGTRAP || info == nullptr || info->si_code <= 0) ::raise(signal);
}

void OnFault(int signal, siginfo_t* info, void* context) {
    FaultGuardThread& guard = CurrentFaultGuardThread;
    GeneratedCodeFrame* frame = guard.innermost;
    while (frame != nullptr && frame->resumeStack == nullptr) frame = frame->outer;
    if (frame == nullptr) {
        ChainToPrevious(signal, info, context);
        return;
    }
    auto* machine = static_cast<ucontext_t*>(context);
    auto instruction = static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
    // A call through a null pointer faults at address 0, which would read as "no fault"; the
    // return address it pushed says where the call came from.
    auto stack = static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RSP]);
    if (instruction == 0 && stack != 0) instruction = *reinterpret_cast<const std::uintptr_t*>(stack);
    // The x87 unit remembers the code's instruction that raised what the trampoline ran into.
    if (instruction == reinterpret_cast<std::uintptr_t>(&QmGeneratedCodeX87Cleanup) &&
        machine->uc_mcontext.fpregs != nullptr && machine->uc_mcontext.fpregs->rip != 0)
        instruction = static_cast<std::uintptr_t>(machine->uc_mcontext.fpregs->rip);
    // A trap stops behind its instruction; int3 and int1 are one byte long, and that byte has just run.
    if (signal == SIGTRAP && info != nullptr && (info->si_code == SI_KERNEL || info->si_code == TRAP_BRKPT)) {
        const std::uint8_t trapByte = *reinterpret_cast<const std::uint8_t*>(instruction - 1);
        if (trapByte == 0xCC || trapByte == 0xF1) --instruction;
    }
    frame->faultAddress = reinterpret_cast<const void*>(instruction);
    // Scopes opened inside the call that faulted are left behind with their stack.
    guard.innermost = frame;
    // Returning from the handler restores the signal mask and lands in the trampoline, which
    // resets the floating-point state and unwinds its own frame.
    machine->uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(reinterpret_cast<std::uintptr_t>(frame->resumeStack));
    machine->uc_mcontext.gregs[REG_RIP] =
        static_cast<greg_t>(reinterpret_cast<std::uintptr_t>(&QmResumeGeneratedCodeAfterFault));
    // Code that set single-stepping would trap again in the trampoline.
    machine->uc_mcontext.gregs[REG_EFL] &= ~TrapFlag;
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

}  // namespace

void RearmFaultGuardHandlers() {
    static std::mutex rearming;
    std::lock_guard lock(rearming);
    InstallHandlers();
    struct sigaction action{};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < GuardedSignals.size(); ++i) {
        struct sigaction current{};
        if (::sigaction(GuardedSignals[i], nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnFault) continue;
        Previous().actions[i] = current;
        ::sigaction(GuardedSignals[i], &action, nullptr);
    }
}

// Constant-initialised, so the handler reads it without running or allocating anything; the
// arming thread touches it before any code runs.
thread_local constinit FaultGuardThread CurrentFaultGuardThread;

void PrepareFaultGuardThread() {
    InstallHandlers();
    thread_local AlternateStack alternateStack;
    (void)alternateStack;
    CurrentFaultGuardThread.prepared = true;
}

const void* CallGeneratedCodeGuarded(const void* code, std::int32_t sampleCounter, void* dataArea) {
    GeneratedCodeFrame frame;
    ArmFaultGuard(frame);
    const void* fault = QmCallGeneratedCodeOnce(code, sampleCounter, dataArea, &frame);
    DisarmFaultGuard(frame);
    return fault;
}

}  // namespace qm
