#pragma once
// Names one registry key (a predefined root and a sub key path) and reads or writes single values
// under it. Every call opens the key, does its one read or write and closes it again, so the object
// holds no handle. Numbers are stored as raw little-endian bytes (REG_BINARY), texts as REG_SZ.
#include <cstdint>

#include "platform/mfc/CString.h"
#include "platform/registry/Registry.h"

class CRegistryKey {
public:
    // Texts of this many characters or more are neither written nor read.
    static constexpr int kMaxStringLength = 255;

    CRegistryKey() = default;

    // 1 for one of the four predefined roots; 0 (and no change) for any other handle.
    int SetRoot(HKEY root);
    // An empty sub key selects the root itself. A failed open keeps the previous sub key.
    int Open(const CString& subKey, bool create, bool readOnly);

    // REG_SZ, REG_BINARY, ...; 0 when the key or the value is missing.
    DWORD GetValueType(const CString& name);

    // Read whatever the value's type; a value longer than the number gives the default.
    std::int32_t ReadInt(const CString& name, std::int32_t defaultValue);
    std::uint32_t ReadUInt(const CString& name, std::uint32_t defaultValue);
    double ReadDouble(const CString& name, double defaultValue);
    // REG_SZ or REG_EXPAND_SZ (unexpanded) of at most 255 bytes; otherwise the default.
    CString ReadString(const CString& name, const CString& defaultValue);
    // Raw bytes of exactly the given size; false (buffer untouched) otherwise.
    bool ReadBinary(const CString& name, void* buffer, DWORD size);

    // 1 when the value was stored, 0 otherwise.
    int WriteInt(const CString& name, std::int32_t value);
    int WriteDouble(const CString& name, double value);
    int WriteString(const CString& name, const CString& value);
    int WriteBinary(const CString& name, const void* data, DWORD size);

    LSTATUS GetLastError() const { return m_lastError; }
    HKEY GetRoot() const { return m_root; }
    const CString& GetSubKey() const { return m_subKey; }
    // While off, every successful open, create and write also flushes the key.
    void SetNoFlush(bool noFlush) { m_noFlush = noFlush ? 1 : 0; }

private:
    bool OpenForReading(HKEY& key, REGSAM access);
    int WriteValue(const CString& name, DWORD type, const void* data, DWORD size);
    bool ReadRaw(const CString& name, void* buffer, DWORD capacity);
    void FlushAndClose(HKEY key) const;

    LSTATUS m_lastError = ERROR_SUCCESS;
    HKEY m_root = HKEY_CURRENT_USER;
    std::int32_t m_noFlush = 1;
    CString m_subKey;
};
