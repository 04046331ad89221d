#pragma once
// The header of program (fxp) and bank (fxb) files in their opaque-chunk form: big-endian fields
// in front of the chunk data, which here is a version marker and the program records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

constexpr std::size_t kProgramFileHeaderBytes = 60;
constexpr std::size_t kBankFileHeaderBytes = 160;
// The longest program name a program file carries; its field is one byte longer.
constexpr int kProgramFileNameLength = 27;

inline std::size_t PresetFileHeaderBytes(bool bank) { return bank ? kBankFileHeaderBytes : kProgramFileHeaderBytes; }

// The four bytes of the unique id field: the first four characters, blanks after a shorter id.
CString PresetFileId(const CString& id);

struct PresetFileHeader {
    bool bank = false;
    CString id;
    // Negative versions are written as 0.
    std::int32_t version = 0;
    // Programs in a bank; a program file always says 1.
    std::int32_t programCount = 1;
    // Program files only; cut to kProgramFileNameLength characters.
    CString programName;
};

std::vector<std::uint8_t> WritePresetFileHeader(const PresetFileHeader& header, std::uint32_t chunkSize);

// Checks, in this order, the chunk magic, the format magic of the kind, format version 1, the
// unique id and the plug-in version within lowest..highest; the sizes, count and name are not
// examined. The version is set only when everything fits.
bool CheckPresetFileHeader(const std::uint8_t* bytes, std::size_t size, bool bank, const CString& id,
                           std::int32_t lowest, std::int32_t highest, std::int32_t& version);
