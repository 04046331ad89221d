/*
 * Builds WAVE images in memory, writes them to a temporary folder and compares what the reader
 * decodes with exact float values. The images cover the sample formats, unusual chunk orders and
 * sizes that do not match the contents. Other tests follow the read position from ReadAll into
 * Read, the layout of the returned buffer, the choice of reader for a file this one refuses, and
 * the fallback from a path to a resource.
 */
#include "components/midiaudio/CWaveFileReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/MemData.h"
#include "components/midiaudio/CMP3FileReader.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"

namespace {

using AudioFile::CWaveFileReader;
using qm::test::Pcm16;
using qm::test::RiffWaveBuilder;
using qm::test::SimpleWave;
using qm::test::WaveBytes;

class WaveReaderTest : public ::testing::Test {
protected:
    // Calls without a name share t.wav, so each one overwrites the file before it. A test that
    // needs two files at once must name them.
    std::string Write(const WaveBytes& bytes, const char* name = "t.wav") {
        const std::string path = folder.Path() + "/" + name;
        qm::test::WriteFileBytes(path, bytes);
        return path;
    }
    // Every value of the file, or nothing when ReadAll gives none.
    std::vector<float> ReadAllOf(CWaveFileReader& reader, unsigned maximum = 0xFFFFFFFFu) {
        float* values = nullptr;
        const unsigned count = reader.ReadAll(values, maximum);
        SampleBuffer owned(values);
        if (!values) return {};
        return std::vector<float>(values, values + count);
    }
    qm::test::TempFolder folder;
};

struct ConversionCase {
    const char* name;
    std::uint16_t tag;
    std::uint16_t bits;
    WaveBytes samples;
    std::vector<float> expected;
};

TEST_F(WaveReaderTest, SamplesConvertByFormat) {
    // Integers are divided by half their range: 0x7FFF gives 32767 / 32768 = 0.999969482421875.
    // 8-bit samples are unsigned with their zero at 0x80, so 0xFF gives 127 / 128 = 0.9921875.
    // Format tag 1 is PCM and 3 is IEEE float.
    const ConversionCase cases[] = {
        {"16-bit", 1, 16, {0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F}, {-1.0f, 0.0f, 0.999969482421875f}},
        {"8-bit", 1, 8, {0x80, 0x00, 0xFF}, {0.0f, -1.0f, 0.9921875f}},
        {"24-bit", 1, 24, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}, {-1.0f, 0.5f}},
        {"32-bit", 1, 32, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40}, {-1.0f, 0.5f}},
        {"float", 3, 32, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF}, {1.0f, -0.5f}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveFileReader reader;
        ASSERT_TRUE(reader.Open(CString(Write(SimpleWave(c.tag, 1, 8000, c.bits, c.samples)).c_str())));
        EXPECT_EQ(reader.GetNumChannels(), 1);
        EXPECT_EQ(reader.GetSampleRate(), 8000);
        // Exact comparison works because each expected value is a fraction over a power of two
        // that a float holds without rounding.
        EXPECT_EQ(ReadAllOf(reader), c.expected);
    }
}

TEST_F(WaveReaderTest, DataBeforeFormatReads) {
    // The data chunk can only be decoded once the format is known, so the reader has to remember
    // where it lies and go on looking. 16384 / 32768 gives the 0.5.
    const WaveBytes bytes = RiffWaveBuilder().Data(Pcm16({16384, -16384})).Format(1, 2, 48000, 16).Build();
    CWaveFileReader reader;
    ASSERT_TRUE(reader.Open(CString(Write(bytes).c_str())));
    EXPECT_EQ(reader.GetNumChannels(), 2);
    EXPECT_EQ(reader.GetSampleRate(), 48000);
    EXPECT_EQ(ReadAllOf(reader), (std::vector<float>{0.5f, -0.5f}));
}

