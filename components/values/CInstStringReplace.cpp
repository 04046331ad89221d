/*
 * Overwrites part of a pulled copy of the text and returns it.
 */
#include "components/values/CInstStringReplace.h"

#include <algorithm>
#include <cstring>

CString CInstStringReplace::R2L_GetString(TriggerId id, WORD) {
    CString text = PullString(kText, id);
    const std::int32_t position = PullInt(kPosition, id);
    const CString replacement = PullString(kReplacement, id);
    const int length = text.GetLength();
    if (position < 0 || position >= length || replacement.IsEmpty()) return text;
    // "abcdef" with "XYZ" at 4 copies 2 bytes and gives "abcdXY".
    const int count = std::min(replacement.GetLength(), length - position);
    std::memcpy(text.GetBuffer() + position, replacement.GetString(), static_cast<std::size_t>(count));
    // The explicit length keeps bytes after an embedded zero.
    text.ReleaseBuffer(length);
    return text;
}
