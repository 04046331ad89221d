#include "app/RecentFiles.h"

#include <algorithm>

#include "platform/StringUtils.h"
#include "platform/registry/Registry.h"

namespace {

constexpr const char* kKey = "Software\\Tallowbrook\\Quillmere\\Recent File List";

CString ValueName(int i) { return FormatString("File%d", i + 1); }

}  // namespace

void RecentFiles::Load() {
    m_paths.clear();
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (int i = 0; i < kLimit; ++i) {
        char text[4096];
        DWORD size = sizeof(text) - 1;
        DWORD type = 0;
        if (RegQueryValueEx(key, ValueName(i).GetString(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        text[std::min<DWORD>(size, sizeof(text) - 1)] = 0;
        if (text[0]) m_paths.emplace_back(text);
    }
    RegCloseKey(key);
}

void RecentFiles::Save() const {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
    for (int i = 0; i < kLimit; ++i) {
        if (i < int(m_paths.size())) {
            const CString& path = m_paths[std::size_t(i)];
            RegSetValueEx(key, ValueName(i).GetString(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.GetString()),
                          DWORD(path.GetLength() + 1));
        } else {
            RegDeleteValue(key, ValueName(i).GetString());
        }
    }
    RegCloseKey(key);
}

void RecentFiles::Add(const CString& path) {
    Remove(path);
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > std::size_t(kLimit)) m_paths.resize(std::size_t(kLimit));
}

void RecentFiles::Remove(const CString& path) { m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end()); }
