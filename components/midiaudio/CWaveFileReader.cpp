/*
 * Turns the bytes of a WAV file or embedded resource into float samples. Open chooses the source
 * and lets ReadFormat fill in the format fields and the range of the data chunk; Read then copies
 * packed samples into the caller's buffer and widens them where they lie, and ReadAll wraps one
 * Read in memory it allocates. Both advance m_dataRead, so ReadAll delivers only what earlier
 * reads left. Counts are single values, not frames, and channels stay interleaved.
 */
#include "components/midiaudio/CWaveFileReader.h"

#include <cstring>

#include "asm/MemData.h"
#include "platform/ResourceTable.h"

namespace AudioFile {
namespace {

constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagExtensible = 0xFFFE;

// The IEEE float sub-format GUID of an extensible format, as stored.
constexpr unsigned char kFloatSubFormat[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                               0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t Uint16At(const unsigned char* bytes) { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }
std::uint32_t Uint32At(const unsigned char* bytes) {
    // The top byte is widened to unsigned first, because as a promoted int a value of 0x80 or more
    // would be shifted into the sign bit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

}  // namespace

CWaveFileReader::~CWaveFileReader() { Close(); }

// Puts every format field back to its default, so the getters answer 0 channels and 44100 Hz until
// the next successful Open. The path text stays.
void CWaveFileReader::Close() {
    m_source.Close();
    m_hasFormat = false;
    m_formatTag = 0;
    m_channels = 0;
    m_sampleRate = 0;
    m_bitsPerSample = 0;
    m_floatSubFormat = false;
    m_dataOffset = 0;
    m_dataSize = 0;
    m_dataRead = 0;
}

bool CWaveFileReader::Open(const CString& path) {
    Close();
    m_path = path;
    m_path.Trim();
    if (m_path.IsEmpty()) return false;
    // A file on disk wins over a resource of the same name; the resource is tried only when the
    // file cannot be opened, first as "WAVE" and then as "WAV".
    if (!m_source.OpenFile(m_path)) {
        auto resource = qm::resources::FindResourceData("WAVE", m_path);
        if (!resource) resource = qm::resources::FindResourceData("WAV", m_path);
        if (!resource || resource->size == 0) return false;
        m_source.OpenMemory(resource->data, resource->size);
    }
    if (!ReadFormat()) {
        // ReadFormat may fail after it has set m_hasFormat, for example when there is no data
        // chunk, so Close is needed to clear the half-filled state.
        Close();
        return false;
    }
    return true;
}

bool CWaveFileReader::ReadFormat() {
    const std::uint64_t end = WaveFormEnd(m_source);
    if (end == 0) return false;
    // Chunks start at offset 12, after "RIFF", the size and "WAVE".
    RiffChunk format;
    if (!FindRiffChunk(m_source, 12, end, "fmt ", format) || format.size < 16) return false;
    // The whole chunk must be there; only its first 40 bytes mean anything to this reader.
    if (format.dataOffset + format.size > m_source.Size()) return false;
    unsigned char bytes[40] = {};
    // A format chunk of 16 or 18 bytes leaves the rest of the array zero.
    const std::size_t wanted = format.size < sizeof bytes ? format.size : sizeof bytes;
    if (m_source.ReadAt(format.dataOffset, bytes, wanted) != wanted) return false;
    m_formatTag = Uint16At(bytes);
    m_channels = Uint16At(bytes + 2);
    m_sampleRate = Uint32At(bytes + 4);
    m_bitsPerSample = Uint16At(bytes + 14);
    if (m_formatTag != kTagPcm && m_formatTag != kTagFloat && m_formatTag != kTagExtensible) return false;
    // With fewer than 8 bits the sample width would be 0 bytes, and Read divides by it.
    if (m_channels == 0 || m_bitsPerSample < 8) return false;
    // The extension must declare at least 22 bytes: 2 for valid bits, 4 for the channel mask and
    // 16 for the GUID, which puts the GUID at offset 24. An extensible format with another GUID is
    // decoded as integers.
    m_floatSubFormat = m_formatTag == kTagExtensible && wanted >= 40 && Uint16At(bytes + 16) >= 22 &&
                       std::memcmp(bytes + 24, kFloatSubFormat, 16) == 0;
    m_hasFormat = true;

    RiffChunk data;
    if (!FindRiffChunk(m_source, 12, end, "data", data)) return false;
    m_dataOffset = data.dataOffset;
    const std::uint64_t available = m_source.Size() > data.dataOffset ? m_source.Size() - data.dataOffset : 0;
    // A stored size of 1000 with only 600 bytes left in the source becomes 600.
    m_dataSize = data.size < available ? data.size : static_cast<std::uint32_t>(available);
    m_dataRead = 0;
    return true;
}

unsigned CWaveFileReader::Read(float* buffer, unsigned count) {
    const unsigned width = m_bitsPerSample / 8u;
    // A sample wider than 4 bytes would not fit in its float slot, and the packed bytes could then
    // run past the caller's buffer.
    if (!IsOpen() || count == 0 || !buffer || m_dataRead >= m_dataSize || width > 4) return 0;
    std::uint64_t bytes = std::uint64_t{count} * width;
    if (bytes > m_dataSize - m_dataRead) bytes = m_dataSize - m_dataRead;
    auto* raw = reinterpret_cast<unsigned char*>(buffer);
    const std::size_t got = m_source.ReadAt(m_dataOffset + m_dataRead, raw, static_cast<std::size_t>(bytes));
    m_dataRead += static_cast<std::uint32_t>(got);
    // A partial sample at the end is dropped: 7 bytes of 16-bit data give 3 values.
    const unsigned slots = static_cast<unsigned>(got / width);
    // The samples lie packed at the front; widening from the last one down never overwrites one
    // that is still to be read. One loop per format keeps the conversion out of the branches.
    auto widen = [&](auto convert) {
        for (unsigned i = slots; i-- > 0;) buffer[i] = convert(raw + std::size_t{i} * width);
    };
    if (IsFloat()) {
        widen([width](const unsigned char* sample) {
            std::uint32_t value = 0;
            std::memcpy(&value, sample, width);
            float converted;
            std::memcpy(&converted, &value, sizeof converted);
            return converted;
        });
    } else if (m_bitsPerSample == 8) {
        // 8-bit samples are unsigned with their middle at 128: 0 gives -1, 128 gives 0 and 255
        // gives about 0.992.
        widen([](const unsigned char* sample) { return static_cast<float>(*sample) / 128.0f - 1.0f; });
    } else if (m_bitsPerSample == 16) {
        widen([](const unsigned char* sample) {
            std::int16_t value;
            std::memcpy(&value, sample, 2);
            return static_cast<float>(value) / 32768.0f;
        });
    } else if (m_bitsPerSample == 24) {
        widen([](const unsigned char* sample) {
            // The three bytes go into the top of a 32-bit word so that the sample's sign bit
            // becomes the word's. The stored value 0x400000 becomes 0x40000000, which divided by
            // 2^31 is 0.5.
            const std::uint32_t value = sample[0] << 8 | sample[1] << 16 | std::uint32_t{sample[2]} << 24;
            return static_cast<float>(static_cast<std::int32_t>(value)) / 2147483648.0f;
        });
    } else {
        widen([width](const unsigned char* sample) {
            std::uint32_t value = 0;
            for (unsigned b = 0; b < width; ++b) value |= std::uint32_t{sample[b]} << (8 * b);
            return static_cast<float>(static_cast<std::int32_t>(value)) / 2147483648.0f;
        });
    }
    return slots;
}

unsigned CWaveFileReader::ReadAll(float*& out, unsigned maximum) {
    out = nullptr;
    const unsigned width = m_bitsPerSample / 8u;
    if (!IsOpen() || width == 0 || width > 4) return 0;
    unsigned count = (m_dataSize - m_dataRead) / width;
    if (count > maximum) count = maximum;
    SampleBuffer buffer(AllocateSampleBuffer(count));
    if (!buffer) return 0;
    // A short read counts as failure: out stays null, although m_dataRead has already moved on.
    if (Read(buffer.get(), count) < count) return 0;
    // From here the caller owns the memory.
    out = buffer.release();
    return count;
}

}  // namespace AudioFile
