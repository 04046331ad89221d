/*
 * Computes either half of a text when its output is pulled, storing nothing between pulls.
 */
#include "components/values/CInstStringSplit.h"

#include <algorithm>

#include "core/CConnectorOut.h"

void CInstStringSplit::L2R_TriggerId(TriggerId id, WORD) {
    for (int output : {0, 1})
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(id);
}

CString CInstStringSplit::R2L_GetString(TriggerId id, WORD index) {
    const CString text = PullString(kText, id);
    const std::int32_t position = PullInt(kPosition, id);
    const int length = text.GetLength();
    // "hello" at 2 gives "he" and "llo", at 9 "hello" and an empty text, at -1 an empty text and
    // "hello".
    if (index == 0) return position < 1 ? CString() : text.Left(std::min(position, length));
    const std::int32_t from = std::max(position, 0);
    return from < length ? text.Mid(from) : CString();
}
