#pragma once
// RIFF WAVE files (PCM 8, 16, 24 and 32-bit, IEEE float 32-bit, extensible), from a file or from
// a "WAVE"/"WAV" resource named by the path text.
#include <cstdint>

#include "components/midiaudio/CAbstractAudioFileReader.h"
#include "components/midiaudio/RiffChunks.h"

namespace AudioFile {

class CWaveFileReader : public CAbstractAudioFileReader {
public:
    CWaveFileReader() = default;
    ~CWaveFileReader() override;

    bool Open(const CString& path) override;
    bool IsOpen() override { return m_source.IsOpen(); }
    void Close() override;
    unsigned Read(float* buffer, unsigned count) override;
    unsigned ReadAll(float*& out, unsigned maximum) override;
    // 0 when no format was read.
    int GetNumChannels() override { return m_hasFormat ? m_channels : 0; }
    // 44100 when no format was read.
    int GetSampleRate() override { return m_hasFormat ? static_cast<int>(m_sampleRate) : 44100; }

private:
    bool ReadFormat();
    bool IsFloat() const { return m_formatTag == 3 || m_floatSubFormat; }

    CString m_path;
    RiffByteSource m_source;
    bool m_hasFormat = false;
    std::uint16_t m_formatTag = 0;
    std::uint16_t m_channels = 0;
    std::uint32_t m_sampleRate = 0;
    std::uint16_t m_bitsPerSample = 0;
    bool m_floatSubFormat = false;  // extensible, with the IEEE float sub-format
    std::uint64_t m_dataOffset = 0;
    std::uint32_t m_dataSize = 0;  // limited to the bytes the source holds
    std::uint32_t m_dataRead = 0;
};

}  // namespace AudioFile
