/*
 * Reads and checks the image in one forward pass, from the DOS header over the NT and optional
 * headers to the directories, sections and entry point. Each step relies on bounds proved by the
 * steps before it, so the checks cannot be reordered freely. Members are filled along the way, so
 * after a failure they may hold a partial result and only ERROR_SUCCESS makes them usable.
 */
#include "modules/PeImageHeaders.h"

#include <cstring>

#include "platform/win32/LastError.h"

namespace {

// Copies the bytes because a header field may lie at an unaligned address. It checks no bounds;
// the caller must have proved that the range is inside the buffer.
template <typename T>
T ReadAt(const BYTE* data, std::size_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

}  // namespace

// Resets every member first, so an object can be used again without keeping sections of an earlier
// image.
DWORD PeImageHeaders::Parse(const BYTE* data, std::size_t length) {
    *this = PeImageHeaders();
    // The offset field takes 4 bytes at 0x3C, so the buffer needs at least 64 bytes.
    if (!data || length < pe::kDosNtOffsetField + 4) return ERROR_BAD_EXE_FORMAT;
    if (ReadAt<WORD>(data, 0) != pe::kDosSignature) return ERROR_BAD_EXE_FORMAT;
    const std::size_t nt = ReadAt<DWORD>(data, pe::kDosNtOffsetField);
    if (!RangeInside(nt, 4 + pe::kFileHeaderSize, length)) return ERROR_BAD_EXE_FORMAT;
    if (ReadAt<DWORD>(data, nt) != pe::kNtSignature) return ERROR_BAD_EXE_FORMAT;
    ntHeadersOffset = nt;

    const std::size_t fileHeader = nt + 4;
    if (ReadAt<WORD>(data, fileHeader) != pe::kMachineAmd64) return ERROR_BAD_EXE_FORMAT;
    const std::size_t sectionCount = ReadAt<WORD>(data, fileHeader + 2);
    const std::size_t optionalSize = ReadAt<WORD>(data, fileHeader + 16);
    const std::size_t optional = fileHeader + pe::kFileHeaderSize;
    // At least 112 bytes must be present, which covers the fixed fields read below; the last one
    // is 4 bytes at offset 108.
    if (optionalSize < pe::kOptionalHeaderFixedSize || !RangeInside(optional, optionalSize, length))
        return ERROR_BAD_EXE_FORMAT;
    if (ReadAt<WORD>(data, optional) != pe::kOptionalMagicPe32Plus) return ERROR_BAD_EXE_FORMAT;

    sizeOfInitializedData = ReadAt<DWORD>(data, optional + 8);
    sizeOfUninitializedData = ReadAt<DWORD>(data, optional + 12);
    addressOfEntryPoint = ReadAt<DWORD>(data, optional + 16);
    imageBase = ReadAt<std::uint64_t>(data, optional + 24);
    sectionAlignment = ReadAt<DWORD>(data, optional + 32);
    sizeOfImage = ReadAt<DWORD>(data, optional + 56);
    sizeOfHeaders = ReadAt<DWORD>(data, optional + 60);
    const DWORD rvaCount = ReadAt<DWORD>(data, optional + 108);

    const std::size_t sectionTable = optional + optionalSize;
    if (sizeOfImage == 0 || sizeOfImage > pe::kMaxImageSize) return ERROR_BAD_EXE_FORMAT;
    if (sizeOfHeaders > length || sizeOfHeaders > sizeOfImage) return ERROR_BAD_EXE_FORMAT;
    // The loader writes into the mapped section table, so it must lie in the copied headers.
    if (!RangeInside(sectionTable, sectionCount * pe::kSectionHeaderSize, sizeOfHeaders)) return ERROR_BAD_EXE_FORMAT;
    if (addressOfEntryPoint >= sizeOfImage) return ERROR_BAD_EXE_FORMAT;

    // The smallest of three limits holds: an optional header of 240 bytes has room for (240 - 112)
    // / 8 = 16 entries, but a stored count of 6 reads only 6. The rest stay empty.
    std::size_t directoryCount = (optionalSize - pe::kOptionalHeaderFixedSize) / 8;
    if (directoryCount > rvaCount) directoryCount = rvaCount;
    if (directoryCount > pe::kDirectoryCount) directoryCount = pe::kDirectoryCount;
    for (std::size_t i = 0; i < directoryCount; ++i) {
        const std::size_t at = optional + pe::kOptionalHeaderFixedSize + i * 8;
        directories[i].virtualAddress = ReadAt<DWORD>(data, at);
        directories[i].size = ReadAt<DWORD>(data, at + 4);
    }
    // Only these three directories are checked against the image; the others are kept as read.
    for (int used : {pe::kDirectoryExports, pe::kDirectoryImports, pe::kDirectoryRelocations}) {
        const PeDataDirectory& d = directories[used];
        if (!d.IsEmpty() && !RangeInside(d.virtualAddress, d.size, sizeOfImage)) return ERROR_BAD_EXE_FORMAT;
    }

    sections.reserve(sectionCount);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = sectionTable + i * pe::kSectionHeaderSize;
        PeSection s;
        s.headerOffset = at;
        s.virtualAddress = ReadAt<DWORD>(data, at + 12);
        s.sizeOfRawData = ReadAt<DWORD>(data, at + 16);
        s.pointerToRawData = ReadAt<DWORD>(data, at + 20);
        s.characteristics = ReadAt<DWORD>(data, at + 36);
        // Raw data must fit both the buffer and the image. A section without raw data must have
        // room for one sectionAlignment in the image.
        if (s.sizeOfRawData > 0) {
            if (!RangeInside(s.pointerToRawData, s.sizeOfRawData, length)) return ERROR_BAD_EXE_FORMAT;
            if (!RangeInside(s.virtualAddress, s.sizeOfRawData, sizeOfImage)) return ERROR_BAD_EXE_FORMAT;
        } else if (!RangeInside(s.virtualAddress, sectionAlignment, sizeOfImage)) {
            return ERROR_BAD_EXE_FORMAT;
        }
        sections.push_back(s);
    }
    // The entry point is called at once, so it must lie in code the image carries.
    if (addressOfEntryPoint != 0) {
        // A section at 0x1000 with 0x200 raw bytes covers entry points 0x1000 to 0x11FF. The
        // comparison before the subtraction keeps the unsigned difference from wrapping.
        bool inCode = false;
        for (const PeSection& s : sections)
            inCode = inCode || ((s.characteristics & pe::kScnMemExecute) && !(s.characteristics & pe::kScnMemDiscardable) &&
                                addressOfEntryPoint >= s.virtualAddress &&
                                addressOfEntryPoint - s.virtualAddress < s.sizeOfRawData);
        if (!inCode) return ERROR_BAD_EXE_FORMAT;
    }
    return ERROR_SUCCESS;
}
