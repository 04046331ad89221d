/*
 * Checks how float, double and int array variables size themselves, fill memory, print, archive
 * and clone. Each element occupies four lanes of the element type, so a test picks an
 * initialisation mode, sets a data offset, lets WriteData fill a byte area and reads the lanes
 * back through Slots. Connector mode takes its values from an input instead, which
 * ConnectorFixture supplies by linking a scripted source to a target. The archive tests feed
 * hand-built records to Load and compare the bytes that Save produces.
 */
#include "asm/CVarArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "asm/CVarDoubleArray.h"
#include "asm/CVarFloatArray.h"
#include "asm/CVarIntArray.h"
#include "core/CPreferences.h"
#include "platform/CRandom.h"
#include "asm/MemData.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/ScriptedComponent.h"
#include "core/CSynth.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

// The offset counts bytes while count is in units of T. memcpy lets the offset be unaligned for T,
// but nothing checks the range, so offset + count * sizeof(T) must fit inside the area.
template <typename T>
std::vector<T> Slots(const std::vector<std::uint8_t>& area, std::size_t offset, std::size_t count) {
    std::vector<T> values(count);
    std::memcpy(values.data(), area.data() + offset, count * sizeof(T));
    return values;
}

// Answers a Mem pull with a test's value.
class MemSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Borrowed from the test, so the MemData has to live until the last WriteData that pulls it.
    MemData* mem = nullptr;
    MemData* R2L_GetMem(TriggerId, WORD) override { return mem; }
};

// The declaration order matters: module is built from the address of synth, and the components are
// destroyed before the module and synth they were given.
struct ConnectorFixture : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    std::unique_ptr<MemSource> source;
    std::unique_ptr<ScriptedComponent> target;

    // Builds a fresh source and target on each call, so a second call in one test would leave the
    // first returned reference dangling. With link set to false the input exists but has nothing
    // connected to it.
    CConnectorIn& LinkedInput(ConnectorTypeId type, bool link = true) {
        source = std::make_unique<MemSource>(&synth, &module);
        source->AddOutput(type);
        target = std::make_unique<ScriptedComponent>(&synth, &module);
        target->AddInput(type);
        if (link) ConnectComponents(module, source->Out(0), target->In(0));
        return target->In(0);
    }
};

