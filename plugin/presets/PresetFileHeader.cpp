/*
 * Builds and checks the fixed-size header in front of the chunk data. The writer fills a zeroed
 * buffer at fixed offsets, and the checker compares the same offsets, so a change to one must be
 * made in both. Program and bank headers share the first 28 bytes and differ in the format magic,
 * the name field and the total size.
 */
#include "plugin/presets/PresetFileHeader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kChunkMagic[4] = {'C', 'c', 'n', 'K'};
constexpr char kProgramMagic[4] = {'F', 'P', 'C', 'h'};
constexpr char kBankMagic[4] = {'F', 'B', 'C', 'h'};
constexpr std::int32_t kFormatVersion = 1;
// The byte size field counts everything after itself: the header from offset 8 and the chunk.
constexpr std::uint32_t kSizeFieldEnd = 8;

// Shifts give the same bytes on a machine of either byte order: 0x0102 becomes 00 00 01 02.
void PutBigEndian(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

// Each byte is widened to unsigned before the shift, so a high top byte does not overflow a signed
// int; FF FF FF FF comes back as -1.
std::int32_t GetBigEndian(const std::uint8_t* in) {
    return static_cast<std::int32_t>((std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) |
                                     (std::uint32_t{in[2]} << 8) | std::uint32_t{in[3]});
}

}  // namespace

// The result has exactly four characters, which the four-byte copy and compare below rely on.
CString PresetFileId(const CString& id) {
    CString padded = id.Left(4);
    while (padded.GetLength() < 4) padded += ' ';
    return padded;
}

std::vector<std::uint8_t> WritePresetFileHeader(const PresetFileHeader& header, std::uint32_t chunkSize) {
    const std::size_t size = PresetFileHeaderBytes(header.bank);
    // The zeros also end the program name: 27 characters from offset 28 leave byte 55 at 0, just
    // before the chunk size at 56.
    std::vector<std::uint8_t> bytes(size, 0);
    std::uint8_t* out = bytes.data();
    std::memcpy(out, kChunkMagic, 4);
    // A chunk of 100 bytes gives 152 in a program file (100 + 60 - 8) and 252 in a bank.
    PutBigEndian(out + 4, chunkSize + static_cast<std::uint32_t>(size) - kSizeFieldEnd);
    std::memcpy(out + 8, header.bank ? kBankMagic : kProgramMagic, 4);
    PutBigEndian(out + 12, kFormatVersion);
    std::memcpy(out + 16, PresetFileId(header.id).GetString(), 4);
    PutBigEndian(out + 20, static_cast<std::uint32_t>(std::max(header.version, 0)));
    PutBigEndian(out + 24, static_cast<std::uint32_t>(header.bank ? header.programCount : 1));
    if (!header.bank) {
        const CString name = header.programName.Left(kProgramFileNameLength);
        std::memcpy(out + 28, name.GetString(), static_cast<std::size_t>(name.GetLength()));
    }
    PutBigEndian(out + size - 4, chunkSize);
    return bytes;
}

bool CheckPresetFileHeader(const std::uint8_t* bytes, std::size_t size, bool bank, const CString& id,
                           std::int32_t lowest, std::int32_t highest, std::int32_t& version) {
    // The size test comes first because the checks after it read up to offset 23 without looking
    // at size again.
    if (!bytes || size < PresetFileHeaderBytes(bank)) return false;
    if (std::memcmp(bytes, kChunkMagic, 4) != 0) return false;
    if (std::memcmp(bytes + 8, bank ? kBankMagic : kProgramMagic, 4) != 0) return false;
    if (GetBigEndian(bytes + 12) != kFormatVersion) return false;
    if (std::memcmp(bytes + 16, PresetFileId(id).GetString(), 4) != 0) return false;
    const std::int32_t fileVersion = GetBigEndian(bytes + 20);
    if (fileVersion < lowest || fileVersion > highest) return false;
    version = fileVersion;
    return true;
}
