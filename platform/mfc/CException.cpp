/*
 * Turns the cause stored in an archive or file exception into a fixed English message, and maps
 * POSIX errno values to the file causes. CFile uses the mapping when a system call fails, so
 * what() later reports the cause chosen there.
 */
#include "platform/mfc/CException.h"

#include <cerrno>

const char* CArchiveException::what() const noexcept {
    // A description wins over the cause's text; the pointer lives as long as this exception's
    // string.
    if (!m_description.IsEmpty()) return m_description;
    switch (m_cause) {
    case readOnly: return "archive: writing to an archive opened for reading";
    case endOfFile: return "archive: unexpected end of data";
    case writeOnly: return "archive: reading from an archive opened for writing";
    case badIndex: return "archive: invalid length or index";
    case badClass: return "archive: unknown record class";
    case badSchema: return "archive: unsupported record version";
    // Also reached by none and genericException, and by numbers outside the enum, since m_cause is
    // a plain int.
    default: return "archive: error";
    }
}

const char* CFileException::what() const noexcept {
    switch (m_cause) {
    case fileNotFound: return "file not found";
    case badPath: return "invalid path";
    case tooManyOpenFiles: return "too many open files";
    case accessDenied: return "access denied";
    case badSeek: return "seek failed";
    case hardIO: return "input/output error";
    case diskFull: return "disk full";
    case endOfFile: return "unexpected end of file";
    default: return "file error";
    }
}

// Several errors share one cause, so the exact errno has to be kept beside it.
int CFileException::CauseFromErrno(int error) {
    switch (error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT: return diskFull;
    default: return genericException;
    }
}
