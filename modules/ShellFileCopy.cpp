/*
 * Copies files pair by pair, or several into one folder, and reports a failure as an errno value.
 * AddPath collects the two lists, Run checks that they fit together and forms each target path,
 * and CopyOneFile streams one file into an AtomicFileWriter. Files copied before a failure stay
 * copied.
 */
#include "modules/ShellFileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

int CopyOneFile(const std::string& source, const std::string& target) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) return errno;
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0) return errno;
    // Whatever is not a regular file is refused with EISDIR, a device or pipe as well as a folder.
    if (!S_ISREG(st.st_mode)) return EISDIR;
    qm::AtomicFileWriter out(target, st.st_mode & 07777);
    if (!out.IsOpen()) return out.Error();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply repeated.
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        if (!out.Write(buffer, static_cast<std::size_t>(n))) return out.Error();
    }
    // Until Commit the old target stands; the returns above leave without it.
    if (!out.Commit()) return out.Error();
    return 0;
}

}  // namespace

void ShellFileCopy::AddPath(int list, const CString& path) {
    (list == SourceList ? m_sources : m_targets).push_back(path);
}

int ShellFileCopy::Run() {
    if (m_sources.empty() || m_targets.empty()) return EINVAL;
    // Only a single target can mean a folder; with several, the lists must pair up one to one.
    const bool intoFolder = m_targets.size() == 1 && qm::FolderExists(m_targets[0]);
    if (!intoFolder && m_targets.size() != m_sources.size()) return EINVAL;
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        CString target = intoFolder ? m_targets[0] + "\\" + GetFileNamePart(m_sources[i]) : m_targets[i];
        if (int error = CopyOneFile(qm::ToNativePath(m_sources[i]), qm::ToNativePath(target))) return error;
    }
    return 0;
}

int CopyFileReplacing(const CString& source, const CString& target) {
    ShellFileCopy copy;
    copy.AddPath(ShellFileCopy::SourceList, source);
    copy.AddPath(ShellFileCopy::TargetList, target);
    return copy.Run();
}