TEST_F(WaveReaderTest, FormatChunkNeedsSixteenBytes) {
    WaveBytes fourteen = RiffWaveBuilder::FormatBytes(1, 1, 8000, 16);
    // Cuts off the last two of the sixteen bytes, which hold the bits per sample.
    fourteen.resize(14);
    CWaveFileReader reader;
    EXPECT_FALSE(reader.Open(CString(Write(RiffWaveBuilder().Chunk("fmt ", fourteen).Data(Pcm16({1})).Build()).c_str())));
    EXPECT_FALSE(reader.IsOpen());
    // After a failed Open the format reads as 0 channels at 44100, not as the 1 and 8000 found in
    // the short chunk.
    EXPECT_EQ(reader.GetNumChannels(), 0);
    EXPECT_EQ(reader.GetSampleRate(), 44100);
    // A failed Open does not spoil the reader: the same object opens the next good file.
    EXPECT_TRUE(reader.Open(CString(Write(SimpleWave(1, 1, 8000, 16, Pcm16({1}))).c_str())));
}

TEST_F(WaveReaderTest, AdpcmFailsHereAndGoesToTheMpegReader) {
    // Tag 2 is Microsoft ADPCM, with 4 bits per sample.
    const std::string path = Write(SimpleWave(2, 1, 8000, 4, WaveBytes(64, 0x11)));
    CWaveFileReader reader;
    EXPECT_FALSE(reader.Open(CString(path.c_str())));
    auto chosen = CreateAudioFileReader(CString(path.c_str()));
    ASSERT_NE(chosen, nullptr);
    // The factory returns a common base type, so the cast is what shows which reader was chosen.
    EXPECT_NE(dynamic_cast<AudioFile::CMP3FileReader*>(chosen.get()), nullptr);
}