TEST(CVarArray, ValuesModeRepeatsTheLanesForEveryElement) {
    CVarFloatArray array(nullptr, "a", 3);
    array.SetMode(CVarInitValues);
    for (int lane = 0; lane < 4; ++lane) array.SetLaneValue(lane, static_cast<float>(lane + 1));
    // An offset of 16 plus 48 bytes of data ends at 64, which leaves 16 filler bytes on either
    // side of the array in the 80-byte area.
    array.SetDataOffset(16);
    ASSERT_EQ(array.GetByteSize(), 48);
    std::vector<std::uint8_t> area(80, 0xEE);
    std::uint8_t* base = area.data();
    array.WriteData(0, base);
    EXPECT_EQ(Slots<float>(area, 16, 12), (std::vector<float>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    // Bytes 15 and 64 are the direct neighbours of the data, so a write that starts early or runs
    // one lane too far changes one of them.
    EXPECT_EQ(area[15], 0xEE);
    EXPECT_EQ(area[64], 0xEE);
}

TEST(CVarArray, ByteSizesAndTexts) {
    CVarDoubleArray d(nullptr, "d", 5);
    EXPECT_EQ(d.GetElementSize(), 8);
    // 5 elements * 4 lanes * 8 bytes = 160.
    EXPECT_EQ(d.GetByteSize(), 160);
    EXPECT_EQ(d.GetText(), "d[5]=Zero\r\n");
    CVarIntArray i(nullptr, "n", 2);
    i.SetMode(CVarInitRand);
    // Without a call to SetRandRange an int array draws from the full 32-bit range, whereas the
    // float array below defaults to 0 to 1.
    EXPECT_EQ(i.GetText(), "n[2]=rand(-2147483648,2147483647)\r\n");
    i.SetMode(CVarInitValues);
    i.SetLaneValue(1, -3);
    i.AddReference(4, 0, 2);
    // The reference added with code offset 4, addend 0 and stage 2 prints as stage.offset, hence
    // 2.4; the addend is not part of the text.
    EXPECT_EQ(i.GetText(), "n[2]={0,-3,0,0}\r\n  2.4,\r\n");
    CVarFloatArray f(nullptr, "f", 1);
    f.SetMode(CVarInitRand);
    EXPECT_EQ(f.GetText(), "f[1]=rand(0.000000,1.000000)\r\n");
    f.SetMode(CVarInitConnector);
    // In connector mode the text is only the name and length, without an initialiser or a line
    // end.
    EXPECT_EQ(f.GetText(), "f[1]");
}

TEST(CVarArray, IntRandWithOneValueRangeWritesThatValue) {
    CVarIntArray array(nullptr, "r", 4);
    array.SetMode(CVarInitRand);
    // A range from 5 to 5 holds a single value, so the result does not depend on the state of the
    // random generator.
    array.SetRandRange(5, 5);
    std::vector<std::uint8_t> area(64);
    std::uint8_t* base = area.data();
    array.WriteData(0, base);
    EXPECT_EQ(Slots<std::int32_t>(area, 0, 16), std::vector<std::int32_t>(16, 5));
}

TEST(CVarArray, IntRandOnAFreshThreadDrawsTheRuntimeSequencePerLane) {
    std::vector<std::uint8_t> area(16);
    // A new thread starts with its own unseeded generator, so numbers drawn by earlier tests
    // cannot shift the sequence. The lambda writes area by reference, which is why the join has to
    // come before the check.
    std::thread([&] {
        CVarIntArray array(nullptr, "r", 1);
        array.SetMode(CVarInitRand);
        array.SetRandRange(0, 99);
        std::uint8_t* base = area.data();
        array.WriteData(0, base);
    }).join();
    // The Microsoft C runtime's rand starts with 41, 18467, 6334 and 26500 at its default seed;
    // modulo the range width of 100 this gives 41, 67, 34 and 0, one draw for each lane.
    EXPECT_EQ(Slots<std::int32_t>(area, 0, 4), (std::vector<std::int32_t>{41, 67, 34, 0}));
}

TEST(CVarArray, IntRandRangesThatWrapToZeroDoNotDivideByZero) {
    // In 32-bit arithmetic high - low + 1 is 0 for both pairs: 0 - 1 + 1 directly, and the full
    // int range because 2^32 wraps. A modulo by that width would trap.
    const std::pair<std::int32_t, std::int32_t> ranges[] = {{1, 0}, {INT32_MIN, INT32_MAX}};
    for (auto [low, high] : ranges) {
        CVarIntArray array(nullptr, "r", 2);
        array.SetMode(CVarInitRand);
        array.SetRandRange(low, high);
        std::vector<std::uint8_t> area(32);
        std::uint8_t* base = area.data();
        CRandom::Seed(1);
        array.WriteData(0, base);
        // With a width of zero the draw is added to low unreduced: the first draw after Seed(1) is
        // 41, so low = 1 gives 42. The sum is formed unsigned, where wrapping is defined.
        EXPECT_EQ(Slots<std::int32_t>(area, 0, 1)[0], static_cast<std::int32_t>(41u + static_cast<std::uint32_t>(low)));
    }
}

TEST(CVarArray, FloatRandStaysInsideTheRange) {
    CVarFloatArray array(nullptr, "r", 50);
    array.SetMode(CVarInitRand);
    array.SetRandRange(-2.0f, 3.0f);
    std::vector<std::uint8_t> area(static_cast<std::size_t>(array.GetByteSize()));
    std::uint8_t* base = area.data();
    CRandom::Seed(1);
    array.WriteData(0, base);
    auto values = Slots<float>(area, 0, 200);
    // The first draw, 41, is scaled by 32767 to the range 0 to 1, multiplied by the width 5 and
    // shifted by the lower bound, which gives about -1.9937.
    EXPECT_FLOAT_EQ(values[0], 41.0f / 32767.0f * 5.0f - 2.0f);
    for (float v : values) {
        EXPECT_GE(v, -2.0f);
        EXPECT_LE(v, 3.0f);
    }
}

TEST_F(ConnectorFixture, FloatArrayInputFillsItsElementsAndLeavesTheRest) {
    std::vector<float> values{0.5f, -1.5f, 2.5f};
    CConnectorIn& input = LinkedInput(23);
    source->floatArray = &values;
    CVarFloatArray array(nullptr, "a", 8);
    array.SetMode(CVarInitConnector);
    array.AttachConnector(&input);
    std::vector<std::uint8_t> area(128);
    // All 32 lanes start as 9.0 so that elements the write leaves alone can be told from elements
    // set to zero.
    std::vector<float> before(32, 9.0f);
    std::memcpy(area.data(), before.data(), 128);
    std::uint8_t* base = area.data();
    array.WriteData(0, base);
    auto slots = Slots<float>(area, 0, 32);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(slots[0 + lane], 0.5f);
        EXPECT_EQ(slots[4 + lane], -1.5f);
        EXPECT_EQ(slots[8 + lane], 2.5f);
        // The source has three values for eight elements. Each value goes to all four lanes of its
        // element, and elements 3 to 7 keep what was in memory.
        for (int e = 3; e < 8; ++e) EXPECT_EQ(slots[static_cast<std::size_t>(4 * e + lane)], 9.0f);
    }
}

TEST_F(ConnectorFixture, UnlinkedInputOrMissingConnectorClearsTheArray) {
    CConnectorIn& input = LinkedInput(23, false);
    // Covers both ways of having no source: an input that is attached but unlinked, and no input
    // at all.
    for (bool attach : {true, false}) {
        CVarFloatArray array(nullptr, "a", 8);
        array.SetMode(CVarInitConnector);
        if (attach) array.AttachConnector(&input);
        // The area starts nonzero, so the zeros expected below must have been written. This
        // differs from a linked source that is too short, which leaves the remaining elements
        // untouched.
        std::vector<std::uint8_t> area(128, 0x55);
        std::uint8_t* base = area.data();
        array.WriteData(0, base);
        EXPECT_EQ(Slots<float>(area, 0, 32), std::vector<float>(32, 0.0f));
    }
}

TEST_F(ConnectorFixture, IntArrayFromMemTruncatesTowardZero) {
    // The fractions separate truncation from other conversions: flooring would turn -1.7 into -2,
    // and rounding would turn 2.9 into 3.
    alignas(16) float samples[2] = {-1.7f, 2.9f};
    MemData mem;
    mem.data = samples;
    mem.byteLength = 8;
    CConnectorIn& input = LinkedInput(35);
    source->mem = &mem;
    CVarIntArray array(nullptr, "m", 2);
    array.SetMode(CVarInitConnector);
    array.AttachConnector(&input);
    std::vector<std::uint8_t> area(32);
    std::uint8_t* base = area.data();
    array.WriteData(0, base);
    EXPECT_EQ(Slots<std::int32_t>(area, 0, 8), (std::vector<std::int32_t>{-1, -1, -1, -1, 2, 2, 2, 2}));
}

TEST(CVarArray, FloatArrayRecordsEndByVersion) {
    // name "a", length 2, offset 32, no references
    auto head = ArchiveBytes().ShortString("a").I32(2).I32(32).U16(0);
    {
        CVarFloatArray array(nullptr, "", 1);
        // LoadFromBytes returns the number of bytes left unread, so 0 proves that a version 37
        // record ends after the references. With no mode byte to read, the mode is
        // zero-initialisation.
        EXPECT_EQ(LoadFromBytes(head.Get(), [&](CArchive& ar) { array.Load(ar, 37); }), 0u);
        EXPECT_EQ(array.GetMode(), CVarInitZero);
        EXPECT_EQ(array.GetLength(), 2);
        EXPECT_EQ(array.GetDataOffset(), 32);
    }
    {
        // At version 137 a mode byte follows the references, but no input index, so the index
        // stays at -1 even in connector mode.
        auto bytes = ArchiveBytes(head).U8(3).Get();
        CVarFloatArray array(nullptr, "", 1);
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { array.Load(ar, 137); }), 0u);
        EXPECT_EQ(array.GetMode(), CVarInitConnector);
        EXPECT_EQ(array.GetInputIndex(), -1);
    }
    {
        // At version 141 the mode byte is followed by a single lane value, and lane 3 reads that
        // same value.
        auto bytes = ArchiveBytes(head).U8(1).F32(7.0f).Get();
        CVarFloatArray array(nullptr, "", 1);
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { array.Load(ar, 141); }), 0u);
        EXPECT_EQ(array.GetLaneValue(3), 7.0f);
    }
}

