/*
 * Decodes small MP3 fixtures and checks them by format, frame count, level and pitch rather than
 * sample by sample, since lossy coding does not give the encoder's input back exactly. The two
 * ways of reading, everything at once and block by block, must agree with each other. Unsuitable
 * files show which opens are refused and what an opened file without audio gives. The last test
 * runs the reader on an allocator steered by thread-local counters, which have to be set before
 * the reader allocates.
 */
#include "components/midiaudio/CMP3FileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asm/MemData.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"
#include "TestPaths.h"

namespace {

using AudioFile::CMP3FileReader;

std::string Fixture(const char* name) { return std::string(QM_SOURCE_DIR "/tests/fixtures/audio/") + name; }

// ReadAll hands its buffer over to the caller, so a SampleBuffer takes it at once and both returns
// release it. The vector is a copy and outlives it.
std::vector<float> ReadAllOf(CMP3FileReader& reader, unsigned maximum = 0xFFFFFFFFu) {
    float* values = nullptr;
    const unsigned count = reader.ReadAll(values, maximum);
    SampleBuffer owned(values);
    if (!values) return {};
    return std::vector<float>(values, values + count);
}

// Level and pitch of one channel, measured away from the encoder's lead-in and tail.
struct Measure {
    double rms;
    double frequency;
};
// Uses the middle half of the frames, so 1000 frames are measured from 250 up to 750. Needs at
// least two frames, or the range is empty and the mean divides by zero.
Measure MeasureChannel(const std::vector<float>& values, int channels, int channel, int rate) {
    const std::size_t frames = values.size() / static_cast<std::size_t>(channels);
    const std::size_t from = frames / 4, to = frames * 3 / 4;
    double sum = 0;
    int rises = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t f = from; f < to; ++f) {
        const float v = values[f * channels + channel];
        sum += double(v) * v;
        // A rise is a step from below zero to zero or above. Starting after the first frame keeps
        // the look back inside the range.
        if (f > from && values[(f - 1) * channels + channel] < 0 && v >= 0) {
            if (rises == 0) first = f;
            last = f;
            ++rises;
        }
    }
    // The first and last of n rises enclose n - 1 periods: 11 rises over 1000 frames at 44100 give
    // 10 * 44100 / 1000 = 441 Hz. With fewer than two rises there is no period to measure and the
    // frequency is 0.
    return {std::sqrt(sum / double(to - from)), rises > 1 ? double(rises - 1) * rate / double(last - first) : 0.0};
}

struct FixtureCase {
    const char* file;
    int channels;
    int rate;
    double frequency;
};

TEST(MP3Reader, FixturesGiveTheirFormatWholeFramesAndTheSine) {
    const FixtureCase cases[] = {
        {"mono-44100.mp3", 1, 44100, 440.0},
        {"stereo-48000.mp3", 2, 48000, 1000.0},
        {"tagged-mono-44100.mp3", 1, 44100, 440.0},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        CMP3FileReader reader;
        ASSERT_TRUE(reader.Open(CString(Fixture(c.file).c_str())));
        EXPECT_EQ(reader.GetNumChannels(), c.channels);
        EXPECT_EQ(reader.GetSampleRate(), c.rate);
        // The maximum is not used: the whole stream comes.
        const std::vector<float> values = ReadAllOf(reader, 16);
        ASSERT_FALSE(values.empty());
        // An MPEG-1 Layer III frame holds 1152 samples per channel, so a stereo stream comes in
        // multiples of 2304 values.
        EXPECT_EQ(values.size() % (1152u * c.channels), 0u);
        // Half a second of sound, in whole frames and the encoder's padding.
        EXPECT_GE(values.size() / c.channels, std::size_t(c.rate / 2));
        // At 44100 the count per channel lies between 22050 and 22050 + 4608 = 26658.
        EXPECT_LE(values.size() / c.channels, std::size_t(c.rate / 2 + 4 * 1152));
        for (int channel = 0; channel < c.channels; ++channel) {
            const Measure m = MeasureChannel(values, c.channels, channel, c.rate);
            // A sine of amplitude 0.5 has an RMS of about 0.354. The tolerance leaves room for
            // coding loss.
            EXPECT_NEAR(m.rms, 0.5 / std::sqrt(2.0), 0.02);
            EXPECT_NEAR(m.frequency, c.frequency, c.frequency * 0.01);
        }
        float more[4];
        // ReadAll has used up the stream, so a following Read finds nothing.
        EXPECT_EQ(reader.Read(more, 4), 0u);
    }
}

