#pragma once
// The pieces that preset records share: the preset read error, the list records of host chunks
// and the stored order field of schematic records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"

// A preset record that cannot be read is signalled by throwing this integer; the chunk and text
// readers catch it and refuse the whole read.
constexpr int kPresetReadError = 42;
[[noreturn]] void ThrowPresetReadError();

// While an active one lives on the thread, the float values that preset records read are host
// parameter values from the host's chunk: one that is not a number in [0, 1] refuses the record
// with the preset read error. Records the plug-in wrote from its own state are read back without.
class HostParameterRecordScope {
public:
    explicit HostParameterRecordScope(bool active);
    ~HostParameterRecordScope();
    HostParameterRecordScope(const HostParameterRecordScope&) = delete;
    HostParameterRecordScope& operator=(const HostParameterRecordScope&) = delete;

private:
    bool m_active;
};

// One value of a float preset record.
void ReadRecordValue(CArchive& ar, float& value);
inline void ReadRecordValue(CArchive& ar, CString& value) { ar >> value; }

// FloatList and StringList: an i32 count, then that many values. Reading keeps the length of the
// list it reads into: the first min(count, length) entries are read, the rest take the default,
// and values beyond the length stay unread.
template <typename Value>
void WriteValueList(CArchive& ar, const std::vector<Value>& values) {
    ar << static_cast<std::int32_t>(values.size());
    for (const Value& value : values) ar << value;
}

template <typename Value>
void ReadValueList(CArchive& ar, std::vector<Value>& values, const Value& defaultValue) {
    std::int32_t count = 0;
    ar >> count;
    std::size_t i = 0;
    for (; count > 0 && i < values.size(); ++i, --count) ReadRecordValue(ar, values[i]);
    for (; i < values.size(); ++i) values[i] = defaultValue;
}

// A count of stored entries from a schematic record, refused with a schema error when it is
// negative or when the entries could not fit in what remains (each takes at least
// minimumEntryBytes), so nothing is allocated for a count the data cannot hold.
std::int32_t ReadStoredCount(CArchive& ar, std::size_t minimumEntryBytes);
// Refuses count x entrySize bytes beyond what remains of the archive.
void CheckStoredBytes(CArchive& ar, std::uint64_t count, std::size_t entryBytes);

// The order field: f32 from version 147, an i32 taken as a float before.
float ReadStoredOrder(CArchive& ar, std::int16_t version);