TEST_F(WaveReaderTest, SixtyFourBitFloatOpensButGivesNothing) {
    CWaveFileReader reader;
    // Open accepts the float tag with 64 bits, and the unsupported width shows only when reading:
    // no values and a null pointer, though the data holds two doubles.
    ASSERT_TRUE(reader.Open(CString(Write(SimpleWave(3, 1, 8000, 64, WaveBytes(16, 0))).c_str())));
    float* values = reinterpret_cast<float*>(1);
    EXPECT_EQ(reader.ReadAll(values, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(values, nullptr);
}

TEST_F(WaveReaderTest, ExtensibleWithTheFloatSubFormatReadsAsFloat) {
    qm::test::ArchiveBytes format;
    // The extensible layout adds to the 16 common bytes an extension size of 22, the valid bits, a
    // channel mask and the 16-byte sub-format: 16 + 2 + 2 + 4 + 16 = 40 bytes. The outer tag
    // 0xFFFE does not tell the sample type, so the reader must look at the sub-format.
    format.Raw(RiffWaveBuilder::FormatBytes(0xFFFE, 1, 8000, 32).data(), 16).U16(22).U16(32).U32(4);
    format.Bytes({0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    const WaveBytes bytes = RiffWaveBuilder().Chunk("fmt ", format.Get()).Data(qm::test::ArchiveBytes().F32(0.25f).Get()).Build();
    CWaveFileReader reader;
    ASSERT_TRUE(reader.Open(CString(Write(bytes).c_str())));
    EXPECT_EQ(ReadAllOf(reader), (std::vector<float>{0.25f}));
}

TEST_F(WaveReaderTest, ReadAllStopsAtTheMaximumAndReadGoesOnFromThere) {
    CWaveFileReader reader;
    ASSERT_TRUE(reader.Open(CString(Write(SimpleWave(1, 1, 8000, 16, Pcm16({0, 8192, 16384, -8192}))).c_str())));
    // The maximum counts values: two of the four are taken, and 8192 / 32768 gives 0.25.
    EXPECT_EQ(ReadAllOf(reader, 2), (std::vector<float>{0.0f, 0.25f}));
    float rest[4] = {};
    // Four are asked for but only the third and fourth are left. The short count marks the end of
    // the data, and the next call gives 0.
    EXPECT_EQ(reader.Read(rest, 4), 2u);
    EXPECT_EQ(rest[0], 0.5f);
    EXPECT_EQ(rest[1], -0.25f);
    EXPECT_EQ(reader.Read(rest, 4), 0u);
}

TEST_F(WaveReaderTest, ABufferFromReadAllIsAlignedAndPaddedWithZeros) {
    CWaveFileReader reader;
    ASSERT_TRUE(reader.Open(CString(Write(SimpleWave(1, 1, 8000, 16, Pcm16({8192}))).c_str())));
    float* values = nullptr;
    ASSERT_EQ(reader.ReadAll(values, 0xFFFFFFFFu), 1u);
    SampleBuffer owned(values);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values) % 16, 0u);
    // One float fills 4 of 16 bytes. The other three must be readable and zero, so the buffer can
    // be taken four floats at a time.
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_EQ(values[3], 0.0f);
}

// Sizes that claim more than the file holds: only what is there is read, nothing beyond.
TEST_F(WaveReaderTest, LyingSizesReadOnlyWhatTheFileHolds) {
    struct Case {
        const char* name;
        WaveBytes bytes;
        bool opens;
        std::vector<float> values;
    };
    // The chunk header claims 4000 bytes while only the 16 of the format follow.
    WaveBytes truncatedFormat = RiffWaveBuilder().Chunk("fmt ", RiffWaveBuilder::FormatBytes(1, 1, 8000, 16), 4000).Build();
    // A data or RIFF size that is too large is cut to the file, but a short RIFF size is obeyed:
    // 20 ends inside the format chunk, which reaches 4 + 8 + 16 = 28. Missing samples, or half of
    // one, still open and give no values, whereas an unusable format makes Open fail.
    const Case cases[] = {
        {"data size beyond the file", RiffWaveBuilder().Format(1, 1, 8000, 16).Data(Pcm16({16384, 8192}), 0x7FFFFFF0).Build(),
         true, {0.5f, 0.25f}},
        {"RIFF size beyond the file", RiffWaveBuilder().Format(1, 1, 8000, 16).Data(Pcm16({16384})).Build(0xFFFFFFF0), true,
         {0.5f}},
        {"format size beyond the file", truncatedFormat, false, {}},
        {"RIFF size short of the data", RiffWaveBuilder().Format(1, 1, 8000, 16).Data(Pcm16({16384})).Build(20), false, {}},
        {"only a header", WaveBytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, {}},
        {"no samples", RiffWaveBuilder().Format(1, 1, 8000, 16).Data({}).Build(), true, {}},
        {"half a sample", RiffWaveBuilder().Format(1, 1, 8000, 16).Data({0x01}).Build(), true, {}},
        {"no channels", SimpleWave(1, 0, 8000, 16, Pcm16({1})), false, {}},
        {"four bits", SimpleWave(1, 1, 8000, 4, Pcm16({1})), false, {}},
        {"not RIFF", WaveBytes(64, 'x'), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWaveFileReader reader;
        ASSERT_EQ(reader.Open(CString(Write(c.bytes).c_str())), c.opens);
        if (c.opens) {
            EXPECT_EQ(ReadAllOf(reader), c.values);
        }
    }
}

TEST_F(WaveReaderTest, APathWithoutAFileOpensTheWaveResourceOfThatName) {
    CWaveFileReader reader;
    // No file has this path, so the name is looked up among the resources, with the blanks around
    // it trimmed.
    ASSERT_TRUE(reader.Open("  testtone "));
    EXPECT_EQ(reader.GetSampleRate(), 22050);
    EXPECT_EQ(ReadAllOf(reader), (std::vector<float>{0.0f, 0.5f, -0.5f, 0.999969482421875f}));
    EXPECT_FALSE(reader.Open("no such resource"));
    // Nothing is left of this name after trimming, so it must not match anything.
    EXPECT_FALSE(reader.Open("   "));
}

}  // namespace
