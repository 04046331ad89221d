#pragma once
// Files: `CFile` on a POSIX descriptor and `CMemFile` on a growable or attached block of memory.
// Paths are the system's own (Windows-1252, either separator); the path layer converts them.
#include <cstdint>
#include <vector>

#include "platform/mfc/CException.h"
#include "platform/mfc/CString.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Throws CFileException when the file cannot be opened.
    CFile(const char* fileName, UINT openFlags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual bool Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual void Close();
    virtual void Abort() noexcept;
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToBegin() { return Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    virtual bool IsOpen() const { return m_fd >= 0; }
    const CString& GetFilePath() const { return m_strFileName; }

private:
    [[noreturn]] void ThrowErrno() const;

    int m_fd = -1;
    CString m_strFileName;
};

class CMemFile : public CFile {
public:
    explicit CMemFile(UINT growBytes = 1024);
    // Works on the caller's block; with growBytes 0 the block cannot grow and writes past its end throw.
    CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
    // Gives up the block: the caller owns it when the file allocated it.
    BYTE* Detach();

    bool Open(const char*, UINT, CFileException* = nullptr) override { return false; }
    void Close() override;
    void Abort() noexcept override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return m_fileSize; }
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    bool IsOpen() const override { return true; }

    const BYTE* GetData() const { return m_buffer; }

private:
    void GrowTo(std::size_t newSize);
    void FreeOwned() noexcept;

    BYTE* m_buffer = nullptr;
    std::size_t m_bufferSize = 0;
    std::size_t m_fileSize = 0;
    std::size_t m_position = 0;
    UINT m_growBytes = 1024;
    bool m_owned = true;
};
