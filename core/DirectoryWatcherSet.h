#pragma once
// The watched folders of the editor's tool folders and the paths changed in them, each once, for
// the editor to pick up. The editor stops every watcher while it writes its own files.
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/mfc/CString.h"

class CDirectoryWatcherThread;

class DirectoryWatcherSet {
public:
    DirectoryWatcherSet();
    ~DirectoryWatcherSet();
    DirectoryWatcherSet(const DirectoryWatcherSet&) = delete;
    DirectoryWatcherSet& operator=(const DirectoryWatcherSet&) = delete;

    // The folders RestartAll watches, in order.
    std::vector<CString>& Folders() { return m_folders; }
    // A watcher for the folder; a folder that cannot be watched gets none.
    void StartWatcher(const CString& folder);
    // Clears the active flag and stops and joins every watcher.
    void StopAll();
    // StopAll, sets the active flag and starts a watcher for every folder of the list.
    void RestartAll();
    bool IsActive() const { return m_active; }
    std::size_t WatcherCount() const { return m_threads.size(); }

    // Appends the path unless an equal one (case-sensitive) is there. Called on watcher threads.
    void AddChangedPath(const CString& path);
    // The changed paths so far, which the list then no longer holds.
    std::vector<CString> TakeChangedPaths();
    // Holds off every watcher's report while the list is read or changed.
    [[nodiscard]] std::unique_lock<std::mutex> LockChangedPaths() { return std::unique_lock(m_mutex); }
    // Only with LockChangedPaths held.
    const std::vector<CString>& ChangedPaths() const { return m_changedPaths; }

private:
    std::vector<CString> m_folders;
    std::vector<std::unique_ptr<CDirectoryWatcherThread>> m_threads;
    std::mutex m_mutex;
    std::vector<CString> m_changedPaths;
    std::unordered_set<std::string> m_changedPathSet;  // what m_changedPaths holds, for the look-up
    bool m_active = false;
};
