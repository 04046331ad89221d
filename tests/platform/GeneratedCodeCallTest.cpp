#include "platform/GeneratedCodeCall.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/platform/ExecutableBlock.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FloatingPointState.h"

using qm::CallGeneratedCode;
using qm::GeneratedCodeScope;
using qm::test::CurrentMxcsr;
using qm::test::CurrentX87ControlWord;
using qm::test::ExecutableBlock;
using qm::test::ScopedFloatingPointState;
using qm::test::StateSeen;

namespace {

TEST(GeneratedCodeCallTest, PassesCounterInEcxAndDataAreaInRdx) {
    // mov [rdx],ecx; mov [rdx+8],rdx; ret
    ExecutableBlock block({0x89, 0x0A, 0x48, 0x89, 0x52, 0x08, 0xC3});
    alignas(16) std::uint64_t data[2] = {0, 0};
    CallGeneratedCode(block.Code(), -5, data);
    EXPECT_EQ(static_cast<std::uint32_t>(data[0]), 0xFFFFFFFBu);
    EXPECT_EQ(data[1], reinterpret_cast<std::uint64_t>(data));
}

// The caller's string instructions count upwards again, whatever direction the code left set.
TEST(GeneratedCodeCallTest, CallerFindsTheDirectionFlagClearAfterCodeThatSetIt) {
    constexpr std::uint64_t DirectionFlag = 0x400;
    ExecutableBlock block({0xFD, 0xC3});  // std; ret
    std::uint64_t flags = 0;
    CallGeneratedCode(block.Code(), 0, nullptr);
    flags |= __builtin_ia32_readeflags_u64();
    asm volatile("cld");
    {
        GeneratedCodeScope scope;
        scope.Call(block.Code(), 0, nullptr);
        flags |= __builtin_ia32_readeflags_u64();
        asm volatile("cld");
    }
    EXPECT_EQ(flags & DirectionFlag, 0u);
}

TEST(GeneratedCodeCallTest, CodeRunsWith53BitX87PrecisionAndCallerKeepsItsOwnState) {
    // fnstcw [rdx]; fldcw [rdx+2]; ldmxcsr [rdx+4]; fld1; fld1; ret  (leaves the x87 stack dirty)
    ExecutableBlock block({0xD9, 0x3A, 0xD9, 0x6A, 0x02, 0x0F, 0xAE, 0x52, 0x04, 0xD9, 0xE8, 0xD9, 0xE8, 0xC3});
    alignas(16) std::uint16_t data[4] = {0, 0x0C7F, 0x7F80 | 0x6000, 0};
    std::uint16_t wordBefore = CurrentX87ControlWord();
    std::uint32_t mxcsrBefore = CurrentMxcsr();
    CallGeneratedCode(block.Code(), 0, data);
    EXPECT_EQ(data[0], 0x027F);
    EXPECT_EQ(CurrentX87ControlWord(), wordBefore);
    EXPECT_EQ(CurrentMxcsr(), mxcsrBefore);
    // A clean x87 stack: long double arithmetic of the caller still works.
    volatile long double a = 1.5L;
    EXPECT_EQ(a * 2, 3.0L);
}

std::uint64_t RunWithManyLiveValues(const ExecutableBlock& block) {
    // Values live across the calls sit in the registers the code overwrites.
    std::uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    alignas(16) std::uint64_t data[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
        CallGeneratedCode(block.Code(), i, data);
        a = a * 3 + 1;
        b = b * 5 + a;
        c = c * 7 + b;
        d = d * 11 + c;
        e = e * 13 + d;
        f = f * 17 + e;
    }
    return a ^ (b << 1) ^ (c << 2) ^ (d << 3) ^ (e << 4) ^ (f << 5);
}

TEST(GeneratedCodeCallTest, CodeThatWritesNonVolatileRegistersDoesNotCorruptTheCaller) {
    // mov rbx/rsi/rdi/r12/r13/r14/r15,-1; pcmpeqd xmm6,xmm6; pcmpeqd xmm15,xmm15; ret
    ExecutableBlock clobber({0x48, 0xC7, 0xC3, 0xFF, 0xFF, 0xFF, 0xFF, 0x48, 0xC7, 0xC6, 0xFF, 0xFF, 0xFF, 0xFF,
                             0x48, 0xC7, 0xC7, 0xFF, 0xFF, 0xFF, 0xFF, 0x49, 0xC7, 0xC4, 0xFF, 0xFF, 0xFF, 0xFF,
                             0x49, 0xC7, 0xC5, 0xFF, 0xFF, 0xFF, 0xFF, 0x49, 0xC7, 0xC6, 0xFF, 0xFF, 0xFF, 0xFF,
                             0x49, 0xC7, 0xC7, 0xFF, 0xFF, 0xFF, 0xFF, 0x66, 0x0F, 0x76, 0xF6, 0x66, 0x45, 0x0F,
                             0x76, 0xFF, 0xC3});
    ExecutableBlock nothing({0xC3});
    EXPECT_EQ(RunWithManyLiveValues(clobber), RunWithManyLiveValues(nothing));
}

TEST(GeneratedCodeCallTest, ScopeRunsEveryCallAt53BitPrecisionOnTheCallersMxcsr) {
    ScopedFloatingPointState caller;
    ExecutableBlock probe(qm::test::StateProbeCode());
    for (qm::FaultGuard guard : {qm::FaultGuard::Armed, qm::FaultGuard::Off}) {
        GeneratedCodeScope scope(guard);
        for (int i = 0; i < 3; ++i) {
            StateSeen seen{};
            EXPECT_EQ(scope.Call(probe.Code(), i, &seen), nullptr);
            EXPECT_EQ(seen.controlWord, 0x027F);
            EXPECT_EQ(seen.mxcsr, qm::test::UnusualMxcsr);
            EXPECT_TRUE(seen.X87StackEmpty());
            EXPECT_EQ(seen.onePlusOne, 2.0f);
        }
    }
}

TEST(GeneratedCodeCallTest, EveryCallInAScopeStartsOnAnEmptyX87Stack) {
    // fld1; fld1; faddp; fstp dword [rdx]; fld1; fld1; ret  (two values left behind each time, so
    // the fifth call would overflow the stack and store a NaN)
    ExecutableBlock leaky({0xD9, 0xE8, 0xD9, 0xE8, 0xDE, 0xC1, 0xD9, 0x1A, 0xD9, 0xE8, 0xD9, 0xE8, 0xC3});
    GeneratedCodeScope scope;
    for (int i = 0; i < 12; ++i) {
        alignas(16) float sum = 0;
        scope.Call(leaky.Code(), i, &sum);
        ASSERT_EQ(sum, 2.0f) << "call " << i;
    }
}

TEST(GeneratedCodeCallTest, CallerGetsItsControlWordAndMxcsrBackWhateverTheScopesCodeSet) {
    // ldmxcsr [rdx]; fldcw [rdx+4]; fld1; fld1; ret
    ExecutableBlock changer({0x0F, 0xAE, 0x12, 0xD9, 0x6A, 0x04, 0xD9, 0xE8, 0xD9, 0xE8, 0xC3});
    alignas(16) std::uint32_t states[2] = {0x7F80, 0x0C7F};
    ScopedFloatingPointState caller;
    {
        GeneratedCodeScope scope;
        scope.Call(changer.Code(), 0, states);
    }
    EXPECT_EQ(CurrentX87ControlWord(), qm::test::UnusualX87ControlWord);
    EXPECT_EQ(CurrentMxcsr(), qm::test::UnusualMxcsr);
    volatile long double a = 1.5L;
    EXPECT_EQ(a * 2, 3.0L);
}

// The MXCSR is loaded back only where it changed: its status flags alone count as a change, and
// code that changes nothing leaves the caller's own flags as they were.
TEST(GeneratedCodeCallTest, CallerFindsItsMxcsrAfterCodeThatRaisedFlagsChangedControlOrNothing) {
    // xorps xmm1,xmm1; movss xmm0,[rdx]; divss xmm0,xmm1; ret  (raises divide-by-zero, masked)
    ExecutableBlock divides({0x0F, 0x57, 0xC9, 0xF3, 0x0F, 0x10, 0x02, 0xF3, 0x0F, 0x5E, 0xC1, 0xC3});
    // ldmxcsr [rdx]; ret
    ExecutableBlock loads({0x0F, 0xAE, 0x12, 0xC3});
    ExecutableBlock returns({0xC3});
    constexpr std::uint32_t DivideByZeroFlag = 0x4;
    const struct {
        const char* what;
        const ExecutableBlock* code;
        std::uint32_t caller;
    } cases[] = {
        {"flags raised, caller's clear", &divides, qm::test::UnusualMxcsr},
        {"flags raised, caller's set already", &divides, qm::test::UnusualMxcsr | DivideByZeroFlag},
        {"control changed", &loads, qm::test::UnusualMxcsr},
        {"nothing changed, caller's flags set", &returns, qm::test::UnusualMxcsr | 0x3F},
    };
    for (const auto& c : cases) {
        alignas(16) std::uint32_t data[4] = {0x1F80, 0, 0, 0};
        float one = 1.0f;
        std::memcpy(&data[0], &one, sizeof one);
        if (c.code == &loads) data[0] = 0x7F80;
        ScopedFloatingPointState caller(qm::test::UnusualX87ControlWord, c.caller);
        CallGeneratedCode(c.code->Code(), 0, data);
        const std::uint32_t afterSingle = CurrentMxcsr();
        {
            GeneratedCodeScope scope;
            scope.Call(c.code->Code(), 0, data);
        }
        EXPECT_EQ(afterSingle, c.caller) << c.what;
        EXPECT_EQ(CurrentMxcsr(), c.caller) << c.what;
    }
}

// A single call switches the state inside the trampoline and takes the convention's default word
// back by a path of its own: every caller's words come back, whatever the code did.
TEST(GeneratedCodeCallTest, SingleCallsGiveEveryCallerItsOwnWordsBackWhateverTheCodeDid) {
    ExecutableBlock probe(qm::test::StateProbeCode());
    // ldmxcsr [rdx]; fldcw [rdx+4]; fld1; fld1; ret
    ExecutableBlock changer({0x0F, 0xAE, 0x12, 0xD9, 0x6A, 0x04, 0xD9, 0xE8, 0xD9, 0xE8, 0xC3});
    // fld1; fchs; fsqrt; fstp st(0); ret  (an invalid operation, masked while the code runs)
    ExecutableBlock invalid({0xD9, 0xE8, 0xD9, 0xE0, 0xD9, 0xFA, 0xDD, 0xD8, 0xC3});
    const struct {
        const char* what;
        std::uint16_t controlWord;
        std::uint32_t mxcsr;
    } callers[] = {
        {"the convention's defaults", 0x037F, 0x1F80},
        {"unusual words", qm::test::UnusualX87ControlWord, qm::test::UnusualMxcsr},
        {"a word that unmasks invalid operations", 0x037E, 0x1F80},
        {"the code's own word already", 0x027F, qm::test::UnusualMxcsr},
    };
    for (const auto& c : callers) {
        for (bool guarded : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (guarded ? ", guarded" : ", unguarded"));
            const auto call = [guarded](const ExecutableBlock& block, void* data) {
                if (guarded) {
                    EXPECT_EQ(qm::CallGeneratedCodeGuarded(block.Code(), 0, data), nullptr);
                } else {
                    CallGeneratedCode(block.Code(), 0, data);
                }
            };
            ScopedFloatingPointState caller(c.controlWord, c.mxcsr);
            StateSeen seen{};
            call(probe, &seen);
            EXPECT_EQ(seen.controlWord, 0x027F);
            EXPECT_EQ(seen.mxcsr, c.mxcsr);
            EXPECT_TRUE(seen.X87StackEmpty());
            EXPECT_EQ(CurrentX87ControlWord(), c.controlWord);
            EXPECT_EQ(CurrentMxcsr(), c.mxcsr);
            alignas(16) std::uint32_t states[2] = {0x7F80, 0x0C7F};
            call(changer, states);
            EXPECT_EQ(CurrentX87ControlWord(), c.controlWord);
            EXPECT_EQ(CurrentMxcsr(), c.mxcsr);
            call(invalid, nullptr);
            EXPECT_EQ(CurrentX87ControlWord(), c.controlWord);
            std::uint16_t status = 0;
            asm volatile("fnstsw %0" : "=a"(status));
            if ((c.controlWord & 0x3F) != 0x3F) {
                EXPECT_EQ(status & 0x3F, 0) << "nothing pending for the caller";
            }
            volatile long double a = 1.5L;
            EXPECT_EQ(a * 2, 3.0L);
        }
    }
}

