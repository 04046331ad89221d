/*
 * Carries out the registry calls on a stored tree of keys and values. Each call turns its handle
 * into a root, a path and access rights, then reads through CurrentContent or writes through
 * MakeChange; these two choose between the calling thread's open batch and the current user's
 * store. A handle holds no key data, so the content is looked up again on every call. Failures
 * travel as errno values and become Win32 status codes just before the return.
 */
#include "platform/registry/Registry.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryStore.h"

namespace {

using qm::RegistryBatch;
using qm::RegistryChange;
using qm::RegistryContent;
using qm::RegistryStore;
using qm::RegistryValue;

constexpr std::uintptr_t kFirstRoot = 0x80000000;

// path is counted from the root, not from the key it was opened through; an empty path is the root
// itself.
struct OpenKey {
    int root;
    std::string path;
    REGSAM access;
};

// Handles of opened keys. Numbers start far from the predefined roots and are never reused.
class HandleTable {
public:
    HKEY Add(OpenKey key) {
        std::lock_guard lock(m_mutex);
        // The first handle is 0x10000, the next 0x10004. The number is taken and advanced under
        // the lock, so two threads cannot get the same one.
        std::uintptr_t id = m_next;
        m_next += 4;
        m_keys.emplace(id, std::move(key));
        return reinterpret_cast<HKEY>(id);
    }
    // Returns a copy, so the caller can go on using it after the lock is released, even if another
    // thread closes the handle meanwhile. Predefined roots are not in the table but computed:
    // 0x80000001 gives root 1, an empty path and full access.
    std::optional<OpenKey> Find(HKEY key) const {
        if (IsPredefinedRegistryRoot(key))
            return OpenKey{static_cast<int>(reinterpret_cast<std::uintptr_t>(key) - kFirstRoot), std::string(), KEY_ALL_ACCESS};
        std::lock_guard lock(m_mutex);
        auto it = m_keys.find(reinterpret_cast<std::uintptr_t>(key));
        if (it == m_keys.end()) return std::nullopt;
        return it->second;
    }
    bool Remove(HKEY key) {
        std::lock_guard lock(m_mutex);
        return m_keys.erase(reinterpret_cast<std::uintptr_t>(key)) != 0;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::uintptr_t, OpenKey> m_keys;
    std::uintptr_t m_next = 0x10000;
};

HandleTable& Handles() {
    // Built on first use, so registry calls made while other static objects are being constructed
    // find a ready table.
    static HandleTable table;
    return table;
}

// otherwise lets the caller say whether an unlisted errno counts as a read or a write fault. Zero
// maps to success, so a result can be passed through without a test.
LSTATUS StatusFromErrno(int error, LSTATUS otherwise) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return otherwise;
    }
}

std::string ValueName(LPCSTR name) { return name ? std::string(name) : std::string(); }

// The registry as the calling thread sees it: its open batch's view, or the file read now into
// storage.
const RegistryContent& CurrentContent(RegistryContent& storage, int& error) {
    // The returned reference points either into the batch or into storage, so the caller must keep
    // storage alive, and the batch open, while using it.
    if (const RegistryBatch* batch = RegistryBatch::Current()) return batch->View(error);
    storage = RegistryStore::ForCurrentUser().Read(&error);
    return storage;
}

// Makes the change in the thread's open batch, or at once in the file. changed is ApplyTo's answer;
// the result is 0 or the errno of the write.
int MakeChange(RegistryChange change, bool& changed) {
    if (RegistryBatch* batch = RegistryBatch::Current()) {
        // A file that could not be read when the batch opened cannot be rewritten either.
        int error = 0;
        batch->View(error);
        if (error != 0) return error;
        changed = batch->Record(std::move(change));
        return 0;
    }
    // The answer of ApplyTo goes two ways: to the caller through changed and to Update as the
    // result of the lambda.
    return RegistryStore::ForCurrentUser().Update(
        [&](RegistryContent& content) { return changed = change.ApplyTo(content); });
}

}  // namespace

