/*
 * Converts float samples to one of five WAV encodings and streams them into a file that takes its
 * real name only on success. Open writes a header whose two sizes are zero, Write converts and
 * appends in blocks while counting m_dataBytes, and Close patches the sizes from that count and
 * commits. Once m_failed is set, later writes are refused and Close drops the file, so a new Open
 * is needed to start again.
 */
#include "components/midiaudio/CWaveFileWriter.h"

#include <cmath>
#include <cstring>

#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"

namespace {

struct SampleFormat {
    std::uint16_t tag;
    std::uint16_t bits;
    std::uint32_t formatChunkSize;
};
// Indexed by the format code, so the rows must keep the order of the enum in CWaveFileWriter. The
// float row has an 18-byte format chunk because it carries an extension size field.
constexpr SampleFormat kFormats[] = {{1, 8, 16}, {1, 16, 16}, {1, 24, 16}, {1, 32, 16}, {3, 32, 18}};

constexpr std::uint64_t kHeaderBytes = 12 + 8 + 8;  // RIFF header, "fmt " and "data" chunk headers

// The pointer is taken by reference and moves past the bytes written, so successive calls lay
// fields end to end, low byte first.
void PutUint16(unsigned char*& out, std::uint32_t value) {
    *out++ = static_cast<unsigned char>(value);
    *out++ = static_cast<unsigned char>(value >> 8);
}
void PutUint32(unsigned char*& out, std::uint32_t value) {
    PutUint16(out, value & 0xFFFFu);
    PutUint16(out, value >> 16);
}

std::int32_t ToFullScale32(float x) {
    if (std::isnan(x)) return 0;
    // Double holds both 32-bit limits exactly, which float does not. The limits are tested before
    // the cast because converting an out-of-range value is undefined: 1.0 scales to 2147483648 and
    // becomes INT32_MAX.
    const double scaled = static_cast<double>(x) * 2147483648.0;
    if (scaled >= 2147483647.0) return INT32_MAX;
    if (scaled <= -2147483648.0) return INT32_MIN;
    return static_cast<std::int32_t>(scaled);
}

// One value in the format's bytes; answers the byte count.
unsigned Convert(int code, float x, unsigned char* out) {
    switch (code) {
    case CWaveFileWriter::kUnsigned8: {
        // -1 gives 0, 0 gives 128, and 1 gives 256, which is clamped to 255.
        const float scaled = (x + 1.0f) * 128.0f;
        if (std::isnan(scaled)) *out = 0x80;
        else *out = scaled >= 255.0f ? 255 : scaled <= 0.0f ? 0 : static_cast<unsigned char>(scaled);
        return 1;
    }
    case CWaveFileWriter::kSigned16: {
        // 0.5 gives 16384; 1.0 gives 32768, one too many for 16 bits, and is clamped to 32767.
        const float scaled = x * 32768.0f;
        std::int32_t v = 0;
        if (!std::isnan(scaled)) v = scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : static_cast<std::int32_t>(scaled);
        PutUint16(out, static_cast<std::uint32_t>(v) & 0xFFFFu);
        return 2;
    }
    case CWaveFileWriter::kSigned24: {
        // Keeps the upper three bytes of the 32-bit value: 0.5 is 0x40000000 and is stored as 00
        // 00 40.
        const auto v = static_cast<std::uint32_t>(ToFullScale32(x));
        out[0] = static_cast<unsigned char>(v >> 8);
        out[1] = static_cast<unsigned char>(v >> 16);
        out[2] = static_cast<unsigned char>(v >> 24);
        return 3;
    }
    case CWaveFileWriter::kSigned32: PutUint32(out, static_cast<std::uint32_t>(ToFullScale32(x))); return 4;
    // Float samples keep their bits, with no clamping and NaN left as it is.
    default: std::memcpy(out, &x, 4); return 4;
    }
}

}  // namespace

CWaveFileWriter::CWaveFileWriter() = default;

CWaveFileWriter::~CWaveFileWriter() { Close(); }

