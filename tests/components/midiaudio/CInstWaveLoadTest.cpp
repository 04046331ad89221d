/*
 * Exercises a component that loads one wave file into a sample block and reports its rate,
 * channels, frames and a status. A load needs the path and channel selector in place before the
 * trigger, which LoadFile takes care of. The tests follow what is sent and when, what remains
 * after a failed load, and how the samples survive saving and restoring. Values are read either
 * directly from the component or through the sink's links during a send, as a consumer would see
 * them.
 */
#include "components/midiaudio/CInstWaveLoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/MemData.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"
#include "support/WiredComponent.h"
#include "core/SynthSessionState.h"

namespace {

using qm::test::Pcm16;
using qm::test::SimpleWave;

enum { kPath = 0, kLoad = 1, kClear = 2, kSelector = 3 };
// The status output gives 0 for empty, 1 while loading, 2 when loaded, 3 for a file that is not a
// wave file and 4 for a missing one.
enum { kMemOut = 0, kRateOut = 1, kChannelsOut = 2, kFramesOut = 3, kStatusOut = 4 };

class WaveLoadTest : public ::testing::Test {
protected:
    WaveLoadTest() : wired(340) {}
    CInstWaveLoad& load() { return *wired.component; }
    std::string WriteWave(const char* name, std::uint16_t channels, const std::vector<std::int16_t>& values,
                          std::uint32_t rate = 32000) {
        const std::string path = folder.Path() + "/" + name;
        qm::test::WriteFileBytes(path, SimpleWave(1, channels, rate, 16, Pcm16(values)));
        return path;
    }
    void LoadFile(const std::string& path, std::int32_t selector = 0) {
        wired.strings[kPath] = CString(path.c_str());
        wired.ints[kSelector] = selector;
        wired.Trigger(kLoad);
    }
    std::vector<float> Samples() {
        const MemData* mem = load().R2L_GetMem(0, kMemOut);
        if (!mem) return {};
        return std::vector<float>(mem->data, mem->data + mem->byteLength / 4);
    }
    std::int32_t Out(WORD index) { return load().R2L_GetInt(0, index); }

