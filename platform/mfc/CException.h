/*
 * Declares the exception family, rooted in std::exception so that one handler can catch them all
 * and ask what(). Archive and file exceptions carry a numeric cause and the file name, from which
 * callers can branch or build their own message.
 */
#pragma once
// The exceptions of the MFC-like layer. They are thrown by value and caught by reference.
#include <exception>

#include "platform/mfc/CString.h"

class CException : public std::exception {
public:
    const char* what() const noexcept override { return "CException"; }
};

class CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "out of memory"; }
};

class CArchiveException : public CException {
public:
    // The two Cause enums number their values separately: endOfFile is 3 here but 14 in
    // CFileException, so causes can't be compared across the classes.
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    // With a text that says what in the data was refused; what() answers it.
    CArchiveException(int cause, const CString& fileName, const CString& description)
        : m_cause(cause), m_strFileName(fileName), m_description(description) {}
    const char* what() const noexcept override;

    int m_cause;
    CString m_strFileName;
    // Empty unless the three-argument constructor was used.
    CString m_description;
};

class CFileException : public CException {
public:
    enum Cause { none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied, invalidFile,
                 removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation, lockViolation, diskFull,
                 endOfFile };

    explicit CFileException(int cause = none, int osError = 0, const CString& fileName = CString())
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    const char* what() const noexcept override;

    static int CauseFromErrno(int error);

    int m_cause;
    // The errno behind the cause; 0 when none was given.
    int m_lOsError;
    CString m_strFileName;
};
