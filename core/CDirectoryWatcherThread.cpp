/*
 * Reports changed paths below a folder to a DirectoryWatcherSet, using inotify. CreateThread opens
 * the descriptor, lets WatchTree set a watch on each folder, since inotify does not cover
 * subfolders, and registers OnReadable as the callback; it starts no thread itself. An event names
 * its folder only by watch number, which m_watchedFolders turns back into a relative path ending
 * in a backslash.
 */
#include "core/CDirectoryWatcherThread.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/DirectoryWatcherSet.h"
#include "platform/Paths.h"

namespace {

constexpr std::uint32_t kWatchedChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB | IN_ONLYDIR | IN_DONT_FOLLOW;

}  // namespace

CDirectoryWatcherThread::CDirectoryWatcherThread(const CString& folder, DirectoryWatcherSet* set)
    : m_folder(folder), m_prefix(folder), m_set(set) {
    // "data//" and "data" both become "data\", to which relative paths are appended.
    while (!m_prefix.IsEmpty() && (m_prefix[m_prefix.GetLength() - 1] == '\\' || m_prefix[m_prefix.GetLength() - 1] == '/'))
        m_prefix = m_prefix.Left(m_prefix.GetLength() - 1);
    m_prefix += "\\";
}

CDirectoryWatcherThread::~CDirectoryWatcherThread() {
    // Withdrawn before the close, so the watcher does not hold a descriptor number that the system
    // may give out again.
    m_registration.Reset();
    if (m_inotify >= 0) ::close(m_inotify);
}

bool CDirectoryWatcherThread::CreateThread() {
    if (m_registration.IsActive() || m_folder.IsEmpty()) return false;
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_inotify < 0) return false;
    if (WatchTree(CString(), false)) {
        m_registration = GetDescriptorWatcher().Register(m_inotify, EPOLLIN, [this](std::uint32_t) { OnReadable(); },
                                                         "CDirectoryWatcherThread");
    }
    if (m_registration.IsActive()) return true;
    ::close(m_inotify);
    // Keeps the destructor from closing the descriptor a second time.
    m_inotify = -1;
    m_watchedFolders.clear();
    return false;
}

bool CDirectoryWatcherThread::WatchTree(const CString& relative, bool reportEntries) {
    const std::string native = qm::ToNativePath(m_prefix + relative);
    // The watch is set before the folder is listed: an entry made in between is then listed,
    // reported as an event, or both. The other order could miss it.
    const int watch = ::inotify_add_watch(m_inotify, native.c_str(), kWatchedChanges);
    if (watch < 0) return false;
    m_watchedFolders[watch] = relative;
    DIR* listing = ::opendir(native.c_str());
    if (!listing) return true;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const CString name = qm::FromNativePath(entry->d_name);
        if (reportEntries) Report(relative + name);
        // Symbolic links are not followed, so a link to an ancestor cannot make the walk endless.
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems do not fill in the entry type, so it is looked up.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status;
            isFolder = ::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        // The result is ignored, so a subfolder that vanishes meanwhile does not end the walk.
        if (isFolder) WatchTree(relative + name + "\\", reportEntries);
    }
    ::closedir(listing);
    return true;
}

void CDirectoryWatcherThread::OnReadable() {
    alignas(inotify_event) char buffer[65536];
    // Drained, so the level-triggered watcher does not call again for what is read here.
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        // The descriptor does not block, so an empty queue ends the loop with an error return.
        if (length <= 0) return;
        HandleEvents(buffer, length);
    }
}

void CDirectoryWatcherThread::HandleEvents(const char* buffer, long length) {
    for (long at = 0; at + static_cast<long>(sizeof(inotify_event)) <= length;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof(inotify_event);
        at += static_cast<long>(sizeof(inotify_event) + event.len);
        if (event.mask & IN_Q_OVERFLOW) {
            // Which changes were lost is unknown: the whole folder is to be looked at again, and
            // the folders made meanwhile are watched from now on (a watch already there is kept).
            m_set->AddChangedPath(m_folder);
            WatchTree(CString(), false);
            continue;
        }
        const auto folder = m_watchedFolders.find(event.wd);
        if (folder == m_watchedFolders.end()) continue;
        if (event.mask & IN_IGNORED) {
            // The kernel has dropped this watch, so its number no longer stands for the folder.
            m_watchedFolders.erase(folder);
            continue;
        }
        if (event.len == 0) continue;
        // The length counts the null bytes that pad the name; strnlen cuts them off.
        const CString relative = folder->second + qm::FromNativePath(std::string_view(name, ::strnlen(name, event.len)));
        Report(relative);
        // A new folder may already have entries before its watch exists. They raised no event
        // here, so the walk reports them.
        if ((event.mask & IN_ISDIR) && (event.mask & (IN_CREATE | IN_MOVED_TO))) WatchTree(relative + "\\", true);
    }
}

void CDirectoryWatcherThread::Report(const CString& relative) { m_set->AddChangedPath(m_prefix + relative); }
