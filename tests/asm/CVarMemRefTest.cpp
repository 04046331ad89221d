/*
 * Checks the two variables that write a description of memory instead of values: one gives the
 * address, size, channel count and frame limit of a single Mem, the other a count and pointers to
 * tables with one entry per Mem. MemRefFixture links a scripted source to a target input, a test
 * points the source at its data and attaches the input, and Written runs WriteData and copies the
 * block out. The source is asked again at each write, so changing it between two writes changes
 * the next block.
 */
#include "asm/CVarMemRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "asm/CVarMemArrayRef.h"
#include "asm/MemData.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/ScriptedComponent.h"
#include "core/CSynth.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

// Hands out whatever the test has set, by borrowed pointer; null stands for a source that has
// nothing to give.
class MemSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    MemData* mem = nullptr;
    MemArray* memArray = nullptr;
    MemData* R2L_GetMem(TriggerId, WORD) override { return mem; }
    std::vector<MemData*>* R2L_GetMemArray(TriggerId, WORD) override { return memArray; }
};

// The components are declared after the synth and module they are built from, so they are also
// destroyed before them.
struct MemRefFixture : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    MemSource source{&synth, &module};
    ScriptedComponent target{&synth, &module};

    // Each call adds another connector pair but links and returns index 0, so it is meant to be
    // called once per test.
    CConnectorIn& Input(ConnectorTypeId type) {
        source.AddOutput(type);
        target.AddInput(type);
        ConnectComponents(module, source.Out(0), target.In(0));
        return target.In(0);
    }
};

// Sets the variable's data offset to 16 as a side effect. The nonzero fill makes a field that
// WriteData skips show up in the returned copy, and Block must be trivially copyable for the
// memcpy.
template <typename Block>
Block Written(CVar& variable, std::uint8_t fill = 0x77) {
    std::vector<std::uint8_t> area(16 + sizeof(Block), fill);
    variable.SetDataOffset(16);
    std::uint8_t* base = area.data();
    variable.WriteData(0, base);
    Block block;
    std::memcpy(&block, area.data() + 16, sizeof(Block));
    return block;
}

TEST_F(MemRefFixture, MemBlockGivesAddressSizesChannelsAndLimit) {
    std::vector<float> samples(1000);
    MemData mem;
    mem.data = samples.data();
    mem.byteLength = 4000;
    mem.channels = 2;
    source.mem = &mem;
    CVarMemRef ref(nullptr, "m");
    ref.AttachConnector(&Input(35));
    EXPECT_EQ(ref.GetByteSize(), 48);
    auto block = Written<MemRefBlock>(ref);
    EXPECT_EQ(block.addr, reinterpret_cast<std::uintptr_t>(samples.data()));
    EXPECT_EQ(block.bytes, 4000);
    EXPECT_EQ(block.nrfloats, 1000u);
    EXPECT_EQ(block.channels, 2);
    // 4000 bytes are 1000 floats, or 500 stereo frames, so the last frame index is 499. With one
    // channel it becomes 999.
    for (float limit : block.limit) EXPECT_EQ(limit, 499.0f);
    mem.channels = 1;
    EXPECT_EQ(Written<MemRefBlock>(ref).limit[3], 999.0f);
    source.mem = nullptr;
    auto empty = Written<MemRefBlock>(ref);
    EXPECT_EQ(empty.addr, 0u);
    EXPECT_EQ(empty.limit[0], 0.0f);
}

TEST_F(MemRefFixture, MemArrayFillsAtMost256EntriesAndPublishesTheTables) {
    // 300 entries are more than the 256 that the tables hold, so the rest must be dropped.
    std::vector<MemData> mems(300);
    MemArray list;
    for (MemData& m : mems) {
        m.byteLength = 80;
        m.channels = 2;
        list.push_back(&m);
    }
    // A null entry keeps its place in the tables with 0 channels; the entries behind it do not
    // move up.
    list[1] = nullptr;
    source.memArray = &list;
    CVarMemArrayRef ref(nullptr, "ma");
    ref.AttachConnector(&Input(36));
    EXPECT_EQ(ref.GetByteSize(), 64);
    auto block = Written<MemArrayRefBlock>(ref);
    ASSERT_NE(ref.GetTables(), nullptr);
    const auto& tables = *ref.GetTables();
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(block.iCount[l], 256);
        // The limit is the last valid index, one less than the count.
        EXPECT_EQ(block.fLimit[l], 255.0f);
    }
    EXPECT_EQ(block.pChannels, reinterpret_cast<std::uintptr_t>(tables.channels));
    EXPECT_EQ(block.pAddresses, reinterpret_cast<std::uintptr_t>(tables.addresses));
    EXPECT_EQ(block.pSizes, reinterpret_cast<std::uintptr_t>(tables.sizes));
    EXPECT_EQ(block.pLimits, reinterpret_cast<std::uintptr_t>(tables.limits));
    EXPECT_EQ(block.pChannels % 16, 0u);
    EXPECT_EQ(tables.sizes[0], 80);
    // 80 bytes are 20 floats or 10 stereo frames, so the last frame is 9.
    EXPECT_EQ(tables.limits[0], 9.0f);
    EXPECT_EQ(tables.channels[1], 0);
    EXPECT_EQ(tables.sizes[255], 80);

    MemArray empty;
    source.memArray = &empty;
    block = Written<MemArrayRefBlock>(ref);
    EXPECT_EQ(block.iCount[0], 0);
    // An empty list gives a limit of 0 - 1 = -1 and still publishes the tables, unlike a missing
    // connector, which gives an all-zero block.
    EXPECT_EQ(block.fLimit[0], -1.0f);
    EXPECT_EQ(block.pSizes, reinterpret_cast<std::uintptr_t>(tables.sizes));
    EXPECT_EQ(tables.sizes[0], 80);  // entries beyond the count keep their values
}

