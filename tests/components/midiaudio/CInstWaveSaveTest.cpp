/*
 * Saves a sample block to WAV files and checks the result on disk, by reading it back or by
 * looking at single header fields. The block, path, rate and format are inputs that have to be set
 * before the save trigger. Save() does this and turns the two outputs, saved and failed, into one
 * answer. The cases cover how the target path is formed, which sample width a format text selects,
 * and which inputs make a save fail.
 */
#include "components/midiaudio/CInstWaveSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "asm/MemData.h"
#include "components/midiaudio/CWaveFileReader.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"
#include "support/WiredComponent.h"

namespace {

enum { kMem = 0, kSave = 1, kPath = 2, kRate = 3, kFormat = 4 };
enum { kSavedOut = 0, kFailedOut = 1 };

class WaveSaveTest : public ::testing::Test {
protected:
    WaveSaveTest() : wired(539), mem(samples, sizeof samples, 2) {
        wired.source->memValue = &mem;
        wired.ints[kRate] = 44100;
    }
    // Saves to the path; true when the saved output fired (and not the failed one).
    bool Save(const std::string& path, const char* format = "") {
        wired.strings[kPath] = CString(path.c_str());
        wired.strings[kFormat] = format;
        wired.sink->triggers.clear();
        wired.Trigger(kSave);
        // Every save must end in exactly one of the two outputs; neither or both would be an
        // error.
        EXPECT_EQ(wired.SendsOn(kSavedOut) + wired.SendsOn(kFailedOut), 1);
        return wired.SendsOn(kSavedOut) == 1;
    }
    std::uint32_t HeaderField(const std::string& path, std::size_t at, std::size_t width) {
        const auto bytes = qm::test::ReadFileBytes(path);
        std::uint32_t value = 0;
        // WAV fields are little-endian, so byte i is shifted up by 8 * i bits. at() throws if the
        // file is too short to hold the field.
        for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t(bytes.at(at + i)) << (8 * i);
        return value;
    }

    qm::test::TempFolder folder;
    qm::test::WiredComponent<CInstWaveSave> wired;
    // Two stereo frames. The values are exact in 16 bits, so they can be compared without a
    // tolerance after reading back.
    alignas(16) float samples[4] = {0.5f, -0.5f, 0.25f, 0.0f};
    MemData mem;
};

TEST_F(WaveSaveTest, WritesNameDotWavInTheFolderItMakes) {
    const std::string target = folder.Path() + "/out/take.wav";
    // The out folder does not exist yet and is created. Backslashes work as separators, and the
    // .mp3 ending is replaced by .wav.
    ASSERT_TRUE(Save(folder.Path() + "\\out\\take.mp3"));
    AudioFile::CWaveFileReader reader;
    ASSERT_TRUE(reader.Open(CString(target.c_str())));
    EXPECT_EQ(reader.GetNumChannels(), 2);
    EXPECT_EQ(reader.GetSampleRate(), 44100);
    float back[4] = {};
    EXPECT_EQ(reader.Read(back, 4), 4u);
    EXPECT_EQ(back[0], 0.5f);
    EXPECT_EQ(back[1], -0.5f);
    // Without an ending .wav is added, which gives the same target again; an existing file does
    // not make the save fail.
    ASSERT_TRUE(Save(folder.Path() + "/out/take"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/out/take.mp3"));
}

TEST_F(WaveSaveTest, FormatTextsChooseTheSampleWidth) {
    const std::string path = folder.Path() + "/f.wav";
    const struct {
        const char* text;
        std::uint32_t bits;
    } cases[] = {{"int8", 8}, {"int24", 24}, {"int32", 32}, {"float32", 32}, {"Int24", 16}, {"", 16}, {"x", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Save(path, c.text));
        EXPECT_EQ(HeaderField(path, 34, 2), c.bits);
        // Format tag 3 is IEEE float and 1 is integer PCM; this is what tells float32 from int32,
        // as both are 32 bits wide.
        EXPECT_EQ(HeaderField(path, 20, 2), std::string(c.text) == "float32" ? 3u : 1u);
    }
}

TEST_F(WaveSaveTest, TheRateIsWrittenAsItIsAndNoChannelsBecomeMono) {
    const std::string path = folder.Path() + "/r.wav";
    wired.ints[kRate] = -5;
    mem.channels = 0;
    ASSERT_TRUE(Save(path));
    // -5 as an unsigned 32-bit number: the rate goes into the header unchecked by the component.
    EXPECT_EQ(HeaderField(path, 24, 4), 0xFFFFFFFBu);
    EXPECT_EQ(HeaderField(path, 22, 2), 1u);
}

TEST_F(WaveSaveTest, FailsWithoutAFolderNameOrValue) {
    // The first two have no folder before the name, the third has no name before the ending, and
    // the fourth has a name of 304 characters, beyond the usual limit of 255.
    EXPECT_FALSE(Save("take.wav"));
    EXPECT_FALSE(Save("/take.wav"));
    EXPECT_FALSE(Save(folder.Path() + "/.wav"));
    EXPECT_FALSE(Save(folder.Path() + "/" + std::string(300, 'a') + ".wav"));
    // Now the path is good, and the missing block alone makes the save fail, without leaving a
    // file behind.
    wired.source->memValue = nullptr;
    EXPECT_FALSE(Save(folder.Path() + "/take.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/take.wav"));
    EXPECT_EQ(std::string(CInstWaveSave::TargetPath("C:\\out\\take.mp3")), "C:\\out\\take.wav");
}

}  // namespace
