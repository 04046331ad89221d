/*
 * Stores and reads typed values in the Windows registry. Open tests or creates a key and remembers
 * its path, and later calls resolve that path again; before a successful Open the path is empty
 * and they act on the root itself. Writes all go through WriteValue and numbers are read through
 * ReadRaw, while texts and binary blocks have their type or size checked first. The last error is
 * shared state, set by GetValueType, ReadString and an Open that does not create; the other calls
 * report only through their result.
 */
#include "core/CRegistryKey.h"

#include <cstring>

// The sub key is kept, so after a change of root the same path is looked up under the new one.
int CRegistryKey::SetRoot(HKEY root) {
    if (!IsPredefinedRegistryRoot(root)) return 0;
    m_root = root;
    return 1;
}

void CRegistryKey::FlushAndClose(HKEY key) const {
    // Flushing needs the open handle, so it comes before the close.
    if (m_noFlush == 0) RegFlushKey(key);
    RegCloseKey(key);
}

int CRegistryKey::Open(const CString& subKey, bool create, bool readOnly) {
    if (subKey.IsEmpty()) {
        m_subKey.Empty();
        return 1;
    }
    HKEY key = nullptr;
    // Creating also opens an existing key, ignores readOnly and leaves m_lastError as it was.
    if (create) {
        DWORD disposition = 0;
        if (RegCreateKeyEx(m_root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                           &disposition) != ERROR_SUCCESS)
            return 0;
    } else {
        m_lastError = RegOpenKeyEx(m_root, subKey, 0, readOnly ? KEY_QUERY_VALUE : KEY_ALL_ACCESS, &key);
        if (m_lastError != ERROR_SUCCESS) return 0;
    }
    // Only the path is kept, not the access mode: a key opened read-only here is still opened for
    // writing by WriteValue.
    m_subKey = subKey;
    FlushAndClose(key);
    return 1;
}

DWORD CRegistryKey::GetValueType(const CString& name) {
    HKEY key = nullptr;
    m_lastError = RegOpenKeyEx(m_root, m_subKey, 0, KEY_QUERY_VALUE, &key);
    if (m_lastError != ERROR_SUCCESS) return 0;
    DWORD type = 0;
    m_lastError = RegQueryValueEx(key, name, nullptr, &type, nullptr, nullptr);
    RegCloseKey(key);
    return m_lastError == ERROR_SUCCESS ? type : 0;
}

// Numbers shorter than their buffer fill only its first bytes; the rest stays zero.
bool CRegistryKey::ReadRaw(const CString& name, void* buffer, DWORD capacity) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, m_subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // In: the room in the buffer. A longer value makes the query fail, so an 8-byte double read as
    // an int gives the default.
    DWORD size = capacity;
    LSTATUS status = RegQueryValueEx(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::int32_t CRegistryKey::ReadInt(const CString& name, std::int32_t defaultValue) {
    // The zeros matter for short values: a single stored byte 05 reads as 5.
    BYTE bytes[4] = {};
    if (!ReadRaw(name, bytes, sizeof bytes)) return defaultValue;
    std::int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint32_t CRegistryKey::ReadUInt(const CString& name, std::uint32_t defaultValue) {
    return static_cast<std::uint32_t>(ReadInt(name, static_cast<std::int32_t>(defaultValue)));
}

double CRegistryKey::ReadDouble(const CString& name, double defaultValue) {
    BYTE bytes[8] = {};
    if (!ReadRaw(name, bytes, sizeof bytes)) return defaultValue;
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

CString CRegistryKey::ReadString(const CString& name, const CString& defaultValue) {
    DWORD type = GetValueType(name);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return defaultValue;
    HKEY key = nullptr;
    m_lastError = RegOpenKeyEx(m_root, m_subKey, 0, KEY_READ, &key);
    if (m_lastError != ERROR_SUCCESS) return defaultValue;
    char buffer[kMaxStringLength] = {};
    DWORD size = sizeof buffer;
    m_lastError = RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (m_lastError != ERROR_SUCCESS) return defaultValue;
    // A text stored without its terminating zero ends at the buffer's end.
    return CString(buffer, static_cast<int>(strnlen(buffer, sizeof buffer)));
}

bool CRegistryKey::ReadBinary(const CString& name, void* buffer, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(m_root, m_subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD stored = 0;
    // Asking for the size alone first keeps the buffer untouched when the sizes differ.
    LSTATUS status = RegQueryValueEx(key, name, nullptr, nullptr, nullptr, &stored);
    if (status == ERROR_SUCCESS && stored == size)
        status = RegQueryValueEx(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &stored);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && stored == size;
}

int CRegistryKey::WriteValue(const CString& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // Opening does not create, so writing under a missing key gives 0.
    if (RegOpenKeyEx(m_root, m_subKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return 0;
    LSTATUS status = RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
    if (status == ERROR_SUCCESS && m_noFlush == 0) RegFlushKey(key);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 1 : 0;
}

int CRegistryKey::WriteInt(const CString& name, std::int32_t value) {
    return WriteValue(name, REG_BINARY, &value, sizeof value);
}

int CRegistryKey::WriteDouble(const CString& name, double value) {
    return WriteValue(name, REG_BINARY, &value, sizeof value);
}

int CRegistryKey::WriteString(const CString& name, const CString& value) {
    // 254 characters plus the zero make 255 bytes, just what ReadString's buffer holds.
    if (value.GetLength() >= kMaxStringLength) return 0;
    return WriteValue(name, REG_SZ, value.GetString(), static_cast<DWORD>(value.GetLength() + 1));
}

int CRegistryKey::WriteBinary(const CString& name, const void* data, DWORD size) {
    return WriteValue(name, REG_BINARY, data, size);
}
