/*
 * Moves bytes between a CFile and a buffer, and stores strings behind a length of variable size.
 * One buffer serves one direction: between m_cur and m_end lie unread bytes when loading and free
 * space when storing. Large transfers go straight to the file once the buffer is used up or
 * flushed, which keeps the bytes in order. Close must run to learn of write errors, because the
 * destructor swallows them.
 */
#include "platform/mfc/CArchive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

#include "platform/Codepage.h"

static_assert(std::endian::native == std::endian::little, "archive fields are stored in host order");

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_file(file),
      m_mode(mode),
      m_buffer(new BYTE[static_cast<std::size_t>(std::max(bufferSize, 64))]),
      m_bufferSize(static_cast<std::size_t>(std::max(bufferSize, 64))) {
    m_cur = m_buffer;
    // Loading starts with an empty buffer; storing with the whole buffer free.
    m_end = IsLoading() ? m_buffer : m_buffer + m_bufferSize;
}

CArchive::~CArchive() {
    if (!m_closed && IsStoring() && !(m_mode & bNoFlushOnDelete)) {
        try {
            FlushBuffer();
        } catch (...) {
            // A destructor must not throw; Close() reports write errors.
        }
    }
    delete[] m_buffer;
}

void CArchive::ThrowWriteOnly() { throw CArchiveException(CArchiveException::writeOnly); }

void CArchive::ThrowReadOnly() { throw CArchiveException(CArchiveException::readOnly); }

// The pointers are reset only after the write, so if it throws the bytes are still in the buffer.
void CArchive::FlushBuffer() {
    std::size_t used = static_cast<std::size_t>(m_cur - m_buffer);
    if (used) m_file->Write(m_buffer, static_cast<UINT>(used));
    m_cur = m_buffer;
    m_end = m_buffer + m_bufferSize;
}

// Moves the unread bytes to the front, with memmove because the ranges can overlap, and fills the
// rest from the file. At the end of the file nothing is added, so callers must check what they
// got.
void CArchive::FillBuffer() {
    std::size_t left = static_cast<std::size_t>(m_end - m_cur);
    std::memmove(m_buffer, m_cur, left);
    m_cur = m_buffer;
    m_end = m_buffer + left;
    m_fileLeftKnown = false;
    UINT got = m_file->Read(m_end, static_cast<UINT>(m_bufferSize - left));
    m_end += got;
}

// Returns fewer bytes than asked when the file runs short; ReadExact turns that into an exception.
// With a 4096-byte buffer holding 100 bytes, a read of 1000 refills the buffer, while one of 5000
// takes the other 4900 directly.
UINT CArchive::Read(void* buffer, UINT count) {
    CheckLoading();
    auto* out = static_cast<BYTE*>(buffer);
    std::size_t done = 0;
    std::size_t buffered = std::min<std::size_t>(count, static_cast<std::size_t>(m_end - m_cur));
    std::memcpy(out, m_cur, buffered);
    m_cur += buffered;
    done = buffered;
    if (done == count) return count;
    // Large reads bypass the buffer; small ones refill it.
    if (count - done >= m_bufferSize) {
        m_fileLeftKnown = false;
        done += m_file->Read(out + done, static_cast<UINT>(count - done));
        return static_cast<UINT>(done);
    }
    FillBuffer();
    std::size_t more = std::min<std::size_t>(count - done, static_cast<std::size_t>(m_end - m_cur));
    std::memcpy(out + done, m_cur, more);
    m_cur += more;
    return static_cast<UINT>(done + more);
}

// Works in chunks of at most 1 GB, because Read takes a UINT count.
void CArchive::ReadExact(void* buffer, std::size_t count) {
    auto* out = static_cast<BYTE*>(buffer);
    while (count > 0) {
        UINT chunk = static_cast<UINT>(std::min<std::size_t>(count, 0x40000000));
        UINT got = Read(out, chunk);
        if (got < chunk) throw CArchiveException(CArchiveException::endOfFile);
        out += got;
        count -= got;
    }
}

void CArchive::Write(const void* buffer, UINT count) {
    CheckStoring();
    const auto* in = static_cast<const BYTE*>(buffer);
    if (static_cast<std::size_t>(m_end - m_cur) >= count) {
        std::memcpy(m_cur, in, count);
        m_cur += count;
        return;
    }
    // Earlier bytes must reach the file before a large block is written directly, or the order
    // would change.
    FlushBuffer();
    if (count >= m_bufferSize) {
        m_file->Write(in, count);
        return;
    }
    std::memcpy(m_cur, in, count);
    m_cur += count;
}

