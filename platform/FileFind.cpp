/*
 * Lists a folder once and then walks the stored result. FindFile reads the matching names into
 * m_names and closes the folder, so later changes on disk do not show. m_next counts the names
 * already moved to and is 0 after FindFile, so FindNextFile has to run once before GetFileName
 * returns a name.
 */
#include "platform/FileFind.h"

#include <dirent.h>

#include <cctype>
#include <memory>

#include "platform/Paths.h"

namespace {

// The cast matters: tolower is undefined for negative char values.
char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Iterative matching with one back-track point for the last '*': linear in practice and never
// exponential.
bool Matches(const std::string& name, const std::string& pattern) {
    // On a mismatch the last '*' takes one more character and matching resumes behind it. With
    // "aab" and "*ab", the 'b' fails against the second 'a', so the star takes the first 'a' and
    // "ab" then fits.
    std::size_t n = 0, p = 0, starAt = std::string::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool CFileFind::MatchesPattern(const std::string& name, const std::string& pattern) {
    if (Matches(name, pattern)) return true;
    // "name.*" also takes "name", as the system's finder always has.
    const bool endsInAnyExtension = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
    if (!endsInAnyExtension || name.find('.') != std::string::npos) return false;
    // "readme" fails "read*.*", but "readme." fits, the last '*' taking nothing.
    std::string withDot(name);
    withDot.push_back('.');
    return Matches(withDot, pattern);
}

bool CFileFind::FindFile(const CString& pattern) {
    Close();
    const std::string_view text = pattern.View();
    const std::size_t cut = text.find_last_of("\\/");
    const std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
    const std::string namePattern(text.data() + nameStart, text.size() - nameStart);
    if (namePattern.empty()) return false;
    // The folder keeps its last separator, so "\*" looks in the top folder.
    const std::string folder = cut == std::string_view::npos ? std::string(".") : qm::ToNativePath(std::string(text.substr(0, cut + 1)).c_str());
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        CString name = qm::FromNativePath(entry->d_name);
        if (MatchesPattern(std::string(name.View()), namePattern)) m_names.push_back(std::move(name));
    }
    return !m_names.empty();
}

bool CFileFind::FindNextFile() {
    if (m_next < m_names.size()) ++m_next;
    // With two matches the first call returns true, the second returns false with the second name
    // current, and further calls change nothing.
    return m_next < m_names.size();
}

CString CFileFind::GetFileName() const { return m_next >= 1 && m_next <= m_names.size() ? m_names[m_next - 1] : CString(); }

void CFileFind::Close() {
    m_names.clear();
    m_next = 0;
}
