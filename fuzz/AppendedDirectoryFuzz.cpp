// Reads the directory of appended files from the end of arbitrary bytes, as the plug-in reads its
// own module file, and loads every schematic entry. A directory that is taken must describe only
// bytes inside the file. DLL entries are left to the image loader's own target: their payloads
// would be run.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "modules/AppendedContents.h"
#include "modules/AppendedFiles.h"
#include "platform/mfc/CFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    std::vector<AppendedFileEntry> entries;
    if (!ReadAppendedDirectory(file, entries)) {
        if (!entries.empty()) std::abort();
        return 0;
    }
    if (entries.empty()) std::abort();
    AppendedContents contents;
    for (const AppendedFileEntry& entry : entries) {
        if (std::uint64_t(entry.offset) + entry.size > size) std::abort();
        const int length = entry.name.GetLength();
        if (length >= 4 && entry.name.Right(4) == ".dll") continue;
        LoadAppendedEntry(file, entry, contents);
    }
    for (const auto& stream : contents.schematicStreams)
        if (stream->GetLength() == 0 || stream->GetPosition() != 0) std::abort();
    return 0;
}