bool IsPredefinedRegistryRoot(HKEY key) {
    auto value = reinterpret_cast<std::uintptr_t>(key);
    return value >= kFirstRoot && value < kFirstRoot + RegistryContent::kRootCount;
}

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    std::optional<OpenKey> parent = Handles().Find(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    std::string path = RegistryContent::JoinKeyPath(parent->path, subKey ? subKey : "");
    int error = 0;
    RegistryContent storage;
    const RegistryContent& content = CurrentContent(storage, error);
    // Tested before the key is looked up, so that an unreadable file is not reported as a missing
    // key.
    if (error != 0) return StatusFromErrno(error, ERROR_READ_FAULT);
    if (!content.KeyExists(parent->root, path)) return ERROR_FILE_NOT_FOUND;
    *result = Handles().Add({parent->root, path, access});
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, const void*, HKEY* result,
                       DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    std::optional<OpenKey> parent = Handles().Find(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    std::string path = RegistryContent::JoinKeyPath(parent->path, subKey ? subKey : "");
    int error = 0;
    bool created = false;
    RegistryContent storage;
    // Most opens find the key; only a missing one costs a write.
    if (!CurrentContent(storage, error).KeyExists(parent->root, path) || error != 0) {
        // A failed read also leads here, and the result of the write then replaces its error. When
        // this step is skipped, created stays false and the disposition says that the key existed.
        error = MakeChange({RegistryChange::Kind::CreateKey, parent->root, path, {}, {}}, created);
        if (error != 0) return StatusFromErrno(error, ERROR_WRITE_FAULT);
    }
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = Handles().Add({parent->root, path, access});
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    // Roots have no table entry, so closing one has no effect and can be repeated. An opened
    // handle can be closed once; a second close gives ERROR_INVALID_HANDLE.
    if (IsPredefinedRegistryRoot(key)) return ERROR_SUCCESS;
    return Handles().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Only the handle is checked. An open batch is not committed here; its changes go on waiting.
LSTATUS RegFlushKey(HKEY key) { return Handles().Find(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    std::optional<OpenKey> open = Handles().Find(key);
    if (!open) return ERROR_INVALID_HANDLE;
    // The rights are those asked for when the handle was opened. KEY_READ (0x20019) contains this
    // bit, KEY_WRITE (0x20006) does not, so a handle opened with KEY_WRITE alone cannot query.
    if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    // Without a size the room in the buffer is unknown. Leaving out both is allowed and tests
    // whether the value exists.
    if (data && !size) return ERROR_INVALID_PARAMETER;
    int error = 0;
    RegistryContent storage;
    const RegistryContent& content = CurrentContent(storage, error);
    if (error != 0) return StatusFromErrno(error, ERROR_READ_FAULT);
    const RegistryValue* value = content.FindValue(open->root, open->path, ValueName(valueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Filled in before the size test, so the caller learns the type even when the answer is
    // ERROR_MORE_DATA.
    if (type) *type = value->type;
    const auto length = static_cast<DWORD>(value->data.size());
    if (data) {
        // For a 10-byte value and a 4-byte buffer nothing is copied and size becomes 10; a second
        // call with 10 bytes gets the whole value.
        if (*size < length) {
            *size = length;
            return ERROR_MORE_DATA;
        }
        if (length > 0) std::memcpy(data, value->data.data(), length);
    }
    if (size) *size = length;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::optional<OpenKey> open = Handles().Find(key);
    if (!open) return ERROR_INVALID_HANDLE;
    // KEY_WRITE (0x20006) contains the bit 0x0002, KEY_READ (0x20019) does not.
    if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    // Null data with size 0 passes and stores an empty value; the range data to data + size is
    // then empty.
    if (!data && size != 0) return ERROR_INVALID_PARAMETER;
    bool changed = false;
    int error = MakeChange({RegistryChange::Kind::SetValue, open->root, open->path, ValueName(valueName),
                            RegistryValue{type, std::vector<BYTE>(data, data + size)}},
                           changed);
    // changed is not consulted: the call succeeds even if the content was left as it was.
    return StatusFromErrno(error, ERROR_WRITE_FAULT);
}

LSTATUS RegDeleteValue(HKEY key, LPCSTR valueName) {
    std::optional<OpenKey> open = Handles().Find(key);
    if (!open) return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    bool found = false;
    int error = MakeChange({RegistryChange::Kind::DeleteValue, open->root, open->path, ValueName(valueName), {}}, found);
    // Must precede the test of found, which is also false after a failed write and would turn the
    // failure into a missing value.
    if (error != 0) return StatusFromErrno(error, ERROR_WRITE_FAULT);
    return found ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}