TEST_F(MemRefFixture, AMemWithoutAWholeFrameIsNoneAndTheLimitNeverPassesTheLastFrame) {
    std::vector<float> samples(4);
    struct Case {
        float* data;
        std::int32_t bytes;
        std::int32_t channels;
        float limit;  // 0 with the block all zero
    };
    // With 3 channels, 16 bytes still give limit 1, because more than one channel counts as two
    // floats per frame: 4 floats make 2 frames. The last row claims 2^26 + 16 bytes, or 2^24 + 4
    // floats; floats of that size are 2 apart, so the limit has to go down to 2^24 + 2.
    const Case cases[] = {
        {samples.data(), 3, 1, 0},          {samples.data(), 4, 2, 0},   {nullptr, 16, 1, 0},
        {samples.data(), -8, 1, 0},         {samples.data(), 16, 3, 1},  {samples.data(), 4, 1, 0},
        {samples.data(), (1 << 26) + 16, 1, 16777218.0f},  // last frame 2^24 + 3 would round up to + 4
    };
    MemData mem;
    source.mem = &mem;
    CVarMemRef ref(nullptr, "m");
    ref.AttachConnector(&Input(35));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        mem.data = c.data;
        mem.byteLength = c.bytes;
        mem.channels = c.channels;
        auto block = Written<MemRefBlock>(ref);
        // A whole frame takes 4 bytes for one channel and 8 for more. Anything shorter, a negative
        // length or null data counts as no Mem.
        const bool none = c.bytes < 4 * (c.channels > 1 ? 2 : 1) || !c.data;
        EXPECT_EQ(block.addr, none ? 0u : reinterpret_cast<std::uintptr_t>(c.data));
        EXPECT_EQ(block.channels, none ? 0 : c.channels);
        EXPECT_EQ(block.limit[0], c.limit);
    }
    // An array lists a Mem without a whole frame as missing.
    MemData empty(samples.data(), 2, 1);
    MemData whole(samples.data(), 16, 1);
    MemArray list{&empty, &whole};
    source.memArray = &list;
    CVarMemArrayRef array(nullptr, "ma");
    // Reuses the input that was linked above; another call to Input would add a second connector
    // pair.
    array.AttachConnector(&target.In(0));
    // The returned block is not needed here: the call is made because writing is what creates and
    // fills the tables.
    Written<MemArrayRefBlock>(array);
    ASSERT_NE(array.GetTables(), nullptr);
    EXPECT_EQ(array.GetTables()->channels[0], 0);
    EXPECT_EQ(array.GetTables()->addresses[0], nullptr);
    EXPECT_EQ(array.GetTables()->limits[1], 3.0f);
}

TEST(CVarMemRef, NoConnectorWritesAZeroBlockAndCreatesNoTables) {
    CVarMemArrayRef ref(nullptr, "ma");
    auto block = Written<MemArrayRefBlock>(ref);
    EXPECT_EQ(block.iCount[0], 0);
    EXPECT_EQ(block.fLimit[0], 0.0f);
    EXPECT_EQ(block.pLimits, 0u);
    EXPECT_EQ(ref.GetTables(), nullptr);
}

TEST(CVarMemRef, RecordTextAndClone) {
    CVarMemArrayRef ref(nullptr, "mm");
    ref.SetDataOffset(80);
    ref.SetInputIndex(2);
    ref.AddReference(5, 8, 1);
    auto saved = StoreToBytes([&](CArchive& ar) { ref.Save(ar); });
    // The order is kind byte, name, data offset, reference count, one reference as code offset,
    // stage and addend, then the input index.
    EXPECT_EQ(saved, ArchiveBytes().U8(8).ShortString("mm").I32(80).U16(1).I32(5).U8(1).I32(8).I32(2).Get());
    // Both kinds share one record body, so a record saved by the array variant loads into the
    // single one once the kind byte is removed.
    CVarMemRef loaded(nullptr, "");
    saved.erase(saved.begin());
    EXPECT_EQ(LoadFromBytes(saved, [&](CArchive& ar) { loaded.Load(ar, 160); }), 0u);
    EXPECT_EQ(loaded.GetInputIndex(), 2);
    EXPECT_EQ(ref.GetText(), "mm\r\n  1.5,\r\n");
    auto clone = ref.Clone(nullptr);
    EXPECT_EQ(clone->GetKind(), CVarKindMemArrayRef);
    EXPECT_EQ(clone->GetDataOffset(), 80);
    // The clone takes over the data offset but not the input index, which starts again at -1.
    EXPECT_EQ(static_cast<CVarMemRef&>(*clone).GetInputIndex(), -1);
}

}  // namespace
