/*
 * Tests the machine code snippets that frame, probe and convert stream values. The first tests
 * fetch snippets by kind and compare their bytes, their sharing in the cache and the errors of the
 * conversion pickers. The GlueExecutionTest cases run the code: Frame joins units between snippets
 * 0 and 1, Run calls the block on a zeroed data area, and the results are read back by byte
 * offset. Input values and probe settings must be in the area before Run.
 */
#include "streamcode/GlueSnippets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/GeneratedCodeCall.h"
#include "streamcode/GlueSnippetCache.h"
#include "tests/platform/ExecutableBlock.h"
#include "tests/support/AsmBytes.h"

using qm::test::ExecutableBlock;
using qm::test::StageHex;

namespace {

TEST(GlueSnippetsTest, FrameSnippetsHaveTheirBytesInBufferOne) {
    struct Case {
        int kind;
        const char* hex;
    };
    const Case cases[] = {
        {0, "55 48 8B EA 0F 29 B5 70 10 00 00 0F 29 BD 80 10 00 00"},
        {1, "0F 28 BD 80 10 00 00 0F 28 B5 70 10 00 00 5D C3"},
        {2, "51 8B 85 30 10 00 00 2B C8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const CompiledCodeUnit* unit = GetGlueSnippet(c.kind);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(StageHex(*unit, 1), c.hex);
        // For these kinds buffer 1 carries all the code, so Append loses nothing by copying that
        // buffer alone.
        for (int buffer : {0, 2, 3}) EXPECT_EQ(unit->GetStageLength(buffer), 0);
    }
}

TEST(GlueSnippetsTest, KindsWithoutSnippetGiveNothingAndLeaveTheCacheAlone) {
    GetGlueSnippet(0);
    std::size_t before = GetGlueSnippetCache().GetCount();
    std::uint8_t destination[16] = {};
    for (int kind : {4, 9, 19, 29, 33, -1}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetGlueSnippet(kind), nullptr);
        EXPECT_EQ(CloneGlueSnippet(kind), nullptr);
        EXPECT_EQ(CopyGlueSnippet(kind, destination, 1), 0);
    }
    EXPECT_EQ(GetGlueSnippetCache().GetCount(), before);
}

TEST(GlueSnippetsTest, CachedUnitIsSharedAndClonesAreSeparate) {
    EXPECT_EQ(GetGlueSnippet(0), GetGlueSnippet(0));
    std::unique_ptr<CompiledCodeUnit> first = CloneGlueSnippet(0), second = CloneGlueSnippet(0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), GetGlueSnippet(0));
    EXPECT_EQ(StageHex(*first, 1), StageHex(*GetGlueSnippet(0), 1));
    // The cache finds units by text, so kinds with the same text share one unit, as 10 and 18 do,
    // while 10 and 30 stay apart.
    EXPECT_EQ(GetGlueSnippet(10), GetGlueSnippet(18));
    EXPECT_EQ(GetGlueSnippet(30), GetGlueSnippet(32));
    EXPECT_NE(GetGlueSnippet(10), GetGlueSnippet(30));
}

TEST(GlueSnippetsTest, EveryConversionKindAssembles) {
    for (int kind = 10; kind <= 32; ++kind) {
        // These two kinds have no snippet and give null, which leaves 21 of the 23 kinds to check.
        if (kind == 19 || kind == 29) continue;
        SCOPED_TRACE(kind);
        const CompiledCodeUnit* unit = GetGlueSnippet(kind);
        ASSERT_NE(unit, nullptr);
        EXPECT_FALSE(unit->IsFailed());
        EXPECT_GT(unit->GetStageLength(1), 0);
    }
    EXPECT_FALSE(GetGlueSnippet(3)->IsFailed());
}

TEST(GlueSnippetsTest, StreamValueKindsFollowTheConnectorTypes) {
    EXPECT_EQ(GetStreamValueKind(39), StreamValueFloat);
    EXPECT_EQ(GetStreamValueKind(6), StreamValueFloat);
    for (int type : {45, 46, 47, 48}) EXPECT_EQ(GetStreamValueKind(type), StreamValueDouble) << type;
    for (int type : {25, 31, 44}) EXPECT_EQ(GetStreamValueKind(type), StreamValueBoolean) << type;
}

