/*
 * Writes small SFZ texts and WAV files to a temporary folder, has the component parse them, and
 * compares what it then publishes. LoadText drives each case: it stores the text, sets the path on
 * input 0, triggers input 1 and returns the status from output 0. The parsed regions are read back
 * as parallel arrays, one per member name, in which index i belongs to the i-th kept region.
 * Further tests cover loops taken from sample files, lookup by name and kind, failed loads and the
 * saved record.
 */
#include "components/midiaudio/CInstSFZ.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArchiveBytes.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"
#include "support/WiredComponent.h"

namespace {

using qm::test::Pcm16;
using qm::test::RiffWaveBuilder;

class SfzTest : public ::testing::Test {
protected:
    SfzTest() : wired(489) {}
    CInstSFZ& sfz() { return *wired.component; }
    // Writes the text as set.sfz, loads it and answers the status.
    std::int32_t LoadText(const std::string& text) {
        const std::string path = folder.Path() + "/set.sfz";
        qm::test::WriteFileBytes(path, qm::test::WaveBytes(text.begin(), text.end()));
        wired.strings[0] = CString(path.c_str());
        // Cleared before the trigger, so that a test counts the sends of its last load alone.
        wired.sink->triggers.clear();
        wired.Trigger(1);
        return sfz().R2L_GetInt(0, 0);
    }
    std::vector<std::int32_t> Ints(const char* member) {
        auto* values = sfz().R2L_BusGetIntArray(member, 0, 1);
        // An unknown member answers null. The -999 stands in for it, so a wrong name fails the
        // comparison instead of crashing the test.
        return values ? *values : std::vector<std::int32_t>{-999};
    }
    std::vector<float> Floats(const char* member) {
        auto* values = sfz().R2L_BusGetFloatArray(member, 0, 1);
        return values ? *values : std::vector<float>{-999};
    }
    std::vector<std::string> Samples() {
        std::vector<std::string> paths;
        for (const CString& path : *sfz().R2L_BusGetStringArray("sample", 0, 1)) paths.emplace_back(path);
        return paths;
    }
    // The folder already ends in a separator, so the name is appended directly.
    std::string InFolder(const std::string& name) { return std::string(sfz().GetFolder()) + name; }
    std::string WriteWave(const char* name, const qm::test::WaveBytes& bytes) {
        qm::test::WriteFileBytes(folder.Path() + "/" + name, bytes);
        return name;
    }

