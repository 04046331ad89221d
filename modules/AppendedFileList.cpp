/*
 * Builds a module file by appending the listed files and streams to a copy of a template. Adding
 * an entry records its name and size; payload bytes are read only during the write, so sources
 * must still exist then. WriteToModule prepares the temporary copy and hands it, positioned at its
 * end, to WriteAppendedFiles, which stores each payload's offset in its entry and then builds the
 * directory from those offsets.
 */
#include "modules/AppendedFileList.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "modules/ShellFileCopy.h"
#include "platform/Paths.h"
#include "platform/TemporaryFile.h"
#include "platform/mfc/CFile.h"

const RotationTable kAppendedPayloadRotations = {5, 2, 7, 3};

namespace {

// A length of 0x7FFFFFFF is still accepted and 0x80000000 is refused, so the casts to 32 bits
// below lose nothing.
constexpr ULONGLONG kMaxEntrySize = 0x7FFFFFFF;
constexpr UINT kPieceSize = 65536;

// Copies the value in the machine's own byte order, which is low byte first on x86.
void AppendU32(std::vector<BYTE>& out, std::uint32_t value) {
    BYTE bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// The offset field is 32 bits wide.
bool OffsetFits(ULONGLONG position) { return position <= 0xFFFFFFFFull; }

}  // namespace

AppendedFileList::AppendedFileList(const CString& templatePath, const CString& workFolder)
    : m_templatePath(templatePath), m_workFolder(workFolder) {}

// The file is open only long enough to measure it; WriteAppendedFiles opens it again by the same
// path.
int AppendedFileList::AddFile(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    ULONGLONG length = 0;
    try {
        length = file.GetLength();
    } catch (const CException&) {
        return 0;
    }
    if (length > kMaxEntrySize) return 0;
    m_entries.push_back({path, static_cast<std::uint32_t>(length), 0, nullptr});
    return 1;
}

// The pointer is kept as it is, so the stream must outlive the last write of this list.
bool AppendedFileList::AddStream(CFile* stream, const CString& name) {
    if (!stream) return false;
    const ULONGLONG length = stream->GetLength();
    if (length > kMaxEntrySize) return false;
    m_entries.push_back({name, static_cast<std::uint32_t>(length), 0, stream});
    return true;
}

int AppendedFileList::WriteAppendedFiles(CFile& file) {
    try {
        std::vector<BYTE> piece(kPieceSize);
        for (AppendedFileEntry& entry : m_entries) {
            CFile source;
            CFile* from = entry.stream;
            if (!from) {
                if (!source.Open(entry.name, CFile::modeRead | CFile::shareDenyNone)) return kAppendedWriteSourceUnreadable;
                from = &source;
            }
            // The size is the stream's whole length, so the payload is the whole stream, wherever
            // the caller left its position.
            if (entry.stream) from->SeekToBegin();
            const ULONGLONG position = file.GetPosition();
            if (!OffsetFits(position)) return kAppendedWriteNotWritable;
            entry.offset = static_cast<std::uint32_t>(position);
            std::size_t done = 0;
            while (done < entry.size) {
                // An entry of 150000 bytes is asked for as 65536, 65536 and 18928. A short read
                // just leads to another round, since done advances by what was really read.
                const UINT want = static_cast<UINT>(std::min<std::size_t>(kPieceSize, entry.size - done));
                const UINT got = from->Read(piece.data(), want);
                // Without this exit a source that ends early would keep the loop running forever.
                if (got == 0) break;
                if (entry.stream) ScrambleBytes(piece.data(), got, kAppendedPayloadRotations, done);
                file.Write(piece.data(), got);
                done += got;
            }
            // A source that shrank since it was added would leave a directory whose payload runs
            // into the next one or past the file, which the reader refuses.
            if (done < entry.size) return kAppendedWriteSourceUnreadable;
        }
        // Each name's length follows the name, so a reader coming from the end knows how far to
        // step back. Two entries with five-character names give 2 * (4 + 4 + 5 + 4) + 4 + 4 = 42
        // bytes.
        std::vector<BYTE> directory;
        for (const AppendedFileEntry& entry : m_entries) {
            AppendU32(directory, entry.offset);
            AppendU32(directory, entry.size);
            directory.insert(directory.end(), entry.name.GetString(), entry.name.GetString() + entry.name.GetLength());
            AppendU32(directory, static_cast<std::uint32_t>(entry.name.GetLength()));
        }
        AppendU32(directory, static_cast<std::uint32_t>(m_entries.size()));
        directory.insert(directory.end(), kAppendedMagic, kAppendedMagic + 4);
        file.Write(directory.data(), static_cast<UINT>(directory.size()));
    } catch (const CException&) {
        return kAppendedWriteNotWritable;
    }
    return kAppendedWriteOk;
}

int AppendedFileList::WriteToModule(const CString& targetPath) {
    if (m_entries.empty()) return kAppendedWriteEmptyList;
    // A name of its own, so that two exports at once never write into each other's copy.
    qm::TemporaryFile work(m_workFolder, "tempdll-", ".dll");
    if (!work.IsMade()) return kAppendedWriteCopyFailed;
    if (CopyFileReplacing(m_templatePath, work.Path()) != 0) return kAppendedWriteCopyFailed;

    int result = kAppendedWriteOk;
    {
        CFile file;
        if (!file.Open(work.Path(), CFile::modeWrite | CFile::shareExclusive)) return kAppendedWriteNotWritable;
        try {
            // Opening for writing starts at position 0, where the payloads would overwrite the
            // template's own bytes.
            file.SeekToEnd();
            result = WriteAppendedFiles(file);
            file.Flush();
            // Closing inside the try turns a late write error into a result, and the file is
            // closed before it is copied.
            file.Close();
        } catch (const CException&) {
            result = kAppendedWriteNotWritable;
        }
    }
    if (result != kAppendedWriteOk) return result;
    return CopyFileReplacing(work.Path(), targetPath) == 0 ? kAppendedWriteOk : kAppendedWriteCopyFailed;
}
