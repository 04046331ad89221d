/*
 * Moves audio between a file reader, interleaved float buffers and archives. ReadWholeFile fills a
 * WaveFileSamples, which SelectChannel and ConvertToChannelMode then rebuild frame by frame into a
 * newly allocated buffer. Both swap that buffer in only once it is complete, so a failed
 * allocation leaves the samples as they were. Apart from this, the stored form is a value count
 * followed by raw floats.
 */
#include "components/midiaudio/WaveFileReading.h"

#include <cstring>

#include "components/midiaudio/CAbstractAudioFileReader.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {
// The largest value count whose byte length still fits a signed 32-bit integer: 536870911 values
// take 2147483644 bytes.
constexpr unsigned kMaxMemValues = 0x7FFFFFFF / 4;
}

WaveFileSamples ReadWholeFile(AudioFile::CAbstractAudioFileReader& reader) {
    WaveFileSamples samples;
    samples.sampleRate = reader.GetSampleRate();
    samples.channels = reader.GetNumChannels();
    float* values = nullptr;
    const unsigned count = reader.ReadAll(values, 0xFFFFFFFFu);
    // Ownership is taken before any return, so values that are refused below are freed here. The
    // rate and channel count stay filled in even then.
    SampleBuffer buffer(values);
    reader.Close();
    if (!buffer || count == 0 || count > kMaxMemValues) return samples;
    samples.buffer = std::move(buffer);
    samples.valueCount = static_cast<std::int32_t>(count);
    return samples;
}

// Needs at least one channel, since the frame count is a quotient, and a selector no higher than
// the channel count. On stereo, selector 2 takes in[1] of each frame; 0 averages just as a
// negative one does.
bool SelectChannel(WaveFileSamples& samples, std::int32_t selector) {
    const std::int32_t channels = samples.channels;
    const std::int32_t frames = samples.valueCount / channels;
    SampleBuffer mono(AllocateSampleBuffer(static_cast<std::size_t>(frames)));
    if (!mono) return false;
    const float* in = samples.buffer.get();
    for (std::int32_t f = 0; f < frames; ++f, in += channels) {
        if (selector > 0) {
            mono[f] = in[selector - 1];
        } else {
            float sum = 0.0f;
            for (std::int32_t c = 0; c < channels; ++c) sum += in[c];
            mono[f] = sum / static_cast<float>(channels);
        }
    }
    samples.buffer = std::move(mono);
    samples.channels = 1;
    samples.valueCount = frames;
    return true;
}

bool ConvertToChannelMode(WaveFileSamples& samples, std::int32_t mode) {
    const std::int32_t channels = samples.channels;
    // A channel count below 1, as in a result that was never filled, counts as done and keeps the
    // division below from dividing by zero.
    if (channels == mode || channels < 1) return true;
    const std::int32_t frames = samples.valueCount / channels;
    SampleBuffer converted(AllocateSampleBuffer(static_cast<std::size_t>(frames) * static_cast<std::size_t>(mode)));
    if (!converted) return false;
    const float* in = samples.buffer.get();
    float* out = converted.get();
    const float scale = 1.0f / static_cast<float>(channels);
    for (std::int32_t f = 0; f < frames; ++f, in += channels) {
        if (mode == 2) {
            *out++ = in[0];
            *out++ = channels == 1 ? in[0] : in[1];
        } else {
            float sum = 0.0f;
            for (std::int32_t c = 0; c < channels; ++c) sum += in[c];
            *out++ = sum * scale;
        }
    }
    samples.buffer = std::move(converted);
    samples.channels = mode;
    samples.valueCount = frames * mode;
    return true;
}

// The count is passed in, so the caller must already have taken it from the archive; only the
// floats are read here.
SampleBuffer ReadStoredSamples(CArchive& ar, std::int32_t count) {
    if (count < 0) throw CArchiveException(CArchiveException::badSchema);
    if (count == 0) return nullptr;
    // Widened before multiplying: a count of 0x40000000 gives 0x100000000 bytes, which 32 bits
    // would wrap to 0 and let past the check.
    const ULONGLONG bytes = ULONGLONG(count) * 4;
    if (bytes > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    SampleBuffer buffer(AllocateSampleBuffer(static_cast<std::size_t>(count)));
    if (!buffer) throw CArchiveException(CArchiveException::endOfFile);
    if (ar.Read(buffer.get(), static_cast<UINT>(bytes)) != bytes) throw CArchiveException(CArchiveException::endOfFile);
    return buffer;
}

void WriteStoredSamples(CArchive& ar, const float* values, std::int32_t count) {
    // Missing values are stored as a count of 0, which reads back as a null buffer.
    if (!values || count < 0) count = 0;
    ar << count;
    if (count > 0) ar.Write(values, static_cast<UINT>(ULONGLONG(count) * 4));
}
