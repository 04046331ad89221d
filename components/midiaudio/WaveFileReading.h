#pragma once
// What the wave file components share: a whole file read into one sample buffer, its channels
// reduced or widened, and the stored form of a sample buffer (a value count and raw floats).
#include <cstdint>
#include <vector>

#include "asm/MemData.h"

class CArchive;
namespace AudioFile {
class CAbstractAudioFileReader;
}

struct WaveFileSamples {
    SampleBuffer buffer;          // null when no samples came
    std::int32_t valueCount = 0;  // all channels together
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
};

// Rate, channels and every value the reader holds; the reader is closed afterwards. A file too
// large for a Mem value's 32-bit byte length gives no samples.
WaveFileSamples ReadWholeFile(AudioFile::CAbstractAudioFileReader& reader);

// One channel (1-based) of each frame, or for a negative selector the mean of all of them; the
// result is mono. False, changing nothing, when no memory could be had.
bool SelectChannel(WaveFileSamples& samples, std::int32_t selector);

// To the list's channel mode: mono becomes both channels, two or more keep the first two (mode 2),
// or each frame becomes the mean of its channels (mode 1). False, changing nothing, when no
// memory could be had.
bool ConvertToChannelMode(WaveFileSamples& samples, std::int32_t mode);

inline std::int32_t ByteLengthOf(std::int32_t valueCount) { return valueCount * 4; }

// A stored count and that many floats. A count below 0, or one whose floats reach beyond the
// record, raises the archive's error before anything is allocated; 0 gives a null buffer.
SampleBuffer ReadStoredSamples(CArchive& ar, std::int32_t count);
void WriteStoredSamples(CArchive& ar, const float* values, std::int32_t count);

// A list of owned Mem values with their parallel buffers (either may be null per slot), freed
// with ClearWaveArray when it goes.
struct OwnedWaveList {
    OwnedWaveList() = default;
    ~OwnedWaveList() { ClearWaveArray(entries, buffers); }
    OwnedWaveList(const OwnedWaveList&) = delete;
    OwnedWaveList& operator=(const OwnedWaveList&) = delete;

    MemArray entries;
    std::vector<float*> buffers;
};
