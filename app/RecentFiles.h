#pragma once
// The recently opened schematic files, newest first, kept in the registry store under the
// application's key ("Recent File List", values "File1" to "File8").
#include <vector>

#include "platform/mfc/CString.h"

class RecentFiles {
public:
    static constexpr int kLimit = 8;

    void Load();
    void Save() const;
    // To the front; a path already listed moves there.
    void Add(const CString& path);
    void Remove(const CString& path);
    const std::vector<CString>& GetPaths() const { return m_paths; }

private:
    std::vector<CString> m_paths;
};
