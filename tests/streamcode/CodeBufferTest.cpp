#include "streamcode/CodeBuffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>

#include "core/CPreferences.h"

namespace {

// Puts the limit back to "not set" and the preference back to what it was.
class CodeBuffer : public ::testing::Test {
protected:
    void SetUp() override { SetHeaderCodeBufferSize(-1); }
    void TearDown() override {
        GetPreferences().m_lastMaxCodeSize = m_savedPreference;
        SetHeaderCodeBufferSize(-1);
    }

    const std::int32_t m_savedPreference = GetPreferences().m_lastMaxCodeSize;
};

TEST_F(CodeBuffer, TheLimitComesFromThePreferenceOnceAndFromTheHeaderAfterwards) {
    // The tests' own empty registry leaves the preference at its default.
    EXPECT_EQ(GetCodeBufferSize(), 500000);

    SetHeaderCodeBufferSize(-1);
    GetPreferences().m_lastMaxCodeSize = 123456;
    EXPECT_EQ(GetCodeBufferSize(), 123456);
    // Once taken, later changes of the preference do not count.
    GetPreferences().m_lastMaxCodeSize = 7;
    EXPECT_EQ(GetCodeBufferSize(), 123456);

    SetHeaderCodeBufferSize(200000);
    EXPECT_EQ(GetCodeBufferSize(), 200000);
    // A negative header value hands the decision back to the preference.
    SetHeaderCodeBufferSize(-5);
    EXPECT_EQ(GetCodeBufferSize(), 7);
}

TEST_F(CodeBuffer, ANewBufferIsZeroFilledAndPageAligned) {
    BYTE* bytes = nullptr;
    std::int32_t size = 0;
    ResizeExecutableBuffer(&bytes, &size, 32);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)), 0u);
    FreeExecutableBuffer(&bytes, &size);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(CodeBuffer, ResizingKeepsTheBytesThatStillFit) {
    struct Case {
        std::int32_t from;
        std::int32_t to;
    };
    for (Case c : {Case{16, 64}, Case{64, 10}, Case{5000, 9000}, Case{9000, 4096}, Case{16, 0}}) {
        BYTE* bytes = nullptr;
        std::int32_t size = 0;
        ResizeExecutableBuffer(&bytes, &size, c.from);
        std::iota(bytes, bytes + c.from, BYTE{1});
        ResizeExecutableBuffer(&bytes, &size, c.to);
        ASSERT_EQ(size, c.to);
        const std::int32_t kept = std::min(c.from, c.to);
        for (std::int32_t i = 0; i < kept; ++i) ASSERT_EQ(bytes[i], static_cast<BYTE>(i + 1)) << c.from << "->" << c.to;
        for (std::int32_t i = kept; i < c.to; ++i) ASSERT_EQ(bytes[i], 0) << c.from << "->" << c.to;
        FreeExecutableBuffer(&bytes, &size);
    }
}

TEST_F(CodeBuffer, BadCallsChangeNothing) {
    std::int32_t size = 99;
    ResizeExecutableBuffer(nullptr, &size, 32);
    EXPECT_EQ(size, 99);

    BYTE* bytes = nullptr;
    size = 0;
    ResizeExecutableBuffer(&bytes, &size, 16);
    BYTE* const before = bytes;
    bytes[0] = 0xAB;
    EXPECT_THROW(ResizeExecutableBuffer(&bytes, &size, -1), std::bad_alloc);
    EXPECT_EQ(bytes, before);
    EXPECT_EQ(size, 16);
    EXPECT_EQ(bytes[0], 0xAB);
    FreeExecutableBuffer(&bytes, &size);
}

TEST_F(CodeBuffer, TheResizedBufferRunsCode) {
    BYTE* bytes = nullptr;
    std::int32_t size = 0;
    ResizeExecutableBuffer(&bytes, &size, 1);
    bytes[0] = 0xC3;  // ret
    reinterpret_cast<void (*)()>(bytes)();

    // mov eax, 42; ret: the value comes back in eax in every calling convention.
    const BYTE code[] = {0xB8, 0x2A, 0x00, 0x00, 0x00, 0xC3};
    ResizeExecutableBuffer(&bytes, &size, 16);
    std::memcpy(bytes, code, sizeof code);
    EXPECT_EQ(reinterpret_cast<int (*)()>(bytes)(), 42);
    // Moved into a larger buffer, the code still runs.
    ResizeExecutableBuffer(&bytes, &size, 100000);
    EXPECT_EQ(reinterpret_cast<int (*)()>(bytes)(), 42);
    FreeExecutableBuffer(&bytes, &size);
}

}  // namespace