TEST(CVarArray, IntArrayRecordAlwaysCarriesModeAndIndexAndRoundTrips) {
    CVarIntArray array(nullptr, "ix", 3);
    array.SetMode(CVarInitConnector);
    array.SetInputIndex(4);
    array.SetDataOffset(48);
    auto saved = StoreToBytes([&](CArchive& ar) { array.Save(ar); });
    // The order is kind byte, name, length, data offset, reference count, mode and input index.
    EXPECT_EQ(saved, ArchiveBytes().U8(6).ShortString("ix").I32(3).I32(48).U16(0).U8(3).I32(4).Get());
    CVarIntArray loaded(nullptr, "", 1);
    // Load expects the record without its leading kind byte, so that byte is removed first.
    saved.erase(saved.begin());
    EXPECT_EQ(LoadFromBytes(saved, [&](CArchive& ar) { loaded.Load(ar, 20); }), 0u);
    EXPECT_EQ(loaded.GetInputIndex(), 4);
    EXPECT_EQ(loaded.GetText(), array.GetText());
}

TEST(CVarArray, RecordWithANegativeOrOversizedLengthIsRefused) {
    // At 16 bytes per element, 134217728 elements need 2^31 bytes, one more than a signed 32-bit
    // size can hold.
    for (std::int32_t length : {-1, 134217728}) {
        auto bytes = ArchiveBytes().ShortString("a").I32(length).I32(0).U16(0).U8(0).Get();
        CVarIntArray array(nullptr, "", 1);
        EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { array.Load(ar, 160); }), CArchiveException);
        // The refused record leaves the array at its constructed length of 1, which is 4 lanes * 4
        // bytes.
        EXPECT_EQ(array.GetByteSize(), 16);
    }
}