TEST(GeneratedCodeCallTest, NestedScopesEachGiveTheirCallerItsOwnStateBack) {
    ExecutableBlock probe(qm::test::StateProbeCode());
    ScopedFloatingPointState caller;
    {
        GeneratedCodeScope outer;
        {
            GeneratedCodeScope inner(qm::FaultGuard::Off);
            StateSeen seen{};
            inner.Call(probe.Code(), 0, &seen);
            EXPECT_EQ(seen.controlWord, 0x027F);
            EXPECT_EQ(seen.mxcsr, qm::test::UnusualMxcsr);
        }
        // The inner scope's caller is the outer scope, whose code runs at 53-bit precision.
        EXPECT_EQ(CurrentX87ControlWord(), 0x027F);
        StateSeen seen{};
        outer.Call(probe.Code(), 1, &seen);
        EXPECT_EQ(seen.controlWord, 0x027F);
        EXPECT_EQ(seen.mxcsr, qm::test::UnusualMxcsr);
    }
    EXPECT_EQ(CurrentX87ControlWord(), qm::test::UnusualX87ControlWord);
    EXPECT_EQ(CurrentMxcsr(), qm::test::UnusualMxcsr);
}

TEST(GeneratedCodeCallTest, CallerWhoseControlWordUnmasksAnExceptionFindsNonePendingFromTheCode) {
    // fld1; fchs; fsqrt; fstp st(0); ret  (an invalid operation, masked while the code runs)
    ExecutableBlock invalid({0xD9, 0xE8, 0xD9, 0xE0, 0xD9, 0xFA, 0xDD, 0xD8, 0xC3});
    int exitCode = qm::test::RunInChildProcess([&] {
        ScopedFloatingPointState caller(0x037E, 0x1F80);
        qm::CallGeneratedCode(invalid.Code(), 0, nullptr);
        {
            GeneratedCodeScope scope;
            scope.Call(invalid.Code(), 0, nullptr);
        }
        asm volatile("fwait");  // would raise the invalid operation if it were pending
        std::uint16_t status = 0;
        asm volatile("fnstsw %0" : "=a"(status));
        return (status & 0x3F) == 0 ? 0 : 1;
    });
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
