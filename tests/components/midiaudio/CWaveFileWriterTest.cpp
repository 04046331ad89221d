/*
 * Writes short takes with the wave writer and checks the file byte by byte: header fields, stored
 * samples, padding and chunk sizes. The finished file appears under its path only when the writer
 * is closed or destroyed, so every check of the result comes after that point. The project's own
 * reader, sox and Python's wave module then decode written files, so that an error shared by
 * writer and byte tables would still show.
 */
#include "components/midiaudio/CWaveFileWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "components/midiaudio/CWaveFileReader.h"
#include "platform/FileUtils.h"
#include "support/MissingTool.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"

namespace {

using qm::test::WaveBytes;

const char* const kSox = "/usr/bin/sox";
const char* const kSoxi = "/usr/bin/soxi";
const char* const kPython = "/usr/bin/python3";

// Reads little-endian and does not check bounds. The top byte is widened to unsigned first,
// because shifting a value of 0x80 or more by 24 would overflow a signed int.
std::uint32_t Uint32At(const WaveBytes& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t(bytes[at + 3]) << 24);
}
std::uint16_t Uint16At(const WaveBytes& bytes, std::size_t at) { return std::uint16_t(bytes[at] | (bytes[at + 1] << 8)); }

// Only the output comes back, so a tool that fails shows up as text that does not match.
std::string RunTool(const char* program, const std::vector<CString>& arguments) {
    return std::string(RunProcessCaptureOutput(program, arguments, CString(), false).View());
}

class WaveWriterTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return folder.Path() + "/" + name; }
    // Writes the values and answers the file's bytes.
    WaveBytes WriteWave(int code, int channels, const std::vector<float>& values, int rate = 8000) {
        const std::string path = PathOf("out.wav");
        CWaveFileWriter writer;
        EXPECT_TRUE(writer.Open(CString(path.c_str()), code, rate, channels));
        EXPECT_TRUE(writer.Write(values.data(), static_cast<unsigned>(values.size())));
        // Close must come before the read below, since until then the path does not hold the new
        // file.
        EXPECT_TRUE(writer.Close());
        return qm::test::ReadFileBytes(path);
    }
    qm::test::TempFolder folder;
};

struct StoredCase {
    const char* name;
    // Codes 0 to 3 are PCM with 8, 16, 24 and 32 bits, and 4 is 32-bit float.
    int code;
    std::vector<float> values;
    WaveBytes data;
};

TEST_F(WaveWriterTest, ValuesAreStoredInTheFormatClampedAtFullScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Full scale has no exact positive integer: 1.0 would be 32768 in 16 bits, so it is stored as
    // 32767, the bytes FF 7F. NaN becomes silence, which is 0x80 in 8 bits and zero in the 16-bit
    // and 32-bit forms. Float values are not clamped, so -3.0 is kept.
    const StoredCase cases[] = {
        {"16-bit", 1, {-1.0f, 0.0f, 0.5f}, {0x00, 0x80, 0x00, 0x00, 0x00, 0x40}},
        {"16-bit beyond full scale", 1, {1.0f, 2.0f, -2.0f, nan}, {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}},
        {"8-bit", 0, {0.0f, -1.0f, 1.0f, nan}, {0x80, 0x00, 0xFF, 0x80}},
        {"24-bit", 2, {-1.0f, 0.5f, 1.0f}, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0x7F}},
        {"32-bit", 3, {-1.0f, 0.5f, 1.0f, nan},
         {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {"float", 4, {0.25f, -3.0f}, {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x40, 0xC0}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WaveBytes bytes = WriteWave(c.code, 1, c.values);
        // PCM data starts after 12 bytes of RIFF header, 8 + 16 of format and 8 of data header, 44
        // in all. The float format chunk is two bytes longer.
        const std::size_t dataAt = c.code == 4 ? 46 : 44;
        // The file may be one byte longer than this: the three 24-bit samples take 9 bytes, and an
        // odd chunk is padded.
        ASSERT_GE(bytes.size(), dataAt + c.data.size());
        EXPECT_EQ(Uint32At(bytes, dataAt - 4), c.data.size());
        EXPECT_EQ(WaveBytes(bytes.begin() + dataAt, bytes.begin() + dataAt + c.data.size()), c.data);
    }
}

TEST_F(WaveWriterTest, FloatHasAnEighteenByteFormatWithTagThreeAndNoExtension) {
    const WaveBytes bytes = WriteWave(4, 2, {0.0f, 0.0f}, 48000);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "fmt ");
    EXPECT_EQ(Uint32At(bytes, 16), 18u);
    EXPECT_EQ(Uint16At(bytes, 20), 3u);
    EXPECT_EQ(Uint16At(bytes, 22), 2u);
    EXPECT_EQ(Uint32At(bytes, 24), 48000u);
    // Two channels of 4 bytes make 8 bytes per frame, and the byte rate is that times the sample
    // rate.
    EXPECT_EQ(Uint32At(bytes, 28), 48000u * 8);
    EXPECT_EQ(Uint16At(bytes, 32), 8u);
    EXPECT_EQ(Uint16At(bytes, 34), 32u);
    // These two bytes give the length of the format extension, which is 0. They make the chunk 18
    // bytes, so the data chunk begins at 20 + 18 = 38.
    EXPECT_EQ(Uint16At(bytes, 36), 0u);
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 42), "data");
}

