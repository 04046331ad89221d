#pragma once
// One file appended to an exported plug-in or program: a stream from memory or a file on disk.
#include <cstdint>

#include "platform/mfc/CString.h"

class CFile;

struct AppendedFileEntry {
    // A file's path exactly as it was added, or the stream's name; readers act on its last four
    // characters.
    CString name;
    std::uint32_t size = 0;
    // Absolute position of the payload in the module file, set when it is written.
    std::uint32_t offset = 0;
    // Not owned; null for a file on disk.
    CFile* stream = nullptr;
};
