/*
 * Finds the directory at the end of a module file, checks it against the file's length and loads
 * the payloads it names. ReadAppendedFiles opens the module, gets the entries from
 * ReadAppendedDirectory and hands each to LoadAppendedEntry, which adds a stream or a loaded
 * module to the shared contents. The directory is parsed backwards, since only its end has a known
 * position. A refused directory loads nothing.
 */
#include "modules/AppendedFiles.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "modules/AppendedFileList.h"
#include "modules/ByteScramble.h"
#include "platform/mfc/CFile.h"

namespace {

constexpr std::size_t kRecordFixedBytes = 12;  // offset, size, name length

bool HasSuffix(const CString& name, const char* suffix) {
    return name.GetLength() >= 4 && std::memcmp(name.GetString() + name.GetLength() - 4, suffix, 4) == 0;
}

// Reads count bytes at distance back from the file's end.
bool ReadFromEnd(CFile& file, ULONGLONG length, ULONGLONG back, void* out, UINT count) {
    // With length 10, back 12 would wrap the unsigned length - back, and back 2 with count 4 would
    // run past the end.
    if (back > length || back < count) return false;
    file.Seek(static_cast<LONGLONG>(length - back), CFile::begin);
    return file.Read(out, count) == count;
}

std::int32_t ReadI32FromEnd(CFile& file, ULONGLONG length, ULONGLONG back, bool& ok) {
    std::int32_t value = 0;
    ok = ok && ReadFromEnd(file, length, back, &value, 4);
    return value;
}

}  // namespace

bool ReadAppendedDirectory(CFile& file, std::vector<AppendedFileEntry>& entries) {
    entries.clear();
    std::vector<AppendedFileEntry> found;
    try {
        const ULONGLONG length = file.GetLength();
        char magic[4];
        if (!ReadFromEnd(file, length, 4, magic, 4) || std::memcmp(magic, kAppendedMagic, 4) != 0) return false;
        bool ok = true;
        // A file under 8 bytes clears ok, which is tested first, so length - 8 cannot wrap.
        const std::int32_t count = ReadI32FromEnd(file, length, 8, ok);
        // Every record takes at least its fixed fields, which bounds the count by the file.
        if (!ok || count <= 0 || static_cast<ULONGLONG>(count) > (length - 8) / kRecordFixedBytes) return false;
        found.reserve(static_cast<std::size_t>(count));
        // b counts the bytes already parsed from the end, at first the count and the magic. A
        // record lies in the file as offset, size, name, name length: with b 8 and a 5-byte name,
        // the length is read 12 back, the name 17, the size 21 and the offset 25, and b becomes
        // 25.
        ULONGLONG b = 8;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t nameLength = ReadI32FromEnd(file, length, b + 4, ok);
            if (!ok || nameLength < 0) return false;
            const ULONGLONG name = static_cast<ULONGLONG>(nameLength);
            if (b + kRecordFixedBytes + name > length) return false;
            std::vector<char> bytes(name);
            if (name > 0 && !ReadFromEnd(file, length, b + 4 + name, bytes.data(), static_cast<UINT>(name))) return false;
            AppendedFileEntry entry;
            const auto end = std::find(bytes.begin(), bytes.end(), '\0');
            entry.name = CString(std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.begin())));
            std::uint32_t field = 0;
            ok = ok && ReadFromEnd(file, length, b + name + 8, &field, 4);
            entry.size = field;
            ok = ok && ReadFromEnd(file, length, b + name + 12, &field, 4);
            entry.offset = field;
            // Adding in 64 bits keeps offset 0xFFFFFFFF plus size 2 from wrapping to 1 and
            // passing.
            if (!ok || static_cast<ULONGLONG>(entry.offset) + entry.size > length) return false;
            found.push_back(entry);
            b += name + kRecordFixedBytes;
        }
    } catch (const CException&) {
        return false;
    }
    entries = std::move(found);
    return true;
}

void LoadAppendedEntry(CFile& file, const AppendedFileEntry& entry, AppendedContents& contents) {
    const bool schematic = HasSuffix(entry.name, ".qms");
    const bool image = HasSuffix(entry.name, ".dll");
    if (!schematic && !image) return;
    std::vector<BYTE> buffer(entry.size);
    UINT got = 0;
    try {
        file.Seek(entry.offset, CFile::begin);
        if (entry.size > 0) got = file.Read(buffer.data(), entry.size);
    } catch (const CException&) {
        // A failed read counts as no bytes: a schematic is then dropped, while a DLL is still
        // passed on with length 0.
        got = 0;
    }
    if (schematic) {
        if (got == 0) return;
        UnscrambleBytes(buffer.data(), got, kAppendedPayloadRotations);
        auto stream = std::make_unique<CMemFile>(1024);
        stream->Write(buffer.data(), got);
        stream->SeekToBegin();
        contents.schematicStreams.push_back(std::move(stream));
    } else {
        contents.memoryModules[entry.name] = LoadModuleFromMemory(buffer.data(), got);
    }
}

AppendedContents ReadAppendedFiles(const CString& modulePath) {
    AppendedContents contents;
    CFile file;
    if (!file.Open(modulePath, CFile::modeRead | CFile::shareDenyNone)) return contents;
    std::vector<AppendedFileEntry> entries;
    if (ReadAppendedDirectory(file, entries))
        for (const AppendedFileEntry& entry : entries) LoadAppendedEntry(file, entry, contents);
    return contents;
}
