#pragma once
// Watches one folder tree on a thread of its own (inotify) and reports the path of every entry
// that is created, removed, renamed (old and new name) or written to its set, as folder + '\' +
// the entry's path below it. Subfolders are watched too, new ones as they appear. A queue the
// kernel let overflow reports the folder itself.
#include <map>
#include <thread>

#include "platform/mfc/CString.h"

class DirectoryWatcherSet;

class CDirectoryWatcherThread {
public:
    CDirectoryWatcherThread(const CString& folder, DirectoryWatcherSet* set);
    // Stops the thread and waits for it: nothing is reported after it returns.
    ~CDirectoryWatcherThread();
    CDirectoryWatcherThread(const CDirectoryWatcherThread&) = delete;
    CDirectoryWatcherThread& operator=(const CDirectoryWatcherThread&) = delete;

    // Watches the tree (before it returns, so later changes are seen) and starts the thread; false
    // when the folder cannot be watched.
    bool CreateThread();
    const CString& GetFolder() const { return m_folder; }

private:
    void Run();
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
    int m_stopEvent = -1;
    std::map<int, CString> m_watchedFolders;  // watch descriptor -> folder below the root
    std::thread m_thread;
};
