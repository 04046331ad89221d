#pragma once
// What an exporter appends to a template module file: payloads back to back, then one directory
// record per entry, the entry count and the magic "ZRVX", so that the finished file is read from
// its end. Stream payloads are scrambled; files from disk are copied raw.
#include <vector>

#include "modules/AppendedFileEntry.h"
#include "modules/ByteScramble.h"
#include "platform/mfc/CString.h"

class CFile;

// Results of AppendedFileList::WriteToModule.
enum AppendedWriteResult {
    kAppendedWriteOk = 0,
    kAppendedWriteEmptyList = 1,
    kAppendedWriteCopyFailed = 2,
    kAppendedWriteNotWritable = 3,
    kAppendedWriteSourceUnreadable = 4,
};

// The rotation counts of stream payloads.
extern const RotationTable kAppendedPayloadRotations;
constexpr char kAppendedMagic[4] = {'Z', 'R', 'V', 'X'};

class AppendedFileList {
public:
    // The work folder receives the temporary copy of the template while the module is written;
    // without one nothing can be written.
    AppendedFileList(const CString& templatePath, const CString& workFolder);

    // 1 when added, named by the path and sized by the file's current length; 0 when the file
    // cannot be opened or is 2 GiB or larger (nothing added).
    int AddFile(const CString& path);
    // Sized by the stream's length and read from its start when the module is written; the list
    // does not own it. False for no stream or one of 2 GiB or more.
    bool AddStream(CFile* stream, const CString& name);

    // Copies the template to a temporary file of its own in the work folder, appends the entries
    // and copies the result over the target; an AppendedWriteResult. On any failure the temporary
    // copy is deleted and the target is left as it was.
    int WriteToModule(const CString& targetPath);
    // Appends payloads, directory, count and magic at the file's position: kAppendedWriteOk,
    // kAppendedWriteSourceUnreadable when a file entry cannot be opened or a source yields fewer
    // bytes than its recorded size, or kAppendedWriteNotWritable after a file error or when a
    // payload would start at 4 GiB or beyond.
    int WriteAppendedFiles(CFile& file);

    const std::vector<AppendedFileEntry>& Entries() const { return m_entries; }

private:
    CString m_templatePath;
    CString m_workFolder;
    std::vector<AppendedFileEntry> m_entries;
};
