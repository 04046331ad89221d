/*
 * Reads a file or a memory block at given offsets behind one interface, and finds RIFF chunks on
 * top of it. WaveFormEnd checks the header and gives the limit that FindRiffChunk then searches up
 * to. Reads are cut at the size noted on opening, so callers compare the returned count with what
 * they asked for.
 */
#include "components/midiaudio/RiffChunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Paths.h"

RiffByteSource::~RiffByteSource() { Close(); }

bool RiffByteSource::OpenFile(const CString& path) {
    Close();
    const std::string native = qm::ToNativePath(path);
    if (native.empty()) return false;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A directory can also be opened read-only, so the type is checked; only a regular file has a
    // size to rely on here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

void RiffByteSource::OpenMemory(const unsigned char* data, std::size_t size) {
    Close();
    m_memory = data;
    m_size = size;
}

void RiffByteSource::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_memory = nullptr;
    m_size = 0;
}

std::size_t RiffByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const {
    if (offset >= m_size) return 0;
    // Subtracting cannot wrap, since offset is below m_size; adding offset and count could.
    if (count > m_size - offset) count = static_cast<std::size_t>(m_size - offset);
    if (m_memory) {
        std::memcpy(buffer, m_memory + offset, count);
        return count;
    }
    if (m_fd < 0) return 0;
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // pread leaves no file position behind, so reads are independent of each other. It may
        // return less than asked, hence the loop.
        const ssize_t n = ::pread(m_fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool RiffByteSource::ReadUint32At(std::uint64_t offset, std::uint32_t& value) const {
    unsigned char bytes[4];
    if (ReadAt(offset, bytes, 4) != 4) return false;
    value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
    return true;
}

std::uint64_t WaveFormEnd(const RiffByteSource& source) {
    char head[12];
    if (source.ReadAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return 0;
    std::uint32_t size = 0;
    source.ReadUint32At(4, size);
    // The stored size leaves out the id and the size field: 36 means the form ends at 44.
    const std::uint64_t end = std::uint64_t{size} + 8;
    return end < source.Size() ? end : source.Size();
}

bool FindRiffChunk(const RiffByteSource& source, std::uint64_t from, std::uint64_t end, const char (&id)[5],
                   RiffChunk& found) {
    bool seen = false;
    WalkRiffChunks(source, from, end, [&](const char* chunkId, const RiffChunk& chunk) {
        if (std::memcmp(chunkId, id, 4) != 0) return true;
        found = chunk;
        seen = true;
        // Answering false ends the walk, so the first match wins over later duplicates.
        return false;
    });
    return seen;
}