TEST(GlueSnippetsTest, ConversionPickersBindIoAndTmpOnlyAcrossKinds) {
    std::unique_ptr<CompiledCodeUnit> load = GetConversionLoadCode(45, 39, 0x4000, 0x5000);
    ASSERT_NE(load->FindVariable("io"), nullptr);
    ASSERT_NE(load->FindVariable("tmp"), nullptr);
    // Two hex characters are one byte: the code starts like snippet 13, but the whole differs once
    // io is bound to 0x4000 and tmp to 0x5000.
    EXPECT_EQ(StageHex(*load, 1).substr(0, 2), StageHex(*GetGlueSnippet(13), 1).substr(0, 2));
    EXPECT_NE(StageHex(*load, 1), StageHex(*GetGlueSnippet(13), 1));
    try {
        // A load from double to float needs a tmp area, and -1 says there is none, so the picker
        // throws instead of returning code.
        GetConversionLoadCode(45, 39, 0x4000, -1);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unexpected stream type difference");
    }
    try {
        GetConversionMergeCode(44, 39, 0x4000, -1);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unexpected stream type difference");
    }
    // Types 39 and 6 are both float, so no conversion and no tmp area is needed and -1 is
    // accepted. The last four bytes are the address 0x4000, low byte first.
    std::unique_ptr<CompiledCodeUnit> same = GetConversionLoadCode(39, 6, 0x4000, -1);
    EXPECT_EQ(StageHex(*same, 1), "0F 28 85 00 40 00 00");
    EXPECT_NE(GetConversionStoreCode(45, 0x4000), nullptr);
}

// A data area as the linker lays it out, with room for values behind the probe's ring.
class GlueExecutionTest : public ::testing::Test {
protected:
    // 0x3140 is 12608, where the linker tests expect allocation to start.
    static constexpr std::int32_t ValueOffset = 0x3140;
    static constexpr std::size_t AreaSize = 0x4000;

    void SetUp() override {
        // aligned_alloc wants a size that is a multiple of the alignment; 0x4000 is 256 times 64.
        // The memory comes uninitialised and is zeroed so that settings a test leaves alone, such
        // as kDataProbeIsDouble, read 0.
        m_area = static_cast<std::uint8_t*>(std::aligned_alloc(64, AreaSize));
        std::memset(m_area, 0, AreaSize);
    }
    void TearDown() override { std::free(m_area); }

    // The offset counts bytes whatever T is, so lane 1 of a float value lies at offset + 4 and of
    // a double value at offset + 8. The caller keeps it within AreaSize.
    template <typename T>
    T& At(std::int32_t offset) {
        return *reinterpret_cast<T*>(m_area + offset);
    }

    // Units are laid end to end, so control falls from one into the next.
    static void Append(std::vector<std::uint8_t>& code, const CompiledCodeUnit& unit) {
        const std::uint8_t* bytes = unit.GetStageData(1);
        code.insert(code.end(), bytes, bytes + unit.GetStageLength(1));
    }

    // Prologue, the given units, epilogue.
    std::unique_ptr<ExecutableBlock> Frame(const std::vector<const CompiledCodeUnit*>& units) {
        std::vector<std::uint8_t> code;
        Append(code, *GetGlueSnippet(0));
        for (const CompiledCodeUnit* unit : units) Append(code, *unit);
        Append(code, *GetGlueSnippet(1));
        return std::make_unique<ExecutableBlock>(code);
    }
    void Run(const ExecutableBlock& block, std::int32_t counter = 0) { qm::CallGeneratedCode(block.Code(), counter, m_area); }

    std::uint8_t* m_area = nullptr;
};

TEST_F(GlueExecutionTest, FloatProbeStartsAfterRestartAndWrapsItsRing) {
    std::unique_ptr<ExecutableBlock> block = Frame({GetGlueSnippet(3)});
    const float value[4] = {1, 2, 3, 4};
    std::memcpy(&At<float>(ValueOffset), value, 16);
    At<std::int32_t>(kDataProbeOffset) = ValueOffset;
    // An index of -1 asks for a restart: the next run takes its value as minimum, maximum and ring
    // entry 0, and the index becomes 0.
    At<std::int32_t>(kDataProbeIndex) = -1;
    Run(*block);
    EXPECT_EQ(At<std::int32_t>(kDataProbeIndex), 0);
    EXPECT_EQ(std::memcmp(&At<float>(kDataProbeMinimum), value, 16), 0);
    EXPECT_EQ(std::memcmp(&At<float>(kDataProbeMaximum), value, 16), 0);
    EXPECT_EQ(std::memcmp(&At<float>(kDataProbeRing), value, 16), 0);

    // The second value is -7, 9, 3, 4. Lane 0 lowers its minimum to -7 and keeps maximum 1, lane 1
    // raises its maximum to 9, and the value goes to ring entry 1, 16 bytes on.
    At<float>(ValueOffset) = -7;
    At<float>(ValueOffset + 4) = 9;
    Run(*block);
    EXPECT_EQ(At<std::int32_t>(kDataProbeIndex), 1);
    EXPECT_EQ(At<float>(kDataProbeMinimum), -7);
    EXPECT_EQ(At<float>(kDataProbeMaximum), 1);
    EXPECT_EQ(At<float>(kDataProbeMaximum + 4), 9);
    EXPECT_EQ(At<float>(kDataProbeRing + 16), -7);
    // The index stands at 1, so 255 more runs bring it to 256, which wraps to 0.
    for (int i = 0; i < 255; ++i) Run(*block);
    EXPECT_EQ(At<std::int32_t>(kDataProbeIndex), 0);
}

