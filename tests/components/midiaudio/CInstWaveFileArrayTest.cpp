/*
 * Drives a list of wave files that share one channel mode, stereo at first, and checks its three
 * parallel outputs: sample blocks, rates and frame counts. The inputs hold values that take effect
 * on a trigger, so the helpers set the size, or the index and path, before they fire the matching
 * input. Files are converted to the list's mode as they are loaded, and entries already loaded are
 * converted when the mode changes. The later tests cover the saved record, its older layouts and
 * counts that do not fit the data.
 */
#include "components/midiaudio/CInstWaveFileArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/MemData.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"
#include "support/WiredComponent.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::Pcm16;
using qm::test::SimpleWave;

// kSetSize, kClearOne, kLoad, kMono and kClearAll are triggered in these tests. The others are
// only values to be read, while kMono is both: its bool holds the mode wanted.
enum { kSize = 0, kSetSize = 1, kClearOne = 2, kIndex = 3, kPath = 4, kLoad = 5, kMono = 6, kClearAll = 7, kOmit = 8 };
enum { kEntriesOut = 0, kRatesOut = 1, kFramesOut = 2, kModeOut = 3 };

class WaveFileArrayTest : public ::testing::Test {
protected:
    WaveFileArrayTest() : wired(364) {}
    CInstWaveFileArray& list() { return *wired.component; }
    std::string WriteWave(const char* name, std::uint16_t channels, const std::vector<std::int16_t>& values) {
        const std::string path = folder.Path() + "/" + name;
        qm::test::WriteFileBytes(path, SimpleWave(1, channels, 24000, 16, Pcm16(values)));
        return path;
    }
    void SetSize(std::int32_t size) {
        wired.ints[kSize] = size;
        wired.Trigger(kSetSize);
    }
    void LoadInto(std::int32_t index, const std::string& path) {
        wired.ints[kIndex] = index;
        wired.strings[kPath] = CString(path.c_str());
        wired.Trigger(kLoad);
    }
    std::vector<float> Entry(std::size_t i) {
        // An empty slot is a null pointer in the list and comes back here as an empty vector.
        // byteLength counts bytes, four to a float.
        const MemData* mem = list().R2L_GetMemArray(0, 0)->at(i);
        if (!mem) return {};
        return std::vector<float>(mem->data, mem->data + mem->byteLength / 4);
    }
    std::vector<std::int32_t> Rates() { return *list().R2L_GetIntArray(0, kRatesOut); }
    std::vector<std::int32_t> Frames() { return *list().R2L_GetIntArray(0, kFramesOut); }

    qm::test::TempFolder folder;
    qm::test::WiredComponent<CInstWaveFileArray> wired;
};