void CArchive::Flush() {
    if (IsStoring()) {
        FlushBuffer();
    } else {
        // Hand the unread bytes back, so the file position is where the archive stopped.
        std::size_t left = static_cast<std::size_t>(m_end - m_cur);
        m_fileLeftKnown = false;
        if (left) m_file->Seek(-static_cast<LONGLONG>(left), CFile::current);
        m_cur = m_end = m_buffer;
    }
}

void CArchive::Close() {
    if (m_closed) return;
    Flush();
    // Set only after Flush succeeds. If it throws, the archive stays open and the destructor may
    // try again.
    m_closed = true;
}

// Drops buffered data without touching the file; the closed flag also stops the destructor from
// flushing.
void CArchive::Abort() noexcept {
    m_closed = true;
    m_cur = m_buffer;
    m_end = m_buffer;
}

// When loading, the file position is already past the buffered bytes, so they are added to what
// the file has left. The comparison keeps the unsigned subtraction from wrapping when the position
// is beyond the end.
ULONGLONG CArchive::AskRemaining() const {
    ULONGLONG buffered = static_cast<ULONGLONG>(m_end - m_cur);
    ULONGLONG length = m_file->GetLength();
    ULONGLONG position = m_file->GetPosition();
    ULONGLONG fileLeft = length > position ? length - position : 0;
    if (IsLoading() && !m_closed) {
        m_fileLeft = fileLeft;
        m_fileLeftKnown = true;
    }
    return buffered + fileLeft;
}

// Uses the shortest form that fits: 5 is stored as 05, 300 as FF 2C 01, and 0xFFFE already needs
// FF FF FF and a DWORD.
void CArchive::WriteStringLength(ULONGLONG length) {
    // 0xFFFE after 0xFF announces a 16-bit text, so a 16-bit length stops below it.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else if (length < 0xFFFFFFFFull) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(0xFFFFFFFF) << length;
    }
}

// Reverses WriteStringLength and also accepts the 16-bit marker: FF FE FF 05 sets wide and returns
// 5, counted in characters. A second marker is an error.
ULONGLONG CArchive::ReadStringLength(bool& wide) {
    wide = false;
    for (;;) {
        BYTE b;
        *this >> b;
        if (b < 0xFF) return b;
        WORD w;
        *this >> w;
        if (w == 0xFFFE) {
            if (wide) throw CArchiveException(CArchiveException::badIndex);
            wide = true;
            continue;
        }
        if (w < 0xFFFF) return w;
        DWORD d;
        *this >> d;
        if (d < 0xFFFFFFFFu) return d;
        ULONGLONG q;
        *this >> q;
        return q;
    }
}

CArchive& CArchive::operator<<(const CString& text) {
    WriteStringLength(static_cast<ULONGLONG>(text.GetLength()));
    Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    return *this;
}

// Checks the length before allocating, so a damaged length cannot ask for a huge block. The file
// is asked for its remaining size only when the text is not already in the buffer.
CArchive& CArchive::ReadStringSlow(CString& text) {
    bool wide = false;
    ULONGLONG length = ReadStringLength(wide);
    ULONGLONG bytes = wide ? length * 2 : length;
    bool fitsBuffer = bytes <= static_cast<ULONGLONG>(m_end - m_cur);
    if (length > static_cast<ULONGLONG>(INT_MAX - 64) || (!fitsBuffer && bytes > GetRemaining()))
        throw CArchiveException(length > static_cast<ULONGLONG>(INT_MAX - 64) ? CArchiveException::badIndex
                                                                               : CArchiveException::endOfFile);
    if (!wide) {
        // Reads into a local string, so the caller's text is unchanged if the read throws.
        CString result;
        char* p = result.GetBuffer(static_cast<int>(length));
        ReadExact(p, static_cast<std::size_t>(length));
        result.ReleaseBuffer(static_cast<int>(length));
        text = std::move(result);
        return *this;
    }
    // The 16-bit text is read whole and converted to code page 1252, the form in which CString
    // holds it.
    std::u16string chars(static_cast<std::size_t>(length), u'\0');
    ReadExact(chars.data(), static_cast<std::size_t>(bytes));
    text = qm::Utf16ToCp1252(chars);
    return *this;
}
