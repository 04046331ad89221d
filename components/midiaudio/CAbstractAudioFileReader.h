#pragma once
// Reading a whole audio file as 32-bit float samples, interleaved by channel. Counts at this
// interface are counts of values (all channels together), not of frames.
#include <cstdint>
#include <memory>

#include "platform/mfc/CString.h"

namespace AudioFile {

class CAbstractAudioFileReader {
public:
    virtual ~CAbstractAudioFileReader() = default;
    // Closes first, so a reader can be opened again.
    virtual bool Open(const CString& path) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // Values delivered; the reader's position only moves forward.
    virtual unsigned Read(float* buffer, unsigned count) = 0;
    // A new buffer from AllocateSampleBuffer (asm/MemData.h) that the caller frees with
    // FreeSampleBuffer, and the values in it; 0 with a null buffer when nothing could be read.
    virtual unsigned ReadAll(float*& out, unsigned maximum) = 0;
    virtual int GetNumChannels() { return 2; }
    virtual int GetSampleRate() { return 44100; }
};

}  // namespace AudioFile

// The WAV reader when it opens the path (a file, or a "WAVE"/"WAV" resource of that name), else
// the MPEG audio reader when that opens it, else none.
std::unique_ptr<AudioFile::CAbstractAudioFileReader> CreateAudioFileReader(const CString& path);
