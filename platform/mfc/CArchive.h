#pragma once
// The archive stream of the schematic format: little-endian fields and length-prefixed strings
// over a CFile, in one direction. Misuse and truncation raise CArchiveException.
#include <cstdint>

#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_mode & load) != 0; }
    bool IsStoring() const { return (m_mode & load) == 0; }
    CFile* GetFile() const { return m_file; }

    // Raw bytes. Read returns how many bytes it got (fewer at the end of the data, no exception).
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Reads exactly count bytes or throws endOfFile.
    void ReadExact(void* buffer, std::size_t count);

    void Flush();
    void Close();
    void Abort() noexcept;

    // Bytes left to read (buffered and in the file); sizes read from a file are checked against it.
    // While loading, the file's part is asked once after each time the archive reads the file,
    // since nothing else moves it meanwhile.
    ULONGLONG GetRemaining() const {
        if (m_fileLeftKnown) return static_cast<ULONGLONG>(m_end - m_cur) + m_fileLeft;
        return AskRemaining();
    }

    CArchive& operator<<(BYTE v) { return WriteValue(v); }
    CArchive& operator<<(char v) { return WriteValue(v); }
    CArchive& operator<<(signed char v) { return WriteValue(v); }
    CArchive& operator<<(WORD v) { return WriteValue(v); }
    CArchive& operator<<(short v) { return WriteValue(v); }
    CArchive& operator<<(DWORD v) { return WriteValue(v); }
    CArchive& operator<<(int v) { return WriteValue(v); }
    CArchive& operator<<(LONGLONG v) { return WriteValue(v); }
    CArchive& operator<<(ULONGLONG v) { return WriteValue(v); }
    CArchive& operator<<(float v) { return WriteValue(v); }
    CArchive& operator<<(double v) { return WriteValue(v); }
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const char* text) { return *this << CString(text); }

    CArchive& operator>>(BYTE& v) { return ReadValue(v); }
    CArchive& operator>>(char& v) { return ReadValue(v); }
    CArchive& operator>>(signed char& v) { return ReadValue(v); }
    CArchive& operator>>(WORD& v) { return ReadValue(v); }
    CArchive& operator>>(short& v) { return ReadValue(v); }
    CArchive& operator>>(DWORD& v) { return ReadValue(v); }
    CArchive& operator>>(int& v) { return ReadValue(v); }
    CArchive& operator>>(LONGLONG& v) { return ReadValue(v); }
    CArchive& operator>>(ULONGLONG& v) { return ReadValue(v); }
    CArchive& operator>>(float& v) { return ReadValue(v); }
    CArchive& operator>>(double& v) { return ReadValue(v); }
    // Inline for the usual short text (one-byte length, the characters in the buffer). The text's
    // block is reused when it is unshared and large enough.
    CArchive& operator>>(CString& text) {
        CheckLoading();
        if (m_cur < m_end && *m_cur < 0xFF && m_end - m_cur > *m_cur) {
            const int length = *m_cur;
            text.SetString(reinterpret_cast<const char*>(m_cur + 1), length);
            m_cur += 1 + length;
            return *this;
        }
        return ReadStringSlow(text);
    }

    // The string form alone: the length prefix, and 16-bit texts announced by 0xFF 0xFFFE.
    void WriteStringLength(ULONGLONG length);
    // Returns the length in characters; wide is set for 16-bit characters.
    ULONGLONG ReadStringLength(bool& wide);

private:
    template <typename T>
    CArchive& WriteValue(T v) {
        static_assert(sizeof(T) <= 8);
        CheckStoring();
        if (m_end - m_cur >= static_cast<std::ptrdiff_t>(sizeof(T))) {
            __builtin_memcpy(m_cur, &v, sizeof(T));
            m_cur += sizeof(T);
        } else {
            Write(&v, sizeof(T));
        }
        return *this;
    }
    template <typename T>
    CArchive& ReadValue(T& v) {
        CheckLoading();
        if (m_end - m_cur >= static_cast<std::ptrdiff_t>(sizeof(T))) {
            __builtin_memcpy(&v, m_cur, sizeof(T));
            m_cur += sizeof(T);
        } else {
            ReadExact(&v, sizeof(T));
        }
        return *this;
    }
    void CheckLoading() const {
        if (!IsLoading()) ThrowWriteOnly();
    }
    void CheckStoring() const {
        if (!IsStoring()) ThrowReadOnly();
    }
    [[noreturn, gnu::cold]] static void ThrowWriteOnly();
    [[noreturn, gnu::cold]] static void ThrowReadOnly();
    // Every string form but a short narrow text wholly in the buffer.
    CArchive& ReadStringSlow(CString& text);
    void FillBuffer();
    void FlushBuffer();
    ULONGLONG AskRemaining() const;

    CFile* m_file;
    UINT m_mode;
    BYTE* m_buffer;
    std::size_t m_bufferSize;
    BYTE* m_cur;
    BYTE* m_end;
    bool m_closed = false;
    // The bytes of the file after its position, valid while m_fileLeftKnown (loading only).
    mutable ULONGLONG m_fileLeft = 0;
    mutable bool m_fileLeftKnown = false;
};