    qm::test::TempFolder folder;
    qm::test::WiredComponent<CInstSFZ> wired;
};

TEST_F(SfzTest, ARegionTakesTheDefaultsAndASampleInTheSfzFolder) {
    ASSERT_EQ(LoadText("<region> sample=a.wav"), 0);
    std::string expectedFolder = folder.Path() + "/";
    // The component answers its folder with backslashes, whatever separators the path came with.
    for (char& ch : expectedFolder)
        if (ch == '/') ch = '\\';
    EXPECT_EQ(std::string(sfz().GetFolder()), expectedFolder);
    EXPECT_EQ(Samples(), (std::vector<std::string>{InFolder("a.wav")}));
    const struct {
        const char* member;
        std::int32_t value;
    } ints[] = {{"lochan", 1}, {"hichan", 16}, {"lokey", 0}, {"hikey", 127}, {"lovel", 0}, {"hivel", 127},
                {"pitch_keycenter", 60}, {"pitch_keytrack", 100}, {"loopmode", 0}, {"loopcount", 0},
                {"loopstart", 0}, {"loopend", 0}, {"transpose", 0}, {"tune", 0}};
    for (const auto& field : ints) EXPECT_EQ(Ints(field.member), std::vector<std::int32_t>{field.value}) << field.member;
    EXPECT_EQ(Floats("ampeg_sustain"), std::vector<float>{100});
    EXPECT_EQ(Floats("fileg_sustain"), std::vector<float>{100});
    EXPECT_EQ(Floats("volume"), std::vector<float>{0});
    EXPECT_EQ(Floats("effect2"), std::vector<float>{0});
}

// A group value stays in force until it is overwritten, even past the next group header: the third
// region still has lokey 36 and hikey 47 from the first group, and adds lovel 10 from the second.
// A region's own opcode changes that region only, so hikey=40 in b.wav does not reach c.wav.
TEST_F(SfzTest, GroupValuesCarryOnAndLaterOpcodesWin) {
    ASSERT_EQ(LoadText("<group> lokey=36 hikey=47 <region> sample=a.wav <region> sample=b.wav hikey=40 "
                       "<group> lovel=10 <region> sample=c.wav volume=-6.5 pan=30"),
              0);
    EXPECT_EQ(Ints("lokey"), (std::vector<std::int32_t>{36, 36, 36}));
    EXPECT_EQ(Ints("hikey"), (std::vector<std::int32_t>{47, 40, 47}));
    EXPECT_EQ(Ints("lovel"), (std::vector<std::int32_t>{0, 0, 10}));
    EXPECT_EQ(Floats("volume"), (std::vector<float>{0, 0, -6.5f}));
    EXPECT_EQ(Floats("pan"), (std::vector<float>{0, 0, 30}));
}

// A bare region vanishes when it has nothing but defaults, but stays when a group has given it a
// value. In the second text lokey=5 is enough to keep it, with an empty sample name that is not
// joined to the folder.
TEST_F(SfzTest, RegionsWithoutOpcodesAreDropped) {
    ASSERT_EQ(LoadText("<region> sample=a.wav <region>"), 0);
    EXPECT_EQ(Samples().size(), 1u);
    ASSERT_EQ(LoadText("<group> lokey=5 <region>"), 0);
    EXPECT_EQ(Samples(), (std::vector<std::string>{""}));
    EXPECT_EQ(Ints("lokey"), (std::vector<std::int32_t>{5}));
    ASSERT_EQ(LoadText(""), 0);
    EXPECT_TRUE(Samples().empty());
}

TEST_F(SfzTest, SampleNamesWithSpacesJoinUntilAWavName) {
    ASSERT_EQ(LoadText("<region> sample=My Piano C4.wav lokey=1"), 0);
    EXPECT_EQ(Samples(), (std::vector<std::string>{InFolder("My Piano C4.wav")}));
    // a.flac does not end in .wav, so the words after it are joined on until b.WAV does, in either
    // letter case. lokey=3 becomes part of the file name, which leaves lokey at its default 0.
    ASSERT_EQ(LoadText("<region> sample=a.flac lokey=3 b.WAV"), 0);
    EXPECT_EQ(Samples(), (std::vector<std::string>{InFolder("a.flac lokey=3 b.WAV")}));
    EXPECT_EQ(Ints("lokey"), (std::vector<std::int32_t>{0}));
    // The text ends before a .wav name turns up. That gives status 2 and drops all regions,
    // including the first one that was complete.
    EXPECT_EQ(LoadText("<region> sample=ok.wav <region> sample=a.flac"), 2);
    EXPECT_TRUE(Samples().empty());
    EXPECT_EQ(Ints("lokey"), std::vector<std::int32_t>{});
}

// A relative path is joined to the SFZ folder and reduced, so drums\..\kick.wav ends up beside the
// SFZ file without the drums folder having to exist. A path with a leading slash is kept as it is.
TEST_F(SfzTest, SamplePathsResolveAgainstTheSfzFolder) {
    ASSERT_EQ(LoadText("<region> sample=drums\\..\\kick.wav <region> sample=/abs/snare.wav"), 0);
    EXPECT_EQ(Samples(), (std::vector<std::string>{InFolder("kick.wav"), "/abs/snare.wav"}));
}

// A comment swallows the rest of its own line only, so x.wav is skipped and the region on the line
// after it counts.
TEST_F(SfzTest, LinesEndAtCrLfALoneLfOrALoneCr) {
    ASSERT_EQ(LoadText("<region>\nsample=a.wav\r<region>\r\nsample=b.wav\n// <region> sample=x.wav\n<region> sample=c.wav"),
              0);
    EXPECT_EQ(Samples(), (std::vector<std::string>{InFolder("a.wav"), InFolder("b.wav"), InFolder("c.wav")}));
}

// Opcodes before the first region or group, and those under a header such as <control>, have no
// effect: hikey stays 127. An unknown header does not close an open region either, so the lokey=7
// after <global> still lands in the region of a.wav. The unsupported pitch_bend and the word
// without an equals sign are skipped without an error status.
TEST_F(SfzTest, CommentsStrayOpcodesAndUnknownHeaders) {
    ASSERT_EQ(LoadText("lokey=9 <control> hikey=1\r\n// <region> sample=x.wav\r\n<region> sample=a.wav <global> lokey=7 "
                       "pitch_bend=3 novalue"),
              0);
    EXPECT_EQ(Samples(), (std::vector<std::string>{InFolder("a.wav")}));
    EXPECT_EQ(Ints("lokey"), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(Ints("hikey"), (std::vector<std::int32_t>{127}));
}

// key sets the low key, the high key and the key centre at once, here c#4 = 61. Names work in
// small or capital letters, with c4 as 60, so bb3 is 58 and a0 is 21. A C without an octave gives
// 0, and e9 gives 4, its semitone alone.
TEST_F(SfzTest, KeysAreNumbersOrNoteNames) {
    ASSERT_EQ(LoadText("<region> key=c#4 <region> lokey=60 hikey=bb3 pitch_keycenter=a0 <region> lokey=0 hikey=C "
                       "pitch_keycenter=e9"),
              0);
    EXPECT_EQ(Ints("lokey"), (std::vector<std::int32_t>{61, 60, 0}));
    EXPECT_EQ(Ints("hikey"), (std::vector<std::int32_t>{61, 58, 0}));
    EXPECT_EQ(Ints("pitch_keycenter"), (std::vector<std::int32_t>{61, 21, 4}));
}

TEST_F(SfzTest, LoopsComeFromTheSamplesSmplChunk) {
    // The odd-sized data chunk stands before the loop; its pad byte must be stepped over.
    WriteWave("loop.wav", RiffWaveBuilder().Format(1, 1, 8000, 8).Data({1, 2, 3}).SampleLoop(1000, 4999).Build());
    // Opcodes win over the file wherever they stand: loop_end=3000 comes before the sample and
    // still holds. The file's last loop frame, 4999, is inclusive and is published as 5000, one
    // past the end. A loop in the file turns loopmode to 2 unless the region says one_shot, which
    // gives 1. none.wav does not exist, so its region has no loop points, and count=4 alone sets
    // loopmode 1 and loopcount 4.
    ASSERT_EQ(LoadText("<region> sample=loop.wav <region> loop_end=3000 sample=loop.wav "
                       "<region> sample=loop.wav loop_mode=one_shot <region> loop_mode=loop_sustain sample=loop.wav "
                       "<region> sample=none.wav count=4"),
              0);
    EXPECT_EQ(Ints("loopstart"), (std::vector<std::int32_t>{1000, 1000, 1000, 1000, 0}));
    EXPECT_EQ(Ints("loopend"), (std::vector<std::int32_t>{5000, 3000, 5000, 5000, 0}));
    EXPECT_EQ(Ints("loopmode"), (std::vector<std::int32_t>{2, 2, 1, 2, 1}));
    EXPECT_EQ(Ints("loopcount"), (std::vector<std::int32_t>{0, 0, 0, 0, 4}));
}

// A sample whose chunks do not hold what they claim must not spoil the set: the status is still 0
// and all four regions are kept, just without a loop.
TEST_F(SfzTest, SmplChunksThatLieGiveNoLoop) {
    qm::test::ArchiveBytes shortSmpl;
    for (int i = 0; i < 7; ++i) shortSmpl.U32(0);
    shortSmpl.U32(1).U32(0);  // claims a loop, holds none
    qm::test::WaveBytes truncated = RiffWaveBuilder().Format(1, 1, 8000, 8).SampleLoop(10, 20).Build();
    // Cuts the end off the file while the sizes in its headers stay as they were.
    truncated.resize(truncated.size() - 12);
    WriteWave("short.wav", RiffWaveBuilder().Format(1, 1, 8000, 8).Chunk("smpl", shortSmpl.Get()).Build());
    WriteWave("truncated.wav", truncated);
    WriteWave("huge.wav", RiffWaveBuilder().Format(1, 1, 8000, 8).Chunk("data", {1, 2}, 0xFFFFFFF0).SampleLoop(1, 2).Build());
    WriteWave("outside.wav", RiffWaveBuilder().Format(1, 1, 8000, 8).SampleLoop(1, 2).Build(28));
    ASSERT_EQ(LoadText("<region> sample=short.wav <region> sample=truncated.wav <region> sample=huge.wav "
                       "<region> sample=outside.wav"),
              0);
    EXPECT_EQ(Ints("loopmode"), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Samples().size(), 4u);
}

// A member answers only under its own name and in the call for its own kind: volume is a float and
// lokey an int. Member names are not always opcode names, so the opcode spelling loop_start finds
// nothing where loopstart would.
TEST_F(SfzTest, BusMembersAreAskedByNameAndKind) {
    ASSERT_EQ(LoadText("<region> lochan=3 lokey=40 sample=a.wav"), 0);
    EXPECT_EQ(Ints("lochan"), std::vector<std::int32_t>{3});
    EXPECT_EQ(Ints("lokey"), std::vector<std::int32_t>{40});
    EXPECT_EQ(sfz().R2L_BusGetIntArray("pitch_bend", 0, 1), nullptr);
    EXPECT_EQ(sfz().R2L_BusGetIntArray("volume", 0, 1), nullptr);
    EXPECT_EQ(sfz().R2L_BusGetIntArray("loop_start", 0, 1), nullptr);
    EXPECT_EQ(sfz().R2L_BusGetFloatArray("lokey", 0, 1), nullptr);
    EXPECT_EQ(sfz().R2L_BusGetStringArray("lokey", 0, 1), nullptr);
    // Through a link, as a consumer asks.
    auto* through = wired.sink->In(1).R2L_BusGetIntArray("lokey", 0);
    ASSERT_NE(through, nullptr);
    EXPECT_EQ(*through, std::vector<std::int32_t>{40});
}

// A failed load replaces the earlier regions with none and still sends both outputs, 0 before 1,
// each with its own id, so that consumers learn of the change. Triggering the path input by itself
// neither loads nor sends.
TEST_F(SfzTest, AMissingFileGivesStatusOneAndStillSends) {
    ASSERT_EQ(LoadText("<region> sample=a.wav"), 0);
    wired.strings[0] = CString((folder.Path() + "/missing.sfz").c_str());
    wired.sink->triggers.clear();
    wired.Trigger(1);
    EXPECT_EQ(sfz().R2L_GetInt(0, 0), 1);
    EXPECT_TRUE(Samples().empty());
    ASSERT_EQ(wired.sink->triggers.size(), 2u);
    EXPECT_EQ(wired.sink->triggers[0].index, 0);
    EXPECT_EQ(wired.sink->triggers[1].index, 1);
    EXPECT_NE(wired.sink->triggers[0].id, wired.sink->triggers[1].id);
    wired.Trigger(0);
    EXPECT_EQ(wired.sink->triggers.size(), 2u);
}

TEST_F(SfzTest, TheRecordIsOneNumberFromVersion111) {
    // LoadFromBytes answers the number of bytes left unread. Version 111 consumes the four-byte
    // number, and a 5 is accepted as well as the 1897 that is written. Version 110 has no such
    // number, so reading it there would eat into whatever comes next in the archive.
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { sfz().SaveData(ar); }), qm::test::ArchiveBytes().U32(1897).Get());
    EXPECT_EQ(qm::test::LoadFromBytes(qm::test::ArchiveBytes().U32(5).Get(), [&](CArchive& ar) { sfz().LoadData(ar, 111); }),
              0u);
    EXPECT_EQ(qm::test::LoadFromBytes(qm::test::ArchiveBytes().U32(5).Get(), [&](CArchive& ar) { sfz().LoadData(ar, 110); }),
              4u);
}

}  // namespace
