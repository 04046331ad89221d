/*
 * Writes to a temporary file, then flushes it, closes it and moves it to the target name. Write
 * and WriteAt need the open descriptor, which Commit closes. The first failure is kept in m_error
 * and the temporary file is removed, after which further calls return false at their m_fd check. A
 * non-empty m_temporary means there may still be a file to unlink.
 */
#include "platform/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qm {
namespace {

thread_local unsigned long long t_syncCount = 0;

int CountedSync(int fd) {
    ++t_syncCount;
    return ::fsync(fd);
}

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the text before the slash is empty, so the root is named explicitly.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is only durable once the folder that holds the new name is flushed too.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    CountedSync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string nativeTargetPath, mode_t mode) : m_target(std::move(nativeTargetPath)) {
    std::vector<char> name(m_target.begin(), m_target.end());
    // Extending the target's own path keeps both names in one folder, as rename and link cannot
    // cross file systems.
    for (char c : std::string(".XXXXXX")) name.push_back(c);
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    m_temporary = name.data();
    // mkostemp creates the file as 0600; fchmod sets the wanted mode without applying the umask.
    if (::fchmod(m_fd, mode) != 0) Fail(errno);
}

unsigned long long AtomicFileWriter::SyncCountOnThisThread() noexcept { return t_syncCount; }

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() noexcept {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool AtomicFileWriter::Fail(int error) {
    if (m_error == 0) m_error = error;
    Discard();
    return false;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (m_fd < 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop continues behind those taken; an
        // interrupted call is repeated.
        ssize_t n = ::write(m_fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(errno);
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    if (m_fd < 0) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // pwrite leaves the file position alone, so the next Write continues where the last one
        // stopped.
        ssize_t n = ::pwrite(m_fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(n < 0 ? errno : EIO);
        bytes += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit(bool replaceExisting) {
    if (m_fd < 0) return false;
    // The data must reach the disk before the name changes, or a crash could leave the target
    // incomplete.
    if (CountedSync(m_fd) != 0) return Fail(errno);
    int fd = m_fd;
    // Cleared before close, so that Discard does not close the descriptor again when close reports
    // an error.
    m_fd = -1;
    if (::close(fd) != 0) return Fail(errno);
    if (replaceExisting) {
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) return Fail(errno);
    } else {
        // link() refuses an existing name atomically; rename() would replace it.
        if (::link(m_temporary.c_str(), m_target.c_str()) != 0) {
            int error = errno;
            struct stat st;
            bool linksUnsupported = error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
            if (!linksUnsupported) return Fail(error);
            if (::lstat(m_target.c_str(), &st) == 0) return Fail(EEXIST);
            if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) return Fail(errno);
        } else {
            ::unlink(m_temporary.c_str());
        }
    }
    m_temporary.clear();
    SyncFolder(FolderOf(m_target));
    return true;
}

}  // namespace qm