TEST(MP3Reader, ReadDeliversTheStreamInPieces) {
    CMP3FileReader whole, pieces;
    ASSERT_TRUE(whole.Open(CString(Fixture("stereo-48000.mp3").c_str())));
    ASSERT_TRUE(pieces.Open(CString(Fixture("stereo-48000.mp3").c_str())));
    const std::vector<float> expected = ReadAllOf(whole);
    std::vector<float> got;
    // 1000 does not divide the 2304 values of a stereo frame, so blocks end inside a frame and the
    // remainder must carry over to the next Read.
    float block[1000];
    while (unsigned n = pieces.Read(block, 1000)) got.insert(got.end(), block, block + n);
    EXPECT_EQ(got, expected);
}

TEST(MP3Reader, AnyFileOverFourBytesOpensAndANonAudioOneGivesNothing) {
    qm::test::TempFolder folder;
    const std::string text = folder.Path() + "/notes.txt", tiny = folder.Path() + "/tiny", empty = folder.Path() + "/empty";
    qm::test::WriteFileBytes(text, qm::test::WaveBytes(5000, 'a'));
    qm::test::WriteFileBytes(tiny, {'I', 'D', '3', 3});
    qm::test::WriteFileBytes(empty, {});
    CMP3FileReader reader;
    ASSERT_TRUE(reader.Open(CString(text.c_str())));
    // With no frame to take a format from, the reader reports stereo at 44100.
    EXPECT_EQ(reader.GetNumChannels(), 2);
    EXPECT_EQ(reader.GetSampleRate(), 44100);
    // A non-null start value shows that ReadAll itself sets the pointer to null.
    float* values = reinterpret_cast<float*>(1);
    EXPECT_EQ(reader.ReadAll(values, 0xFFFFFFFFu), 0u);
    EXPECT_EQ(values, nullptr);
    EXPECT_FALSE(reader.Open(CString(tiny.c_str())));
    EXPECT_FALSE(reader.Open(CString(empty.c_str())));
    EXPECT_FALSE(reader.Open(CString((folder.Path() + "/missing.mp3").c_str())));
    EXPECT_FALSE(reader.Open("/dev/zero"));
    EXPECT_FALSE(reader.Open(CString(folder.Path().c_str())));
    // The text file opened earlier is not kept once a later Open fails.
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.ReadAll(values, 1), 0u);
}

// An allocator that hands out a number of buffers and then fails, as memory running out would.
thread_local int t_allocationsLeft = -1;
thread_local int t_allocations = 0;
// A negative allowance means no limit. With 2 left, two calls succeed and the later ones get null,
// because the count stays at 0. Refused calls are counted too.
float* RationedAllocation(std::size_t count) {
    ++t_allocations;
    if (t_allocationsLeft == 0) return nullptr;
    if (t_allocationsLeft > 0) --t_allocationsLeft;
    return AllocateSampleBuffer(count);
}

TEST(MP3Reader, ReadAllOutOfMemoryAtAnyStepGivesNothingAndThrowsNothing) {
    // Thirty copies of the stream's frames: more values than two of the reader's blocks hold.
    qm::test::TempFolder folder;
    const std::string longer = folder.Path() + "/longer.mp3";
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(Fixture("mono-44100.mp3"), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int i = 0; i < 30; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
    }
    qm::test::WriteFileBytes(longer, bytes);

    t_allocationsLeft = -1;
    t_allocations = 0;
    CMP3FileReader plenty(&RationedAllocation);
    ASSERT_TRUE(plenty.Open(CString(longer.c_str())));
    const std::vector<float> whole = ReadAllOf(plenty);
    // Thirty copies of at least 22050 values make about 661500, above 524288, so at least three
    // blocks are filled.
    ASSERT_GT(whole.size(), 2u * 262144u);
    const int needed = t_allocations;  // the blocks, then the joined buffer
    ASSERT_GE(needed, 4);

    // These fail the first block, the second, the last one and the joined buffer. With needed at 4
    // the allowances are 0, 1, 2 and 3.
    for (int granted : {0, 1, needed - 2, needed - 1}) {
        SCOPED_TRACE(granted);
        t_allocationsLeft = granted;
        CMP3FileReader reader(&RationedAllocation);
        // Open has to succeed even with an allowance of 0, so the failure falls in ReadAll.
        ASSERT_TRUE(reader.Open(CString(longer.c_str())));
        float* values = reinterpret_cast<float*>(1);
        unsigned count = 1;
        EXPECT_NO_THROW(count = reader.ReadAll(values, 0xFFFFFFFFu));
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(values, nullptr);
    }
    // Exactly the counted number must be enough, which proves that the failures above came from
    // the allowance alone.
    t_allocationsLeft = needed;
    CMP3FileReader enough(&RationedAllocation);
    ASSERT_TRUE(enough.Open(CString(longer.c_str())));
    EXPECT_EQ(ReadAllOf(enough), whole);
    t_allocationsLeft = -1;
}

}  // namespace
