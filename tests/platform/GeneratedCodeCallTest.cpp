#include "platform/GeneratedCodeCall.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/platform/ExecutableBlock.h"

using qm::CallGeneratedCode;
using qm::test::ExecutableBlock;

namespace {

std::uint16_t CurrentX87ControlWord() {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

std::uint32_t CurrentMxcsr() {
    std::uint32_t value = 0;
    asm volatile("stmxcsr %0" : "=m"(value));
    return value;
}

TEST(GeneratedCodeCallTest, PassesCounterInEcxAndDataAreaInRdx) {
    // mov [rdx],ecx; mov [rdx+8],rdx; ret
    ExecutableBlock block({0x89, 0x0A, 0x48, 0x89, 0x52, 0x08, 0xC3});
    alignas(16) std::uint64_t data[2] = {0, 0};
    CallGeneratedCode(block.Code(), -5, data);
    EXPECT_EQ(static_cast<std::uint32_t>(data[0]), 0xFFFFFFFBu);
    EXPECT_EQ(data[1], reinterpret_cast<std::uint64_t>(data));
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

}  // namespace
