/*
 * Loads and rewrites one registry file, with a separate lock file to put writers in order. Read
 * works without the lock and takes it only when the bytes do not parse, while Update holds it from
 * its read to the commit, so no other Update can slip in between. ReadFile sorts the outcome into
 * results that both act on: a missing file counts as empty, a damaged one is renamed away and a
 * failed read hands back its errno.
 */
#include "platform/registry/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/AtomicFileWriter.h"
#include "platform/Paths.h"
#include "platform/win32/MessageSink.h"

namespace qm {
namespace {

// Holds flock() on the store's lock file. The lock file is never replaced, unlike the registry file,
// so every process locks the same inode.
class StoreLock {
public:
    // Update asks for the folder because it may write; Read does not, so that reading creates no
    // folder.
    StoreLock(const std::string& folder, bool createFolder) {
        if (createFolder) EnsureFolderExists(FromNativePath(folder));
        m_fd = ::open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        // Waits until the present holder lets go. A signal can break the wait with EINTR, which
        // only means trying again.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                break;
            }
        }
    }
    ~StoreLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    int Error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

}  // namespace

// Drops trailing slashes, so "/cfg/" and "/cfg" give the same file names; a lone "/" stays.
RegistryStore RegistryStore::ForCurrentUser() {
    std::string folder = ToNativePath(UserConfigFolder());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return RegistryStore(folder);
}

// m_file is built from m_folder, not from the parameter, which has been moved from by then. This
// relies on the class declaring m_folder first.
RegistryStore::RegistryStore(std::string nativeFolder) : m_folder(std::move(nativeFolder)), m_file(m_folder + "/registry") {}

// content is assigned only on Ok; with any other result the caller's object stays as it was.
RegistryStore::ReadResult RegistryStore::ReadFile(RegistryContent& content, int& error) const {
    error = 0;
    int fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = errno;
        return ReadResult::Failed;
    }
    std::vector<BYTE> bytes;
    BYTE block[8192];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
    std::optional<RegistryContent> parsed = RegistryContent::Parse(bytes.data(), bytes.size());
    if (!parsed) return ReadResult::Damaged;
    content = std::move(*parsed);
    return ReadResult::Ok;
}

// rename replaces an earlier file of the damaged name, so only the latest is kept. The message
// goes out only when the rename worked.
void RegistryStore::SetDamagedFileAside() const {
    if (::rename(m_file.c_str(), DamagedFilePath().c_str()) == 0)
        OutputDebugString("The registry file " + FromNativePath(m_file) + " was damaged; it was set aside as " +
                          FromNativePath(DamagedFilePath()) + " and the settings start from their defaults.\n");
}

RegistryContent RegistryStore::Read(int* error) const {
    RegistryContent content;
    int readError = 0;
    ReadResult result = ReadFile(content, readError);
    if (result == ReadResult::Damaged) {
        // Another process may have just replaced the file: look again under the lock before
        // moving anything aside.
        StoreLock lock(m_folder, false);
        result = ReadFile(content, readError);
        if (result == ReadResult::Damaged) {
            SetDamagedFileAside();
            content = RegistryContent();
        }
    }
    if (error) *error = readError;
    return content;
}

int RegistryStore::Update(const std::function<bool(RegistryContent&)>& change) const {
    StoreLock lock(m_folder, true);
    if (lock.Error() != 0) return lock.Error();
    RegistryContent content;
    int error = 0;
    // A failed read returns before change runs, while a missing or damaged file goes on with empty
    // content.
    switch (ReadFile(content, error)) {
    case ReadResult::Failed: return error;
    case ReadResult::Damaged: SetDamagedFileAside(); break;
    case ReadResult::Missing:
    case ReadResult::Ok: break;
    }
    if (!change(content)) return 0;
    std::vector<BYTE> bytes = content.Serialise();
    AtomicFileWriter writer(m_file, 0600);
    // EIO stands in when the writer failed without giving an errno, so a failure is not reported
    // as 0.
    if (!writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) return writer.Error() ? writer.Error() : EIO;
    return 0;
}

}  // namespace qm
