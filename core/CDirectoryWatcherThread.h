#pragma once
// Watches one folder tree (inotify, read on the process's descriptor watcher) and reports the path
// of every entry that is created, removed, renamed (old and new name) or written to its set, as
// folder + '\' + the entry's path below it. Subfolders are watched too, new ones as they appear.
// A queue the kernel let overflow reports the folder itself and watches the tree again, so the
// subfolders made meanwhile are watched from then on.
#include <map>

#include "core/threads/CDescriptorWatcher.h"
#include "platform/mfc/CString.h"

class DirectoryWatcherSet;

class CDirectoryWatcherThread {
public:
    CDirectoryWatcherThread(const CString& folder, DirectoryWatcherSet* set);
    // Unregisters from the watcher first: nothing is reported after it returns.
    ~CDirectoryWatcherThread();
    CDirectoryWatcherThread(const CDirectoryWatcherThread&) = delete;
    CDirectoryWatcherThread& operator=(const CDirectoryWatcherThread&) = delete;

    // Watches the tree (before it returns, so later changes are seen) and registers with the
    // watcher; false when the folder cannot be watched.
    bool CreateThread();
    const CString& GetFolder() const { return m_folder; }

private:
    void OnReadable();
    // Watches the folder below the root (system form, "" for the root, else ending in '\') and
    // every folder in it; with reportEntries the entries found are reported, since they may have
    // been made before the watch.
    bool WatchTree(const CString& relative, bool reportEntries);
    void HandleEvents(const char* buffer, long length);
    void Report(const CString& relative);

    CString m_folder;
    CString m_prefix;  // the folder with one '\' after it
    DirectoryWatcherSet* m_set;
    int m_inotify = -1;
    // Touched by CreateThread, then only by the callbacks on the watcher thread.
    std::map<int, CString> m_watchedFolders;  // watch descriptor -> folder below the root
    CDescriptorRegistration m_registration;
};