TEST_F(GlueExecutionTest, DoubleProbeWrites32ByteRingEntries) {
    std::unique_ptr<ExecutableBlock> block = Frame({GetGlueSnippet(3)});
    At<std::int32_t>(kDataProbeOffset) = ValueOffset;
    At<std::int32_t>(kDataProbeIsDouble) = 1;
    At<std::int32_t>(kDataProbeIndex) = -1;
    for (int i = 0; i < 3; ++i) {
        // Run i sees 10 * i + lane, so lane 3 gets 3, 13 and 23; its minimum and maximum lie 24
        // bytes into their fields.
        for (int lane = 0; lane < 4; ++lane) At<double>(ValueOffset + 8 * lane) = 10 * i + lane;
        Run(*block);
    }
    EXPECT_EQ(At<std::int32_t>(kDataProbeIndex), 2);
    for (int i = 0; i < 3; ++i)
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(At<double>(kDataProbeRing + 32 * i + 8 * lane), 10 * i + lane) << i << "," << lane;
    EXPECT_EQ(At<double>(kDataProbeMinimum + 24), 3);
    EXPECT_EQ(At<double>(kDataProbeMaximum + 24), 23);
}

TEST_F(GlueExecutionTest, BooleanToDoubleGivesOnePerTrueLane) {
    constexpr std::int32_t Boolean = 0x3200, Doubles = 0x3240, Tmp = 0x3280, Result = 0x32C0;
    const std::uint32_t mask[4] = {0xFFFFFFFF, 0, 0, 0xFFFFFFFF};
    std::memcpy(&At<std::uint32_t>(Boolean), mask, 16);
    const double base[4] = {0.5, 1.5, 2.5, 3.5};
    std::memcpy(&At<double>(Doubles), base, 32);

    std::unique_ptr<CompiledCodeUnit> load = GetConversionLoadCode(44, 45, Boolean, Tmp);
    std::unique_ptr<CompiledCodeUnit> store = GetConversionStoreCode(45, Result);
    Run(*Frame({load.get(), store.get()}));
    const double loaded[4] = {1, 0, 0, 1};
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(At<double>(Result + 8 * lane), loaded[lane]) << lane;

    std::unique_ptr<CompiledCodeUnit> first = GetConversionLoadCode(45, 45, Doubles, Tmp);
    std::unique_ptr<CompiledCodeUnit> merge = GetConversionMergeCode(44, 45, Boolean, Tmp);
    // The merge adds to what the first load left: lanes 0 and 3 are true and gain 1, so 0.5
    // becomes 1.5 and 3.5 becomes 4.5, while 1.5 and 2.5 stay.
    Run(*Frame({first.get(), merge.get(), store.get()}));
    const double merged[4] = {1.5, 1.5, 2.5, 4.5};
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(At<double>(Result + 8 * lane), merged[lane]) << lane;
}

TEST_F(GlueExecutionTest, FloatAndDoubleConvertLaneByLane) {
    constexpr std::int32_t Floats = 0x3200, Tmp = 0x3240, Result = 0x3280, Back = 0x32C0;
    // Each value is exact in float and in double, so the round trip can be compared for equality.
    const float value[4] = {1.25f, -2, 0, 1e6f};
    std::memcpy(&At<float>(Floats), value, 16);
    std::unique_ptr<CompiledCodeUnit> widen = GetConversionLoadCode(39, 45, Floats, Tmp);
    std::unique_ptr<CompiledCodeUnit> storeDouble = GetConversionStoreCode(45, Result);
    std::unique_ptr<CompiledCodeUnit> narrow = GetConversionLoadCode(45, 39, Result, Tmp);
    std::unique_ptr<CompiledCodeUnit> storeFloat = GetConversionStoreCode(39, Back);
    // The narrowing load reads Result, so the double store has to run before it.
    Run(*Frame({widen.get(), storeDouble.get(), narrow.get(), storeFloat.get()}));
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(At<double>(Result + 8 * lane), value[lane]) << lane;
        EXPECT_EQ(At<float>(Back + 4 * lane), value[lane]) << lane;
    }
}

}  // namespace
