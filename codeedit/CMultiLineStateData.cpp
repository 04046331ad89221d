/*
 * Reads and writes the flagged lines of an editor's record; reading picks the layout by version,
 * writing produces just the pair layout.
 */
#include "codeedit/CMultiLineStateData.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

void LoadLineFlags(CArchive& ar, std::int16_t version, std::map<std::int32_t, std::int32_t>& flags) {
    if (version < 144) return;
    std::int32_t count = 0;
    ar >> count;
    const ULONGLONG entrySize = version >= 153 ? 8 : 4;
    // Widened before multiplying, so a large count cannot wrap. A negative count reads no entries
    // and leaves the map empty.
    if (count > 0 && static_cast<ULONGLONG>(count) * entrySize > ar.GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile);
    flags.clear();
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t line = k, value = 0;
        if (version >= 153) ar >> line;
        ar >> value;
        if (version >= 153 || value != 0) flags[line] = value;
    }
}

void SaveLineFlags(CArchive& ar, const std::map<std::int32_t, std::int32_t>& flags) {
    ar << static_cast<std::int32_t>(flags.size());
    for (const auto& [line, value] : flags) ar << line << value;
}