TEST_F(WaveWriterTest, AnOddDataChunkGetsAPadByteOutsideItsSize) {
    const WaveBytes bytes = WriteWave(0, 1, {0.0f, 0.5f, -0.5f});
    // 44 bytes of header, 3 of samples and 1 of padding. The RIFF size counts the pad byte, 48 - 8
    // = 40, while the data size stays at 3.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(Uint32At(bytes, 4), 40u);
    EXPECT_EQ(Uint32At(bytes, 40), 3u);
    EXPECT_EQ(bytes[47], 0u);
}

TEST_F(WaveWriterTest, NoChannelsIsWrittenAsMono) {
    const WaveBytes bytes = WriteWave(1, 0, {0.5f});
    EXPECT_EQ(Uint16At(bytes, 22), 1u);
    // One channel of 16 bits makes a frame of 2 bytes. A count of 0 taken literally would give a
    // frame size of 0.
    EXPECT_EQ(Uint16At(bytes, 32), 2u);
}

TEST_F(WaveWriterTest, TheFileAppearsCompleteOnlyWhenTheWriterEnds) {
    const std::string path = PathOf("take.wav");
    qm::test::WriteFileBytes(path, {'o', 'l', 'd'});
    {
        CWaveFileWriter writer;
        ASSERT_TRUE(writer.Open(CString(path.c_str()), 1, 8000, 2));
        const float values[] = {0.5f, -0.5f};
        ASSERT_TRUE(writer.Write(values, 2));
        // While the writer is open the earlier file stays untouched under its path.
        EXPECT_EQ(qm::test::ReadFileBytes(path), (WaveBytes{'o', 'l', 'd'}));
    }  // destroyed without Close
    AudioFile::CWaveFileReader reader;
    ASSERT_TRUE(reader.Open(CString(path.c_str())));
    EXPECT_EQ(reader.GetNumChannels(), 2);
    float back[4] = {};
    EXPECT_EQ(reader.Read(back, 4), 2u);
    EXPECT_EQ(back[0], 0.5f);
    EXPECT_EQ(back[1], -0.5f);
    // The RIFF size is filled in by the destructor as well: 36 bytes of header after the first 8,
    // plus two 16-bit samples.
    EXPECT_EQ(Uint32At(qm::test::ReadFileBytes(path), 4), 36u + 4u);
}

