/*
 * Reads and writes files through a POSIX descriptor, or the same interface over a block of memory.
 * CFile holds a descriptor that is -1 while closed, repeats partial transfers until done, and
 * turns failed system calls into CFileException by way of ThrowErrno. CMemFile keeps a position, a
 * data size and a block size; writes pass through GrowTo, which enlarges the block or throws when
 * it is fixed. m_owned decides whether the block is freed here or belongs to the caller.
 */
#include "platform/mfc/CFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Paths.h"

CFile::CFile(const char* fileName, UINT openFlags) {
    CFileException error;
    if (!Open(fileName, openFlags, &error)) throw error;
}

// In a destructor the virtual call binds to CFile::Abort, which ignores a failing close and so
// can't throw.
CFile::~CFile() { Abort(); }

// A file already open is closed first, so it is gone even when the new open fails. The sharing,
// inheritance and text/binary flags have no effect here.
bool CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    Abort();
    int flags = O_CLOEXEC;
    switch (openFlags & 0x3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        // Creating empties an existing file unless modeNoTruncate is given too; that flag does
        // nothing without modeCreate.
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    std::string native = qm::ToNativePath(fileName ? fileName : "");
    int fd = ::open(native.c_str(), flags, 0666);
    if (fd < 0) {
        if (error) *error = CFileException(CFileException::CauseFromErrno(errno), errno, fileName);
        return false;
    }
    struct stat st {};
    // POSIX lets a directory be opened for reading, so it is refused here, before any member is
    // set.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error) *error = CFileException(CFileException::accessDenied, EISDIR, fileName);
        return false;
    }
    m_fd = fd;
    m_strFileName = fileName;
    return true;
}

void CFile::ThrowErrno() const {
    // Saved first, because building the exception may change errno.
    int e = errno;
    throw CFileException(CFileException::CauseFromErrno(e), e, m_strFileName);
}

void CFile::Close() {
    if (m_fd < 0) return;
    int fd = m_fd;
    // Cleared before closing, so a failed close is not repeated by the destructor on a number that
    // may by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0) ThrowErrno();
}

void CFile::Abort() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Loops over short reads, so fewer than count bytes means that the end of the file was reached.
UINT CFile::Read(void* buffer, UINT count) {
    if (m_fd < 0) throw CFileException(CFileException::genericException, EBADF, m_strFileName);
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            // A signal interrupted the call before any byte was moved; try again.
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<UINT>(done);
}

void CFile::Write(const void* buffer, UINT count) {
    if (m_fd < 0) throw CFileException(CFileException::genericException, EBADF, m_strFileName);
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        done += static_cast<std::size_t>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    // Any value other than current or end counts from the beginning.
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t at = ::lseek(m_fd, offset, whence);
    if (at < 0) ThrowErrno();
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const {
    off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0) ThrowErrno();
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) ThrowErrno();
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
    if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0) ThrowErrno();
}

void CFile::Flush() {
    // EINVAL is tolerated because fsync reports it for descriptors that can't be synchronised,
    // such as pipes.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) ThrowErrno();
}

// Zero would mean a fixed block, so it is replaced by the default step.
CMemFile::CMemFile(UINT growBytes) : m_growBytes(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) { Attach(buffer, size, growBytes); }

CMemFile::~CMemFile() { FreeOwned(); }

void CMemFile::FreeOwned() noexcept {
    if (m_owned) std::free(m_buffer);
    m_buffer = nullptr;
    m_bufferSize = m_fileSize = m_position = 0;
}

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes) {
    FreeOwned();
    m_buffer = buffer;
    m_bufferSize = size;
    // An attached block that may grow holds no data yet; a fixed one holds size bytes.
    m_fileSize = growBytes == 0 ? size : 0;
    m_position = 0;
    m_growBytes = growBytes;
    m_owned = false;
}

// Leaves an empty file that can grow again: with m_owned set and a null block, the next write
// allocates through realloc.
BYTE* CMemFile::Detach() {
    BYTE* block = m_buffer;
    m_buffer = nullptr;
    m_bufferSize = m_fileSize = m_position = 0;
    m_owned = true;
    m_growBytes = 1024;
    return block;
}

void CMemFile::Close() { FreeOwned(); }

void CMemFile::Abort() noexcept { FreeOwned(); }

// Grows by at least half, rounded up to a multiple of m_growBytes. With a 1024-byte block and
// step, a need of 1025 gives max(1025, 1536), rounded to 2048.
void CMemFile::GrowTo(std::size_t newSize) {
    if (newSize <= m_bufferSize) return;
    if (m_growBytes == 0) throw CMemoryException();
    std::size_t grown = std::max(newSize, m_bufferSize + m_bufferSize / 2);
    grown = (grown + m_growBytes - 1) / m_growBytes * m_growBytes;
    if (!m_owned) {
        // A growing attached block moves into memory of our own; the caller keeps theirs.
        auto* block = static_cast<BYTE*>(std::malloc(grown));
        if (!block) throw CMemoryException();
        if (m_fileSize) std::memcpy(block, m_buffer, m_fileSize);
        m_buffer = block;
        m_owned = true;
    } else {
        auto* block = static_cast<BYTE*>(std::realloc(m_buffer, grown));
        if (!block) throw CMemoryException();
        m_buffer = block;
    }
    m_bufferSize = grown;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    if (count == 0 || m_position >= m_fileSize) return 0;
    std::size_t n = std::min<std::size_t>(count, m_fileSize - m_position);
    std::memcpy(buffer, m_buffer + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (count == 0) return;
    std::size_t end = m_position + count;
    GrowTo(end);
    // After a seek past the end the gap is zeroed: size 10, position 16 and a write of 4 clear
    // bytes 10 to 15 and make the size 20.
    if (m_position > m_fileSize) std::memset(m_buffer + m_fileSize, 0, m_position - m_fileSize);
    std::memcpy(m_buffer + m_position, buffer, count);
    m_position = end;
    m_fileSize = std::max(m_fileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    LONGLONG base = from == current ? static_cast<LONGLONG>(m_position)
                    : from == end   ? static_cast<LONGLONG>(m_fileSize)
                                    : 0;
    LONGLONG at = base + offset;
    // Thrown before m_position changes; positions beyond the end are accepted.
    if (at < 0) throw CFileException(CFileException::badSeek, EINVAL);
    m_position = static_cast<std::size_t>(at);
    return static_cast<ULONGLONG>(at);
}

// Shrinking keeps the block and pulls the position back to the new end; growing fills the added
// bytes with zeros.
void CMemFile::SetLength(ULONGLONG newLength) {
    GrowTo(static_cast<std::size_t>(newLength));
    if (newLength > m_fileSize) std::memset(m_buffer + m_fileSize, 0, static_cast<std::size_t>(newLength) - m_fileSize);
    m_fileSize = static_cast<std::size_t>(newLength);
    m_position = std::min(m_position, m_fileSize);
}
