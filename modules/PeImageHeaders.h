#pragma once
// The headers of a PE32+ image for x86-64, read from a buffer of known length. Parse checks every
// offset and size the headers give against the buffer and against the image size, so the loader
// copies and walks nothing that lies outside either.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/Types.h"

// Offsets and values of the PE format that the loader and its tests share.
namespace pe {
constexpr WORD kDosSignature = 0x5A4D;       // "MZ"
constexpr DWORD kNtSignature = 0x00004550;  // "PE\0\0"
constexpr WORD kMachineAmd64 = 0x8664;
constexpr WORD kOptionalMagicPe32Plus = 0x20B;
constexpr std::size_t kDosNtOffsetField = 0x3C;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kOptionalHeaderFixedSize = 112;  // up to NumberOfRvaAndSizes
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kImageBaseField = 24;  // inside the optional header
constexpr int kDirectoryExports = 0;
constexpr int kDirectoryImports = 1;
constexpr int kDirectoryRelocations = 5;
constexpr int kDirectoryCount = 16;

constexpr DWORD kScnCntInitializedData = 0x00000040;
constexpr DWORD kScnCntUninitializedData = 0x00000080;
constexpr DWORD kScnMemDiscardable = 0x02000000;
constexpr DWORD kScnMemNotCached = 0x04000000;
constexpr DWORD kScnMemExecute = 0x20000000;
constexpr DWORD kScnMemRead = 0x40000000;
constexpr DWORD kScnMemWrite = 0x80000000;

constexpr WORD kRelBasedAbsolute = 0;
constexpr WORD kRelBasedHighLow = 3;
constexpr WORD kRelBasedDir64 = 10;
constexpr std::uint64_t kOrdinalFlag64 = 0x8000000000000000ull;

// The largest image the loader maps.
constexpr DWORD kMaxImageSize = 0x40000000;
}  // namespace pe

struct PeDataDirectory {
    DWORD virtualAddress = 0;
    DWORD size = 0;
    bool IsEmpty() const { return size == 0; }
};

struct PeSection {
    std::size_t headerOffset = 0;  // of the section header, from the start of the image
    DWORD virtualAddress = 0;
    DWORD sizeOfRawData = 0;
    DWORD pointerToRawData = 0;
    DWORD characteristics = 0;
};

class PeImageHeaders {
public:
    // ERROR_SUCCESS, or ERROR_BAD_EXE_FORMAT when the buffer is no PE32+ x86-64 image, any
    // header, section or directory lies outside the buffer or the image, or the entry point lies
    // outside the raw data of every executable section that stays committed.
    DWORD Parse(const BYTE* data, std::size_t length);

    std::size_t ntHeadersOffset = 0;
    std::uint64_t imageBase = 0;
    DWORD sizeOfImage = 0;
    DWORD sizeOfHeaders = 0;
    DWORD sectionAlignment = 0;
    DWORD addressOfEntryPoint = 0;
    DWORD sizeOfInitializedData = 0;
    DWORD sizeOfUninitializedData = 0;
    PeDataDirectory directories[pe::kDirectoryCount];
    std::vector<PeSection> sections;

    const PeDataDirectory& Directory(int index) const { return directories[index]; }
};

// True when [offset, offset + size) lies inside [0, limit), without overflow.
inline bool RangeInside(std::uint64_t offset, std::uint64_t size, std::uint64_t limit) {
    return offset <= limit && size <= limit - offset;
}
