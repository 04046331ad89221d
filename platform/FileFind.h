#pragma once
// Finds the entries of one folder whose names match a pattern, as the system's file finder does:
// the last element of the path may hold the wildcards '*' (any run of characters) and '?' (one
// character), compared without regard to case; a pattern ending in ".*" also matches a name
// without an extension ("*.*" matches every name). The folder part is taken literally. Entries come
// in the order the file system lists them, "." and ".." included when they match.
#include <string>
#include <vector>

#include "platform/mfc/CString.h"

class CFileFind {
public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // Lists the matches and moves before the first; false when none matches (a missing folder, an
    // empty pattern).
    bool FindFile(const CString& pattern);
    // Moves to the next match; false when it moved to the last one (which is then current) or when
    // there is none.
    bool FindNextFile();
    // The current match's name, without its folder.
    CString GetFileName() const;
    void Close();

    // The pattern rule on its own.
    static bool MatchesPattern(const std::string& name, const std::string& pattern);

private:
    std::vector<CString> m_names;
    std::size_t m_next = 0;
};