TEST(CVarArray, LengthsThatCannotBeLaidOutOccupyNothing) {
    // The limit is the largest length whose byte size fits a signed 32-bit integer: 134217727 * 16
    // = 2147483632 and 67108863 * 32 = 2147483616. Zero and negative lengths are refused as well.
    EXPECT_TRUE(IsAcceptedArrayLength(134217727, 4));
    EXPECT_FALSE(IsAcceptedArrayLength(134217728, 4));
    EXPECT_TRUE(IsAcceptedArrayLength(67108863, 8));
    EXPECT_FALSE(IsAcceptedArrayLength(67108864, 8));
    EXPECT_FALSE(IsAcceptedArrayLength(0, 4));
    EXPECT_FALSE(IsAcceptedArrayLength(-5, 4));
    CapturingMessageSink sink;
    CVarFloatArray negative(nullptr, "n", -5);
    EXPECT_EQ(negative.GetByteSize(), 0);
    std::uint8_t* base = nullptr;
    negative.SetMode(CVarInitValues);
    negative.WriteData(0, base);  // would fault if it wrote anything
    CVarDoubleArray huge(nullptr, "h", 67108864);
    EXPECT_EQ(huge.GetByteSize(), 0);
}

TEST(CVarArray, LargeArrayMessageIsShownOncePerProcess) {
    CapturingMessageSink sink;
    // The flag outlives a single test, so it is reset here in case an earlier large array has
    // already set it.
    GetPreferences().m_largeArrayWarningShown = false;
    CVarFloatArray first(nullptr, "big", 6000001);
    CVarIntArray second(nullptr, "big2", 7000000);
    CVarFloatArray limit(nullptr, "ok", 6000000);
    // Two of the three arrays exceed 6000000 elements, yet only one box appears, because the flag
    // set by the first message silences later ones.
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    CString expected;
    ASSERT_TRUE(expected.LoadString(19229));
    EXPECT_EQ(sink.MessageBoxes()[0].text, expected);
    // The mask drops the icon and default-button bits, so only the set of buttons is compared.
    EXPECT_EQ(sink.MessageBoxes()[0].type & MB_TYPEMASK, MB_OK);
    // The message is only a warning: the array keeps the length it was asked for.
    EXPECT_EQ(first.GetLength(), 6000001);
    EXPECT_TRUE(GetPreferences().m_largeArrayWarningShown);
}

TEST(CVarArray, CloneKeepsNameLengthOffsetAndReferences) {
    CVarDoubleArray array(nullptr, "c", 6);
    array.SetDataOffset(224);
    array.AddReference(10, 16, 1);
    auto clone = array.Clone(nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetKind(), CVarKindDoubleArray);
    // 6 elements * 4 lanes * 8 bytes = 192.
    EXPECT_EQ(clone->GetByteSize(), 192);
    EXPECT_EQ(clone->GetDataOffset(), 224);
    EXPECT_EQ(clone->GetText(), array.GetText());
}

}  // namespace
