/*
 * Cuts a range out of a pulled text.
 */
#include "components/values/CInstStringSubStr.h"

#include <algorithm>

CString CInstStringSubStr::R2L_GetString(TriggerId id, WORD) {
    const CString text = PullString(kText, id);
    const std::int32_t start = PullInt(kStart, id);
    const std::int32_t count = PullInt(kCount, id);
    const int length = text.GetLength();
    if (start < 0 || start >= length || count < 0) return CString();
    // Comparing with the remaining length avoids adding start and count, which could overflow.
    // "hello" from 3 with count 9 gives "lo".
    return text.Mid(start, std::min(count, length - start));
}
