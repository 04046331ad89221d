#pragma once
// MPEG audio (Layer I, II and III) decoded frame by frame with libmpg123's feeder interface into
// signed 16-bit samples at the stream's own rate and channel count, without gapless trimming.
// Any readable file of more than 4 bytes opens; one that holds no frames then delivers nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "components/midiaudio/CAbstractAudioFileReader.h"

struct mpg123_handle_struct;

namespace AudioFile {

class CMP3FileReader : public CAbstractAudioFileReader {
public:
    // Where ReadAll takes its sample memory; null when the memory cannot be had.
    using SampleAllocator = float* (*)(std::size_t floatCount);

    // ReadAll allocates with AllocateSampleBuffer (asm/MemData.h) unless another allocator is given.
    CMP3FileReader();
    explicit CMP3FileReader(SampleAllocator allocate);
    ~CMP3FileReader() override;

    bool Open(const CString& path) override;
    bool IsOpen() override { return m_file != nullptr; }
    void Close() override;
    unsigned Read(float* buffer, unsigned count) override;
    // Reads the whole rest of the stream in blocks, then joins them; the maximum is not used. Out
    // of memory at any step gives 0 with a null buffer, nothing thrown.
    unsigned ReadAll(float*& out, unsigned maximum) override;
    // Those of the first frame, or 2 and 44100 when the first 32 KB held none.
    int GetNumChannels() override { return m_firstChannels > 0 ? m_firstChannels : 2; }
    int GetSampleRate() override { return m_firstRate > 0 ? static_cast<int>(m_firstRate) : 44100; }

private:
    struct HandleDelete {
        void operator()(mpg123_handle_struct* handle) const;
    };
    // Hands the decoder the next piece of the file; false at its end.
    bool Feed();
    // The next frame's samples, feeding the decoder while it asks for more when mayFeed is set.
    bool DecodeNextFrame(bool mayFeed);

    SampleAllocator m_allocate;
    std::unique_ptr<mpg123_handle_struct, HandleDelete> m_decoder;
    std::FILE* m_file = nullptr;
    std::vector<unsigned char> m_input;
    int m_firstChannels = 0;
    long m_firstRate = 0;
    const std::int16_t* m_frame = nullptr;
    std::size_t m_frameValues = 0;
    std::size_t m_framePosition = 0;
};

}  // namespace AudioFile
