#pragma once
// Writes interleaved float samples as a WAV file. The file is written under a temporary name and
// takes its own name at Close (or at destruction) only when every write succeeded, so a failed
// save never leaves half a file or destroys the one that was there.
//
//     CWaveFileWriter writer;
//     bool ok = writer.Open(path, CWaveFileWriter::kSigned16, 44100, 2) &&
//               writer.Write(samples, frames * 2) && writer.Close();
#include <cstdint>
#include <memory>

#include "platform/mfc/CString.h"

namespace qm {
class AtomicFileWriter;
}

class CWaveFileWriter {
public:
    // The format codes.
    enum : int { kUnsigned8 = 0, kSigned16 = 1, kSigned24 = 2, kSigned32 = 3, kFloat32 = 4 };

    CWaveFileWriter();
    // Completes a file still open, as Close does.
    virtual ~CWaveFileWriter();
    CWaveFileWriter(const CWaveFileWriter&) = delete;
    CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;

    // Completes a file still open, then starts the new one and writes its header. A channel count
    // below 1 is written as mono. False for an unknown format code or a file that cannot be made.
    bool Open(const CString& path, int formatCode, int sampleRate, int channels);
    // Appends count interleaved values. Integer formats clamp at full scale and store NaN as
    // silence. False when nothing is open, count is 0, or the write failed (the file is then
    // abandoned).
    bool Write(const float* values, unsigned count);
    // Writes the chunk sizes and puts the file in place; true when it is there complete.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    CString m_path;
    int m_formatCode = kSigned16;
    int m_sampleRate = 44100;
    int m_channels = 2;
    std::unique_ptr<qm::AtomicFileWriter> m_file;
    std::uint32_t m_formatChunkSize = 16;
    std::uint64_t m_dataBytes = 0;
    bool m_failed = false;
};
