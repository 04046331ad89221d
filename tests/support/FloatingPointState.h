#pragma once
// The x87 control word and MXCSR of the running thread, and a scope that gives the thread
// unusual ones for a test, so that a restore to a fixed default does not pass for a restore of
// the caller's state.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm::test {

inline std::uint16_t CurrentX87ControlWord() {
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

inline std::uint32_t CurrentMxcsr() {
    std::uint32_t value = 0;
    asm volatile("stmxcsr %0" : "=m"(value));
    return value;
}

// 64-bit precision rounding toward zero; flush-to-zero, denormals-are-zero and rounding up, all
// exceptions masked.
inline constexpr std::uint16_t UnusualX87ControlWord = 0x0F7F;
inline constexpr std::uint32_t UnusualMxcsr = 0xDFC0;

class ScopedFloatingPointState {
public:
    explicit ScopedFloatingPointState(std::uint16_t controlWord = UnusualX87ControlWord,
                                      std::uint32_t mxcsr = UnusualMxcsr)
        : m_controlWord(CurrentX87ControlWord()), m_mxcsr(CurrentMxcsr()) {
        asm volatile("fldcw %0\n\tldmxcsr %1" : : "m"(controlWord), "m"(mxcsr));
    }
    ~ScopedFloatingPointState() { asm volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(m_controlWord), "m"(m_mxcsr)); }
    ScopedFloatingPointState(const ScopedFloatingPointState&) = delete;
    ScopedFloatingPointState& operator=(const ScopedFloatingPointState&) = delete;

private:
    std::uint16_t m_controlWord;
    std::uint32_t m_mxcsr;
};

// What generated code finds when it starts: machine code that stores its x87 control word, MXCSR,
// status word and tag word, and adds 1 + 1 on the x87 stack, into a StateSeen at rdx.
struct alignas(16) StateSeen {
    std::uint16_t controlWord;
    std::uint16_t unused1;
    std::uint32_t mxcsr;
    std::uint16_t statusWord;
    std::uint8_t unused2[6];
    std::uint16_t environment[14];  // the tag word is environment[4]
    std::uint8_t unused3[4];
    float onePlusOne;

    std::uint16_t TagWord() const { return environment[4]; }
    bool X87StackEmpty() const { return TagWord() == 0xFFFF; }
    bool X87ExceptionFlagsClear() const { return (statusWord & 0x00FF) == 0; }
};

static_assert(offsetof(StateSeen, statusWord) == 8 && offsetof(StateSeen, environment) == 16 &&
              offsetof(StateSeen, onePlusOne) == 48);

// fnstcw [rdx]; stmxcsr [rdx+4]; fnstsw [rdx+8]; fnstenv [rdx+16]; fld1; fld1; faddp;
// fstp dword [rdx+48]; ret
inline std::vector<std::uint8_t> StateProbeCode() {
    return {0xD9, 0x3A, 0x0F, 0xAE, 0x5A, 0x04, 0xDD, 0x7A, 0x08, 0xD9, 0x72, 0x10,
            0xD9, 0xE8, 0xD9, 0xE8, 0xDE, 0xC1, 0xD9, 0x5A, 0x30, 0xC3};
}

}  // namespace qm::test
