#pragma once
// Builds RIFF WAVE files byte by byte, so tests can state odd layouts (chunks out of order, lying
// sizes, "smpl" loops), and reads and writes whole files.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ArchiveBytes.h"

namespace qm::test {

using WaveBytes = std::vector<std::uint8_t>;

class RiffWaveBuilder {
public:
    // A chunk as stored: id, size (the real one unless a lie is given), bytes and a pad byte when odd.
    RiffWaveBuilder& Chunk(const char* id, const WaveBytes& bytes, std::int64_t storedSize = -1) {
        m_body.Raw(id, 4).U32(storedSize < 0 ? static_cast<std::uint32_t>(bytes.size()) : static_cast<std::uint32_t>(storedSize));
        m_body.Raw(bytes.data(), bytes.size());
        if (bytes.size() & 1) m_body.U8(0);
        return *this;
    }
    // A "fmt " chunk of the first 16 bytes (tag, channels, rate, byte rate, block align, bits).
    RiffWaveBuilder& Format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
        return Chunk("fmt ", FormatBytes(tag, channels, rate, bits));
    }
    RiffWaveBuilder& Data(const WaveBytes& bytes, std::int64_t storedSize = -1) { return Chunk("data", bytes, storedSize); }
    // A "smpl" chunk with one loop from start to end (inclusive, in frames).
    RiffWaveBuilder& SampleLoop(std::uint32_t start, std::uint32_t end) {
        ArchiveBytes smpl;
        for (int i = 0; i < 7; ++i) smpl.U32(0);
        smpl.U32(1).U32(0);                                   // one loop, no sampler data
        smpl.U32(0).U32(0).U32(start).U32(end).U32(0).U32(0);  // cue id, type, start, end, fraction, count
        return Chunk("smpl", smpl.Get());
    }
    // The whole file; riffSize replaces the true RIFF size.
    WaveBytes Build(std::int64_t riffSize = -1) const {
        ArchiveBytes file;
        const auto& body = m_body.Get();
        file.Raw("RIFF", 4).U32(riffSize < 0 ? static_cast<std::uint32_t>(body.size() + 4) : static_cast<std::uint32_t>(riffSize));
        file.Raw("WAVE", 4).Raw(body.data(), body.size());
        return file.Get();
    }

    static WaveBytes FormatBytes(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
        const std::uint16_t align = static_cast<std::uint16_t>(channels * (bits / 8));
        return ArchiveBytes().U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits).Get();
    }

private:
    ArchiveBytes m_body;
};

// A plain PCM or float file: format then data.
inline WaveBytes SimpleWave(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                            const WaveBytes& samples) {
    return RiffWaveBuilder().Format(tag, channels, rate, bits).Data(samples).Build();
}

// 16-bit PCM samples as little-endian bytes.
inline WaveBytes Pcm16(const std::vector<std::int16_t>& values) {
    ArchiveBytes bytes;
    for (std::int16_t v : values) bytes.U16(static_cast<std::uint16_t>(v));
    return bytes.Get();
}

inline WaveBytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return WaveBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const WaveBytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qm::test