TEST_F(WaveWriterTest, RefusesWhatItCannotWrite) {
    CWaveFileWriter writer;
    const float value = 0.0f;
    EXPECT_FALSE(writer.Write(&value, 1));
    EXPECT_FALSE(writer.Open(CString(PathOf("missing/take.wav").c_str()), 1, 8000, 1));
    // Code 5 is one past the last format.
    EXPECT_FALSE(writer.Open(CString(PathOf("take.wav").c_str()), 5, 8000, 1));
    // The failed opens left nothing to close.
    EXPECT_FALSE(writer.Close());
    ASSERT_TRUE(writer.Open(CString(PathOf("take.wav").c_str()), 1, 8000, 1));
    // An empty write is refused, but the writer stays usable and still closes to a valid file with
    // just the 44 header bytes.
    EXPECT_FALSE(writer.Write(&value, 0));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(qm::test::ReadFileBytes(PathOf("take.wav")).size(), 44u);
}

// sox decodes every format, and Python's wave module reads the PCM ones to the same samples.
TEST_F(WaveWriterTest, IndependentReadersAgree) {
    if (access(kSox, X_OK) != 0 || access(kSoxi, X_OK) != 0 || access(kPython, X_OK) != 0)
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("sox or python3 missing");
    const std::vector<float> values = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};
    // Indexed by code. 32 stands twice, for the integer and the float format.
    const int bits[] = {8, 16, 24, 32, 32};
    for (int code = 0; code <= 4; ++code) {
        SCOPED_TRACE(code);
        const std::string path = PathOf("oracle.wav");
        {
            // The inner block destroys the writer, which completes the file before the tools read
            // it.
            CWaveFileWriter writer;
            ASSERT_TRUE(writer.Open(CString(path.c_str()), code, 22050, 2));
            ASSERT_TRUE(writer.Write(values.data(), static_cast<unsigned>(values.size())));
        }
        const CString file(path.c_str());
        EXPECT_EQ(std::atoi(RunTool(kSoxi, {"-r", file}).c_str()), 22050);
        EXPECT_EQ(std::atoi(RunTool(kSoxi, {"-c", file}).c_str()), 2);
        EXPECT_EQ(std::atoi(RunTool(kSoxi, {"-b", file}).c_str()), bits[code]);
        // Six values over two channels are three frames, and soxi counts samples per channel.
        EXPECT_EQ(std::atoi(RunTool(kSoxi, {"-s", file}).c_str()), 3);
        // sox's text form: a time and the channels' values per line.
        const std::string dat = PathOf("oracle.dat");
        RunTool(kSox, {file, CString(dat.c_str())});
        const WaveBytes text = qm::test::ReadFileBytes(dat);
        std::istringstream lines(std::string(text.begin(), text.end()));
        std::vector<double> decoded;
        for (std::string line; std::getline(lines, line);) {
            // Lines that begin with a semicolon are sox's header, not samples.
            if (line.empty() || line[0] == ';') continue;
            std::istringstream fields(line);
            double time, left, right;
            if (fields >> time >> left >> right) decoded.insert(decoded.end(), {left, right});
        }
        ASSERT_EQ(decoded.size(), values.size());
        // One 8-bit step is 1 / 128, about 0.0078, so that format needs the wider tolerance. A
        // 16-bit step is about 0.00003.
        for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(decoded[i], values[i], code == 0 ? 0.01 : 1e-4);
        if (code == 4) continue;
        // Asking for 99 frames gets all three, so any surplus frame would show in the output.
        const char* script =
            "import sys, wave\n"
            "w = wave.open(sys.argv[1])\n"
            "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(), w.readframes(99).hex())\n";
        const WaveBytes bytes = qm::test::ReadFileBytes(path);
        std::string hex;
        // Stops at the end of the samples, for 16 bits at 44 + 6 * 2 = 56, so nothing after them
        // enters the expected text.
        for (std::size_t i = 44; i < 44 + values.size() * (bits[code] / 8); ++i) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
            hex += digits;
        }
        EXPECT_EQ(RunTool(kPython, {"-c", script, file}),
                  "2 " + std::to_string(bits[code] / 8) + " 22050 3 " + hex + "\n");
    }
}

}  // namespace
