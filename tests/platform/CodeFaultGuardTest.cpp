/*
 * Runs small blocks of x86-64 machine code that fault on purpose and checks that a guarded call
 * ends with the address of the fault, while a call without one answers null. Calls are made
 * through a scope that serves several of them, or singly through CallGeneratedCodeGuarded. Around
 * them the tests set unusual floating-point control words, and a probe block records the state
 * that code finds on entry, so both sides of the switch are checked. Later tests cover nesting,
 * callbacks, threads, stack overflow and faults that no guard may swallow.
 */
#include "platform/CodeFaultGuard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "platform/GeneratedCodeCall.h"
#include "tests/platform/ExecutableBlock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FloatingPointState.h"

using qm::GeneratedCodeScope;
using qm::test::CurrentMxcsr;
using qm::test::CurrentX87ControlWord;
using qm::test::ExecutableBlock;
using qm::test::ScopedFloatingPointState;
using qm::test::StateSeen;
using qm::test::UnusualMxcsr;
using qm::test::UnusualX87ControlWord;

namespace {

// xor eax,eax; mov eax,[rax]; ret
const std::vector<std::uint8_t> NullRead = {0x31, 0xC0, 0x8B, 0x00, 0xC3};
// inc dword [rdx]; ret
const std::vector<std::uint8_t> Count = {0xFF, 0x02, 0xC3};

struct Trap {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Distance from the block's start to the address the guard must report. For int1 and int3 this
    // is the instruction itself, although the processor has already moved behind it. For the call
    // through null it is the return address, 4, as address 0 says nothing about the block. For the
    // exception left pending it is the fsqrt that caused it.
    int faultOffset;
    std::vector<std::uint32_t> data;  // what rdx points at
};

// The data words differ from the usual ones in the bits a row needs: 0x1D80 is the default MXCSR
// 0x1F80 without the zero-divide mask 0x200, and 0x027E is 0x027F without the invalid-operation
// mask 1. 0x3F800000 is 1.0f, the dividend.
const Trap Traps[] = {
    {"null read", NullRead, 2, {}},
    // fld1 x3; ldmxcsr [rdx]; fldcw [rdx+4]; xor eax,eax; mov eax,[rax]; ret
    {"x87 values, rounding and MXCSR left changed, then a null read",
     {0xD9, 0xE8, 0xD9, 0xE8, 0xD9, 0xE8, 0x0F, 0xAE, 0x12, 0xD9, 0x6A, 0x04, 0x31, 0xC0, 0x8B, 0x00, 0xC3},
     14,
     {0x7F80, 0x0C7F}},
    // ldmxcsr [rdx]; xorps xmm0,xmm0; movss xmm1,[rdx+4]; divss xmm1,xmm0; ret
    {"SSE division by zero with the exception unmasked",
     {0x0F, 0xAE, 0x12, 0x0F, 0x57, 0xC0, 0xF3, 0x0F, 0x10, 0x4A, 0x04, 0xF3, 0x0F, 0x5E, 0xC8, 0xC3},
     11,
     {0x1D80, 0x3F800000}},
    // fldcw [rdx]; fld1; fchs; fsqrt; fwait; ret
    {"x87 invalid operation unmasked, raised by fwait",
     {0xD9, 0x2A, 0xD9, 0xE8, 0xD9, 0xE0, 0xD9, 0xFA, 0x9B, 0xC3},
     8,
     {0x027E}},
    // fldcw [rdx]; fld1; fchs; fsqrt; ret: the exception is still pending on return
    {"x87 invalid operation unmasked and left pending", {0xD9, 0x2A, 0xD9, 0xE8, 0xD9, 0xE0, 0xD9, 0xFA, 0xC3}, 6, {0x027E}},
    {"integer division by zero", {0x31, 0xC9, 0xF7, 0xF1, 0xC3}, 2, {}},  // xor ecx,ecx; div ecx
    {"undefined instruction", {0x90, 0x0F, 0x0B, 0xC3}, 1, {}},           // nop; ud2
    {"call through null", {0x31, 0xC0, 0xFF, 0xD0, 0xC3}, 4, {}},         // xor eax,eax; call rax
    {"debug trap", {0x90, 0xF1, 0xC3}, 1, {}},                           // nop; int1
    {"breakpoint", {0x90, 0xCC, 0xC3}, 1, {}},                           // nop; int3
};

// The x87 control word has one fixed value for the code, whatever the caller uses, while MXCSR is
// expected to be the caller's own.
void ExpectCleanStateForTheCode(const StateSeen& seen, std::uint32_t mxcsr) {
    EXPECT_EQ(seen.controlWord, 0x027F);
    EXPECT_EQ(seen.mxcsr, mxcsr);
    EXPECT_TRUE(seen.X87StackEmpty()) << std::hex << seen.TagWord();
    EXPECT_TRUE(seen.X87ExceptionFlagsClear()) << std::hex << seen.statusWord;
    EXPECT_EQ(seen.onePlusOne, 2.0f);
}

TEST(CodeFaultGuardTest, FaultInsideAScopeEndsThatCallOnlyAndTheCallerGetsItsStateBack) {
    ExecutableBlock probe(qm::test::StateProbeCode());
    for (const Trap& trap : Traps) {
        SCOPED_TRACE(trap.name);
        ExecutableBlock block(trap.bytes);
        std::vector<std::uint32_t> data = trap.data;
        // Rows without data would otherwise pass a pointer that may be null; padding to four words
        // gives the code valid memory in rdx.
        data.resize(4);
        // Unusual values in the caller make a true restore distinguishable from a mere reset to
        // defaults.
        ScopedFloatingPointState caller;
        {
            GeneratedCodeScope scope;
            EXPECT_EQ(scope.Call(block.Code(), 0, data.data()), block.Code() + trap.faultOffset);
            StateSeen seen{};
            // Comes right after the fault in the same scope, so it would see a full x87 stack,
            // changed rounding or a pending exception left by the trap.
            EXPECT_EQ(scope.Call(probe.Code(), 1, &seen), nullptr);
            ExpectCleanStateForTheCode(seen, UnusualMxcsr);
            // The same scope catches the next fault too.
            EXPECT_EQ(scope.Call(block.Code(), 2, data.data()), block.Code() + trap.faultOffset);
        }
        EXPECT_EQ(CurrentX87ControlWord(), UnusualX87ControlWord);
        EXPECT_EQ(CurrentMxcsr(), UnusualMxcsr);
        // Volatile keeps the multiplication at run time. Long double arithmetic uses the x87 unit,
        // so leftovers of the fault there would spoil the result or raise an exception.
        volatile long double a = 1.5L;
        EXPECT_EQ(a * 2, 3.0L);
    }
}

TEST(CodeFaultGuardTest, SingleGuardedCallReportsTheFaultAndRestoresTheCallersState) {
    // The convention's default word comes back by a path of its own when the call returns.
    for (const auto& [controlWord, mxcsr] : {std::pair<std::uint16_t, std::uint32_t>{UnusualX87ControlWord, UnusualMxcsr},
                                             std::pair<std::uint16_t, std::uint32_t>{0x037F, 0x1F80}}) {
        ScopedFloatingPointState caller(controlWord, mxcsr);
        for (const Trap& trap : Traps) {
            SCOPED_TRACE(trap.name);
            ExecutableBlock block(trap.bytes);
            std::vector<std::uint32_t> data = trap.data;
            data.resize(4);
            // No scope is involved, so the caller's state must be back after this one call and is
            // checked each time.
            EXPECT_EQ(qm::CallGeneratedCodeGuarded(block.Code(), 0, data.data()), block.Code() + trap.faultOffset);
            EXPECT_EQ(CurrentX87ControlWord(), controlWord);
            EXPECT_EQ(CurrentMxcsr(), mxcsr);
        }
    }
    ScopedFloatingPointState caller;
    ExecutableBlock count(Count);
    alignas(16) std::int32_t counter = 0;
    // A block that runs to its end answers null, and the counter shows that it did run.
    EXPECT_EQ(qm::CallGeneratedCodeGuarded(count.Code(), 0, &counter), nullptr);
    EXPECT_EQ(counter, 1);
}

TEST(CodeFaultGuardTest, NestedScopesEachCatchTheFaultsOfTheirOwnCalls) {
    ExecutableBlock fault(NullRead);
    ExecutableBlock count(Count);
    alignas(16) std::int32_t counter = 0;
    GeneratedCodeScope outer;
    // Opening and closing an inner scope three times must leave the outer one able to catch its
    // own fault afterwards.
    for (int round = 0; round < 3; ++round) {
        GeneratedCodeScope inner;
        EXPECT_EQ(inner.Call(fault.Code(), round, nullptr), fault.Code() + 2);
        EXPECT_EQ(inner.Call(count.Code(), round, &counter), nullptr);
    }
    EXPECT_EQ(outer.Call(fault.Code(), 3, nullptr), fault.Code() + 2);
    EXPECT_EQ(outer.Call(count.Code(), 4, &counter), nullptr);
    // Three counts came from the inner scopes and one from the outer.
    EXPECT_EQ(counter, 4);
}

// What the code below calls back: a scope of its own whose guarded call faults, then an unguarded
// fault, which only the call around the callback can catch.
struct CallbackFixture {
    const ExecutableBlock* fault = nullptr;
    const void* innerFault = nullptr;
    // Stays false when the second fault leaves the callback without coming back to it.
    bool returnedFromUnguardedFault = false;
};
// The generated code passes no argument to the callback, so the fixture is reached through this
// pointer. It must be set before the code runs.
CallbackFixture* Callback = nullptr;

void CallbackFromGeneratedCode() {
    GeneratedCodeScope inner;
    Callback->innerFault = inner.Call(Callback->fault->Code(), 0, nullptr);
    // This fault is taken by the call around the callback, which skips the rest of this function,
    // the destructor of inner included.
    qm::CallGeneratedCode(Callback->fault->Code(), 0, nullptr);
    Callback->returnedFromUnguardedFault = true;
}

// Overwrites the stack below the caller, where frames of finished calls lay.
__attribute__((noinline)) void ScribbleBelowTheStack() {
    // Volatile writes cannot be dropped as unused, and a separate frame, not inlined, puts the
    // array below the caller's.
    volatile std::uint8_t bytes[16384];
    for (auto& byte : bytes) byte = 0xA5;
}

std::vector<std::uint8_t> CodeCalling(void (*function)()) {
    // mov rax,function; sub rsp,40; call rax; add rsp,40; ret
    std::vector<std::uint8_t> bytes = {0x48, 0xB8};
    auto address = reinterpret_cast<std::uint64_t>(function);
    // Appends the address lowest byte first, as the eight-byte operand of mov rax.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    // On entry the return address has put the stack 8 bytes off a multiple of 16. Subtracting 40
    // makes that 48, so the called function gets the alignment it relies on.
    bytes.insert(bytes.end(), {0x48, 0x83, 0xEC, 0x28, 0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x28, 0xC3});
    return bytes;
}

TEST(CodeFaultGuardTest, FaultInsideWhatTheCodeCallsEndsTheGuardedCallAroundIt) {
    ExecutableBlock fault(NullRead);
    ExecutableBlock count(Count);
    ExecutableBlock caller(CodeCalling(&CallbackFromGeneratedCode));
    ExecutableBlock probe(qm::test::StateProbeCode());
    CallbackFixture fixture;
    fixture.fault = &fault;
    Callback = &fixture;
    ScopedFloatingPointState callerState;
    {
        GeneratedCodeScope outer;
        // The reported address lies in the block that faulted inside the callback, not in the
        // calling block that was guarded.
        EXPECT_EQ(outer.Call(caller.Code(), 0, nullptr), fault.Code() + 2);
        EXPECT_EQ(fixture.innerFault, fault.Code() + 2);
        EXPECT_FALSE(fixture.returnedFromUnguardedFault);
        // The scope left behind inside the callback is gone from the thread's guard, so what
        // overwrites its stack does not matter.
        ScribbleBelowTheStack();
        StateSeen seen{};
        EXPECT_EQ(outer.Call(probe.Code(), 1, &seen), nullptr);
        ExpectCleanStateForTheCode(seen, UnusualMxcsr);
        EXPECT_EQ(outer.Call(fault.Code(), 2, nullptr), fault.Code() + 2);
    }
    EXPECT_EQ(CurrentX87ControlWord(), UnusualX87ControlWord);
    EXPECT_EQ(CurrentMxcsr(), UnusualMxcsr);
    // After the outer scope has ended, a new one must work as if the callback's scope had never
    // been left open.
    alignas(16) std::int32_t counter = 0;
    GeneratedCodeScope next;
    EXPECT_EQ(next.Call(fault.Code(), 3, nullptr), fault.Code() + 2);
    EXPECT_EQ(next.Call(count.Code(), 4, &counter), nullptr);
    EXPECT_EQ(counter, 1);
    Callback = nullptr;
}

TEST(CodeFaultGuardTest, ScopesOnTwoThreadsAtOnceEachCatchTheirOwnFaults) {
    ExecutableBlock fault(NullRead);
    ExecutableBlock count(Count);
    ExecutableBlock probe(qm::test::StateProbeCode());
    constexpr int Rounds = 1000;
    // Holds both threads until the other is ready, so that their faults overlap in time.
    std::latch start(2);
    // Each thread counts into its own variable, which the test reads only after the join, so no
    // lock is needed.
    auto work = [&](std::uint32_t mxcsr, int& failures) {
        ScopedFloatingPointState caller(0x037F, mxcsr);
        start.arrive_and_wait();
        alignas(16) std::int32_t counter = 0;
        {
            GeneratedCodeScope scope;
            for (int i = 0; i < Rounds; ++i) {
                if (scope.Call(fault.Code(), i, nullptr) != fault.Code() + 2) ++failures;
                if (scope.Call(count.Code(), i, &counter) != nullptr) ++failures;
                StateSeen seen{};
                scope.Call(probe.Code(), i, &seen);
                if (seen.mxcsr != mxcsr || seen.controlWord != 0x027F || !seen.X87StackEmpty()) ++failures;
            }
        }
        // One count per round must have arrived, and the thread's own control words must be back
        // once the scope has ended.
        if (counter != Rounds || CurrentMxcsr() != mxcsr || CurrentX87ControlWord() != 0x037F) ++failures;
    };
    int failuresA = 0;
    int failuresB = 0;
    // The two threads round in different directions, 0x2000 down and 0x4000 up, and the second
    // also sets the two denormal bits 0x8040. State restored from the wrong thread would therefore
    // show.
    std::thread a(work, 0x1F80 | 0x2000, std::ref(failuresA));
    std::thread b(work, 0x1F80 | 0x4000 | 0x8040, std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
}

TEST(CodeFaultGuardTest, RunawayRecursionIsCaughtOnTheAlternateStack) {
    // The operand is -5, counted from the end of the five-byte call, so the target is offset 0
    // again. The stack grows by one return address per round until it runs out.
    ExecutableBlock recursion({0xE8, 0xFB, 0xFF, 0xFF, 0xFF});  // call itself
    ExecutableBlock count(Count);
    const void* fault = nullptr;
    alignas(16) std::int32_t counter = 0;
    // Uses up the stack of a thread of its own instead of the one the test runs on.
    std::thread worker([&] {
        GeneratedCodeScope scope;
        fault = scope.Call(recursion.Code(), 0, nullptr);
        scope.Call(count.Code(), 1, &counter);
    });
    worker.join();
    // The call instruction at offset 0 faults when its return address no longer fits on the stack.
    EXPECT_EQ(fault, recursion.Code());
    // The same scope could still run an ordinary block after the overflow.
    EXPECT_EQ(counter, 1);
}

// A trap resumes behind its instruction, so handing it on must still end the process.
TEST(CodeFaultGuardTest, FaultBetweenTheCallsOfAScopeGoesToThePreviousHandler) {
    ExecutableBlock count(Count);
    const std::pair<std::vector<std::uint8_t>, int> faults[] = {{NullRead, SIGSEGV}, {{0x90, 0xCC, 0xC3}, SIGTRAP}};
    for (const auto& [bytes, signal] : faults) {
        ExecutableBlock fault(bytes);
        // With the guard armed, the fault happens outside the scope's own calls; with it off, it
        // happens inside one. In neither case may the scope catch it.
        for (qm::FaultGuard guard : {qm::FaultGuard::Armed, qm::FaultGuard::Off}) {
            // The fault is meant to end the process, so it runs in a child.
            pid_t child = qm::test::StartChildProcess([&] {
                alignas(16) std::int32_t counter = 0;
                qm::CallGeneratedCodeGuarded(count.Code(), 0, &counter);  // the handlers are in place
                GeneratedCodeScope scope(guard);
                scope.Call(count.Code(), 0, &counter);
                if (guard == qm::FaultGuard::Armed)
                    qm::CallGeneratedCode(fault.Code(), 1, nullptr);
                else
                    scope.Call(fault.Code(), 1, nullptr);
                // Reached only if the fault was swallowed; the child then does not die by a signal
                // and the check below fails.
                return 0;
            });
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << signal;
            // The child must die by the signal of its own fault, SIGSEGV for the null read and
            // SIGTRAP for the breakpoint.
            EXPECT_EQ(WTERMSIG(status), signal);
        }
    }
}

}  // namespace