    qm::test::TempFolder folder;
    qm::test::WiredComponent<CInstWaveLoad> wired;
};

TEST_F(WaveLoadTest, TheChannelSelectorPicksAllOneOrTheMean) {
    const std::string stereo = WriteWave("stereo.wav", 2, {8192, 16384, -8192, 0});
    struct Case {
        std::int32_t selector;
        std::int32_t channels;
        std::vector<float> samples;
    };
    // Selector 0 keeps all channels, 1 and up picks one counted from 1, and -1 takes the mean:
    // (0.25 + 0.5) / 2 = 0.375 and (-0.25 + 0) / 2 = -0.125. A channel the file does not have,
    // here 3 of 2, falls back to all of them.
    const Case cases[] = {
        {0, 2, {0.25f, 0.5f, -0.25f, 0.0f}},
        {2, 1, {0.5f, 0.0f}},
        {1, 1, {0.25f, -0.25f}},
        {-1, 1, {0.375f, -0.125f}},
        {3, 2, {0.25f, 0.5f, -0.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        LoadFile(stereo, c.selector);
        EXPECT_EQ(Out(kStatusOut), 2);
        EXPECT_EQ(Out(kRateOut), 32000);
        EXPECT_EQ(Out(kChannelsOut), c.channels);
        // Two frames whatever the selector; it changes how many values a frame has, not how many
        // frames there are.
        EXPECT_EQ(Out(kFramesOut), 2);
        EXPECT_EQ(load().R2L_GetMem(0, 0)->channels, c.channels);
        EXPECT_EQ(Samples(), c.samples);
        // The sample data must start on a 16-byte boundary, after a channel is picked or mixed as
        // well.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(load().R2L_GetMem(0, 0)->data) % 16, 0u);
    }
    LoadFile(WriteWave("mono.wav", 1, {8192, 16384}), 1);
    EXPECT_EQ(Out(kChannelsOut), 1);
    EXPECT_EQ(Samples(), (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(WaveLoadTest, StatusIsSentAsLoadingThenLoadedAndConsumersSeeTheNewValueDuringTheSend) {
    std::vector<std::int32_t> statuses;
    const MemData* seenDuringSend = nullptr;
    // Pulls through the links from inside the send, which is the moment a real consumer reads. A
    // component that sent first and stored afterwards would show the old block here.
    wired.sink->onTrigger = [&](TriggerId id, WORD index) {
        if (index == kStatusOut) statuses.push_back(wired.sink->In(kStatusOut).R2L_GetInt(id));
        if (index == kMemOut) seenDuringSend = wired.sink->In(kMemOut).R2L_GetMem(id);
    };
    LoadFile(WriteWave("a.wav", 1, {8192}));
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(seenDuringSend, load().R2L_GetMem(0, 0));
    // The four value outputs fire once per load. Only the status, output 4, fires twice.
    for (WORD output = 0; output < 4; ++output) EXPECT_EQ(wired.SendsOn(output), 1);
}

TEST_F(WaveLoadTest, AFailedLoadReportsAndKeepsTheEarlierValue) {
    LoadFile(WriteWave("a.wav", 1, {8192}));
    const MemData* earlier = load().R2L_GetMem(0, 0);
    std::vector<std::int32_t> statuses;
    wired.sink->onTrigger = [&](TriggerId id, WORD index) {
        if (index == kStatusOut) statuses.push_back(wired.sink->In(kStatusOut).R2L_GetInt(id));
    };
    LoadFile(folder.Path() + "/missing.wav");
    qm::test::WriteFileBytes(folder.Path() + "/notes.txt", qm::test::WaveBytes(100, 'n'));
    LoadFile(folder.Path() + "/notes.txt");
    // A missing file goes straight to 4, without 1 before it. The text file does exist, so it is
    // announced as loading and then fails with 3.
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{4, 1, 3}));
    // The same pointer, not just equal samples: a failed load leaves the earlier block in place,
    // so consumers may go on using it.
    EXPECT_EQ(load().R2L_GetMem(0, 0), earlier);
    EXPECT_EQ(Samples(), (std::vector<float>{0.25f}));
}

TEST_F(WaveLoadTest, ARelativePathIsFoundInTheSchematicFolder) {
    WriteWave("tone.wav", 1, {16384});
    // Only the folder part of the schematic path counts; song.qm itself is never created.
    wired.synth.Session().SetSchematicPath(CString((folder.Path() + "/song.qm").c_str()));
    LoadFile("tone.wav");
    EXPECT_EQ(Out(kStatusOut), 2);
    EXPECT_EQ(Samples(), (std::vector<float>{0.5f}));
}

TEST_F(WaveLoadTest, ClearEmptiesAndSendsEveryOutput) {
    LoadFile(WriteWave("a.wav", 2, {1, 2}));
    wired.sink->triggers.clear();
    wired.Trigger(kClear);
    EXPECT_EQ(load().R2L_GetMem(0, 0), nullptr);
    // Includes output 0, which carries the block and answers 0 when asked for an int. The status
    // returns to 0, as before the first load.
    for (WORD output = 0; output <= 4; ++output) {
        EXPECT_EQ(wired.SendsOn(output), 1);
        EXPECT_EQ(Out(output), 0);
    }
}

TEST_F(WaveLoadTest, TheRecordKeepsTheSamples) {
    LoadFile(WriteWave("a.wav", 2, {8192, -8192, 16384, 0}, 22050));
    const auto record = qm::test::StoreToBytes([&](CArchive& ar) { load().SaveData(ar); });
    // The layout is rate, channels, the number of values and then the values. That number counts
    // samples over all channels, so 4 here means 4 / 2 = 2 frames, and neither frames nor status
    // is stored.
    const auto expected = qm::test::ArchiveBytes().I32(22050).I32(2).I32(4).F32(0.25f).F32(-0.25f).F32(0.5f).F32(0.0f).Get();
    EXPECT_EQ(record, expected);

    qm::test::WiredComponent<CInstWaveLoad> restored(340);
    EXPECT_EQ(qm::test::LoadFromBytes(record, [&](CArchive& ar) { restored.component->LoadData(ar, 160); }), 0u);
    // Not read from the record: a restored block counts as loaded.
    EXPECT_EQ(restored.component->R2L_GetInt(0, kStatusOut), 2);
    EXPECT_EQ(restored.component->R2L_GetInt(0, kFramesOut), 2);
    ASSERT_NE(restored.component->R2L_GetMem(0, 0), nullptr);
    EXPECT_EQ(restored.component->R2L_GetMem(0, 0)->channels, 2);
    // Outputs are sent once the whole schematic is loaded, so that consumers pick up the restored
    // block.
    restored.component->OnLoaded();
    EXPECT_EQ(restored.SendsOn(kMemOut), 1);

    // A count of 0 means no block. Loading it over a filled component drops the block and sets the
    // status back to 0.
    const auto empty = qm::test::ArchiveBytes().I32(0).I32(0).I32(0).Get();
    qm::test::LoadFromBytes(empty, [&](CArchive& ar) { restored.component->LoadData(ar, 90); });
    EXPECT_EQ(restored.component->R2L_GetMem(0, 0), nullptr);
    EXPECT_EQ(restored.component->R2L_GetInt(0, kStatusOut), 0);
}

TEST_F(WaveLoadTest, AStoredCountBeyondTheRecordIsRefusedBeforeAllocating) {
    // The record holds two floats. A count of 3 is the closest case, just one too many, and -1
    // must not pass as a huge unsigned size.
    for (std::int32_t count : {0x7FFFFFFF, 3, -1}) {
        SCOPED_TRACE(count);
        const auto record = qm::test::ArchiveBytes().I32(44100).I32(1).I32(count).F32(0.5f).F32(0.5f).Get();
        EXPECT_THROW(qm::test::LoadFromBytes(record, [&](CArchive& ar) { load().LoadData(ar, 160); }), CArchiveException);
    }
}

}  // namespace