bool CWaveFileWriter::Open(const CString& path, int formatCode, int sampleRate, int channels) {
    Close();
    m_path = path;
    m_path.Trim();
    m_formatCode = formatCode;
    m_sampleRate = sampleRate;
    m_channels = channels < 1 ? 1 : channels;
    m_dataBytes = 0;
    m_failed = false;
    // This test also guards the index into kFormats below.
    if (formatCode < 0 || formatCode > kFloat32 || m_path.IsEmpty()) return false;
    const std::string native = qm::ToNativePath(m_path);
    if (native.empty()) return false;
    m_file = std::make_unique<qm::AtomicFileWriter>(native);
    if (!m_file->IsOpen()) {
        m_file.reset();
        return false;
    }
    const SampleFormat& format = kFormats[formatCode];
    m_formatChunkSize = format.formatChunkSize;
    // Bytes per frame: 16-bit stereo gives 2 * 2 = 4, and at 44100 Hz a byte rate of 176400.
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(m_channels) * (format.bits / 8u);
    // Sized for the longest header, 28 + 18 = 46 bytes; the integer formats use 44.
    unsigned char header[kHeaderBytes + 18];
    unsigned char* out = header;
    std::memcpy(out, "RIFF", 4), out += 4;
    PutUint32(out, 0);  // written at Close
    std::memcpy(out, "WAVEfmt ", 8), out += 8;
    PutUint32(out, m_formatChunkSize);
    PutUint16(out, format.tag);
    PutUint16(out, static_cast<std::uint32_t>(m_channels) & 0xFFFFu);
    PutUint32(out, static_cast<std::uint32_t>(m_sampleRate));
    PutUint32(out, static_cast<std::uint32_t>(m_sampleRate) * blockAlign);
    PutUint16(out, blockAlign & 0xFFFFu);
    PutUint16(out, format.bits);
    if (m_formatChunkSize == 18) PutUint16(out, 0);
    std::memcpy(out, "data", 4), out += 4;
    PutUint32(out, 0);  // written at Close
    if (!m_file->Write(header, static_cast<std::size_t>(out - header))) {
        m_file.reset();
        return false;
    }
    return true;
}

bool CWaveFileWriter::Write(const float* values, unsigned count) {
    if (!m_file || count == 0 || !values) return false;
    if (m_failed) return false;
    const unsigned width = kFormats[m_formatCode].bits / 8u;
    // A RIFF file counts its bytes in 32 bits: the chunks and a pad byte must fit.
    const std::uint64_t limit = 0xFFFFFFFFull - 4 - kHeaderBytes - m_formatChunkSize - 1;
    if (m_dataBytes + std::uint64_t{count} * width > limit) {
        // The whole call is refused before any of it is written, and the file can no longer be
        // completed.
        m_failed = true;
        return false;
    }
    unsigned char block[4096 * 4];
    unsigned done = 0;
    while (done < count) {
        std::size_t used = 0;
        // Room for 4 bytes is required whatever the format, so a value never crosses the end of
        // the block. With 24-bit samples a full block holds 5461 values, 16383 bytes.
        for (; done < count && used + 4 <= sizeof block; ++done) used += Convert(m_formatCode, values[done], block + used);
        if (!m_file->Write(block, used)) {
            m_failed = true;
            return false;
        }
        m_dataBytes += used;
    }
    return true;
}

bool CWaveFileWriter::Close() {
    if (!m_file) return false;
    // Moving the file out leaves the writer closed on every return below; a return before Commit
    // drops the file.
    std::unique_ptr<qm::AtomicFileWriter> file = std::move(m_file);
    if (m_failed) return false;
    const bool pad = (m_dataBytes & 1u) != 0;
    if (pad && !file->Write("", 1)) return false;
    const auto dataSize = static_cast<std::uint32_t>(m_dataBytes);
    // The pad byte counts here but not in the data size. Three 8-bit mono samples give a data size
    // of 3 and a RIFF size of 4 + 24 + 8 + 3 + 1 = 40, which is the 48-byte file less its first 8
    // bytes.
    const auto riffSize = static_cast<std::uint32_t>(4 + 8 + m_formatChunkSize + 8 + m_dataBytes + (pad ? 1 : 0));
    unsigned char bytes[4];
    unsigned char* out = bytes;
    PutUint32(out, riffSize);
    if (!file->WriteAt(4, bytes, 4)) return false;
    out = bytes;
    PutUint32(out, dataSize);
    // The format chunk's contents start at 20, and the data size follows the 4-byte "data" id
    // after them: offset 40 for a 16-byte format chunk.
    if (!file->WriteAt(20 + m_formatChunkSize + 4, bytes, 4)) return false;
    return file->Commit();
}
