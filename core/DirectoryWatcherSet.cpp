/*
 * Owns the watcher threads and gathers the paths they report under one mutex, with a vector
 * keeping the order of arrival and a set turning repeats away.
 */
#include "core/DirectoryWatcherSet.h"

#include <utility>

#include "core/CDirectoryWatcherThread.h"

DirectoryWatcherSet::DirectoryWatcherSet() = default;

DirectoryWatcherSet::~DirectoryWatcherSet() { StopAll(); }

void DirectoryWatcherSet::StartWatcher(const CString& folder) {
    auto watcher = std::make_unique<CDirectoryWatcherThread>(folder, this);
    if (watcher->CreateThread()) m_threads.push_back(std::move(watcher));
}

void DirectoryWatcherSet::StopAll() {
    m_active = false;
    // Must not run with LockChangedPaths held: a watcher being joined may be waiting for that
    // mutex in AddChangedPath.
    m_threads.clear();
}

void DirectoryWatcherSet::RestartAll() {
    StopAll();
    m_active = true;
    for (const CString& folder : m_folders) StartWatcher(folder);
}

void DirectoryWatcherSet::AddChangedPath(const CString& path) {
    std::lock_guard lock(m_mutex);
    if (m_changedPathSet.emplace(path.View()).second) m_changedPaths.push_back(path);
}

std::vector<CString> DirectoryWatcherSet::TakeChangedPaths() {
    std::lock_guard lock(m_mutex);
    // Emptied together with the list, so a path already taken can be reported again.
    m_changedPathSet.clear();
    return std::exchange(m_changedPaths, {});
}
