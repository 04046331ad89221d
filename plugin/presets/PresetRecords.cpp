#include "plugin/presets/PresetRecords.h"

#include "platform/mfc/CException.h"

void ThrowPresetReadError() { throw kPresetReadError; }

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
