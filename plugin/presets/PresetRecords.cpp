/*
 * Reads the values that preset records share and refuses bad ones by throwing, either the preset
 * read error or a schema exception.
 */
#include "plugin/presets/PresetRecords.h"

#include "platform/mfc/CException.h"

namespace {

// A count rather than a flag, so scopes can nest, and per thread, so a read on another thread is
// not held to the range.
thread_local int t_hostParameterRecords = 0;

}  // namespace

void ThrowPresetReadError() { throw kPresetReadError; }

// An inactive scope changes nothing; it does not lift an active one around it.
HostParameterRecordScope::HostParameterRecordScope(bool active) : m_active(active) {
    if (m_active) ++t_hostParameterRecords;
}
HostParameterRecordScope::~HostParameterRecordScope() {
    if (m_active) --t_hostParameterRecords;
}

void ReadRecordValue(CArchive& ar, float& value) {
    float read = 0.0f;
    ar >> read;
    // Beyond [0, 1] (or not a number) a value would reach the audio as it is and stay in the state.
    if (t_hostParameterRecords > 0 && !(read >= 0.0f && read <= 1.0f)) ThrowPresetReadError();
    // Reached only by an accepted number, so a refused one leaves the target as it was.
    value = read;
}

std::int32_t ReadStoredCount(CArchive& ar, std::size_t minimumEntryBytes) {
    std::int32_t count = 0;
    ar >> count;
    if (count < 0) {
        throw CArchiveException(CArchiveException::badSchema, CString(), "Preset record: negative count");
    }
    CheckStoredBytes(ar, static_cast<std::uint64_t>(count), minimumEntryBytes);
    return count;
}

void CheckStoredBytes(CArchive& ar, std::uint64_t count, std::size_t entryBytes) {
    const std::uint64_t remaining = ar.GetRemaining();
    // Divides instead of multiplying, so a huge count cannot overflow: 10 remaining bytes hold two
    // 4-byte entries, and a count of 3 is refused. An entry size of 0 skips the test and the
    // division by zero.
    if (entryBytes != 0 && count > remaining / entryBytes) {
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                "Preset record: more values than the data holds");
    }
}

float ReadStoredOrder(CArchive& ar, std::int16_t version) {
    if (version >= 147) {
        float order = 0;
        ar >> order;
        return order;
    }
    std::int32_t order = 0;
    ar >> order;
    return static_cast<float>(order);
}