TEST_F(WaveFileArrayTest, LoadsOnlyIntoAnIndexInsideTheList) {
    const std::string mono = WriteWave("mono.wav", 1, {8192, 16384});
    SetSize(3);
    wired.sink->triggers.clear();
    // Index 3 is one past the end of a list of three. Such a load does nothing at all, without
    // even a send, and does not grow the list.
    LoadInto(3, mono);
    EXPECT_TRUE(wired.sink->triggers.empty());
    LoadInto(-1, mono);
    EXPECT_TRUE(wired.sink->triggers.empty());
    SetSize(5);
    LoadInto(3, mono);
    // A mono file in a stereo list: each sample twice.
    EXPECT_EQ(Entry(3), (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(list().R2L_GetMemArray(0, 0)->at(3)->channels, 2);
    EXPECT_EQ(Rates(), (std::vector<std::int32_t>{0, 0, 0, 24000, 0}));
    EXPECT_EQ(Frames(), (std::vector<std::int32_t>{0, 0, 0, 2, 0}));
}

TEST_F(WaveFileArrayTest, FilesTakeTheListsChannelMode) {
    SetSize(2);
    // Two frames of six channels. A stereo list keeps the first two channels of each frame, 1, 2
    // and 7, 8, and does not mix in the rest.
    LoadInto(0, WriteWave("six.wav", 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(Entry(0), (std::vector<float>{1 / 32768.0f, 2 / 32768.0f, 7 / 32768.0f, 8 / 32768.0f}));
    wired.bools[kMono] = true;
    wired.sink->triggers.clear();
    wired.Trigger(kMono);
    EXPECT_EQ(list().R2L_GetInt(0, kModeOut), 1);
    // Going to mono takes the mean of each pair: (1 + 2) / 2 = 1.5 and (7 + 8) / 2 = 7.5. The
    // empty slot stays null.
    EXPECT_EQ(Entry(0), (std::vector<float>{1.5f / 32768.0f, 7.5f / 32768.0f}));
    EXPECT_EQ(list().R2L_GetMemArray(0, 0)->at(1), nullptr);
    EXPECT_EQ(wired.SendsOn(kEntriesOut), 1);
    EXPECT_EQ(wired.SendsOn(kModeOut), 1);
    wired.Trigger(kMono);  // already mono
    EXPECT_EQ(wired.SendsOn(kModeOut), 1);
    LoadInto(1, WriteWave("stereo.wav", 2, {8192, 16384}));
    EXPECT_EQ(Entry(1), (std::vector<float>{0.375f}));
    wired.bools[kMono] = false;
    wired.Trigger(kMono);
    // The way back only doubles the mean 0.375; the file's 0.25 and 0.5 are lost once the entry is
    // mono. Frame counts do not depend on the mode.
    EXPECT_EQ(Entry(1), (std::vector<float>{0.375f, 0.375f}));
    EXPECT_EQ(Frames(), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(WaveFileArrayTest, ClearingAndShrinkingSendTheNewLists) {
    const std::string mono = WriteWave("mono.wav", 1, {8192});
    SetSize(3);
    for (int i = 0; i < 3; ++i) LoadInto(i, mono);
    // Starts as a non-null marker, so a null afterwards proves both that the output fired and that
    // the entry was already cleared when it did.
    const MemData* seen = reinterpret_cast<MemData*>(1);
    wired.sink->onTrigger = [&](TriggerId id, WORD index) {
        if (index == kEntriesOut) seen = wired.sink->In(kEntriesOut).R2L_GetMemArray(id)->at(1);
    };
    wired.ints[kIndex] = 1;
    wired.Trigger(kClearOne);
    EXPECT_EQ(seen, nullptr);
    // Must go before the list shrinks: the callback reads entry 1, which a list of one no longer
    // has.
    wired.sink->onTrigger = nullptr;
    EXPECT_EQ(Rates(), (std::vector<std::int32_t>{24000, 0, 24000}));
    SetSize(1);
    EXPECT_EQ(list().GetSize(), 1u);
    EXPECT_EQ(Rates(), (std::vector<std::int32_t>{24000}));
    // Clearing empties the slots but keeps their number; only a new size changes that, and a
    // negative one counts as 0.
    wired.Trigger(kClearAll);
    EXPECT_EQ(list().GetSize(), 1u);
    EXPECT_EQ(list().R2L_GetMemArray(0, 0)->at(0), nullptr);
    EXPECT_EQ(Frames(), (std::vector<std::int32_t>{0}));
    SetSize(-4);
    EXPECT_EQ(list().GetSize(), 0u);
}

TEST_F(WaveFileArrayTest, TheRecordKeepsSamplesUnlessInputEightSaysNo) {
    SetSize(2);
    LoadInto(1, WriteWave("mono.wav", 1, {16384}));
    const auto full = qm::test::StoreToBytes([&](CArchive& ar) { list().SaveData(ar); });
    // The layout is the channel mode, the number of entries, and then for each entry its value
    // count, the values, the rate and the frames. Entry 0 is empty and stores three zeros. Entry 1
    // holds one mono frame of 0.5 doubled for stereo, so two values but one frame.
    EXPECT_EQ(full, ArchiveBytes().I32(2).I32(2).I32(0).I32(0).I32(0).I32(2).F32(0.5f).F32(0.5f).I32(24000).I32(1).Get());
    wired.bools[kOmit] = true;
    const auto lean = qm::test::StoreToBytes([&](CArchive& ar) { list().SaveData(ar); });
    // The size and mode are still stored, while entry 1 is written as if it were empty. The list
    // in memory is not touched by this.
    EXPECT_EQ(lean, ArchiveBytes().I32(2).I32(2).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).Get());

    qm::test::WiredComponent<CInstWaveFileArray> restored(364);
    qm::test::LoadFromBytes(full, [&](CArchive& ar) { restored.component->LoadData(ar, 160); });
    ASSERT_EQ(restored.component->GetSize(), 2u);
    EXPECT_EQ(restored.component->R2L_GetMemArray(0, 0)->at(1)->channels, 2);
    EXPECT_EQ(*restored.component->R2L_GetIntArray(0, kRatesOut), (std::vector<std::int32_t>{0, 24000}));
    // Loading over a filled list replaces it, so the samples of entry 1 are gone afterwards.
    qm::test::LoadFromBytes(lean, [&](CArchive& ar) { restored.component->LoadData(ar, 160); });
    EXPECT_EQ(restored.component->GetSize(), 2u);
    EXPECT_EQ(restored.component->R2L_GetMemArray(0, 0)->at(1), nullptr);
}

TEST_F(WaveFileArrayTest, OlderRecordsLackModeOrRatesAndFrames) {
    // Version 86: the mode, no rates or frames; frames are values / mode.
    const auto v86 = ArchiveBytes().I32(1).I32(1).I32(3).F32(0.1f).F32(0.2f).F32(0.3f).Get();
    EXPECT_EQ(qm::test::LoadFromBytes(v86, [&](CArchive& ar) { list().LoadData(ar, 86); }), 0u);
    EXPECT_EQ(list().R2L_GetInt(0, kModeOut), 1);
    EXPECT_EQ(Rates(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(Frames(), (std::vector<std::int32_t>{3}));
    // Version 84: no mode either; the list stays stereo.
    const auto v84 = ArchiveBytes().I32(1).I32(4).F32(0).F32(0).F32(0).F32(0).Get();
    EXPECT_EQ(qm::test::LoadFromBytes(v84, [&](CArchive& ar) { list().LoadData(ar, 84); }), 0u);
    EXPECT_EQ(list().R2L_GetInt(0, kModeOut), 2);
    EXPECT_EQ(Frames(), (std::vector<std::int32_t>{2}));
}

// A count is checked against the bytes that are left before memory is reserved for it. The second
// record promises 0x10000000 floats, which is 1 GiB, and holds one. A negative count is refused
// too.
TEST_F(WaveFileArrayTest, CountsBeyondTheRecordAreRefusedBeforeAllocating) {
    const std::vector<std::vector<std::uint8_t>> records = {
        ArchiveBytes().I32(2).I32(0x7FFFFFFF).I32(0).Get(),
        ArchiveBytes().I32(2).I32(1).I32(0x10000000).F32(0).Get(),
        ArchiveBytes().I32(2).I32(-1).Get(),
    };
    for (const auto& record : records)
        EXPECT_THROW(qm::test::LoadFromBytes(record, [&](CArchive& ar) { list().LoadData(ar, 160); }), CArchiveException);
}

TEST_F(WaveFileArrayTest, LinkingNeverTriggersIt) {
    EXPECT_FALSE(list().TriggersOnLinkChange(kSetSize));
    EXPECT_FALSE(list().TriggersOnLinkChange(kLoad));
}

}  // namespace
