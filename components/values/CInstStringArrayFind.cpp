/*
 * Searches a pulled list linearly from either end, folding both sides to lower case when case does
 * not count.
 */
#include "components/values/CInstStringArrayFind.h"

#include <algorithm>
#include <cstdint>

#include "components/values/ArrayElement.h"

std::int32_t CInstStringArrayFind::R2L_GetInt(TriggerId id, WORD) {
    const std::vector<CString>* list = ArrayElement<CString>::PullArray(InputAt(kList), id);
    CString search = PullString(kSearch, id);
    const bool caseSensitive = PullBoolean(kCaseSensitive, id);
    const bool fromEnd = PullBoolean(kFromEnd, id);
    if (!list) return -1;
    if (!caseSensitive) search.MakeLower();
    // Folds a copy, so the list's own elements keep their case. An empty search string matches an
    // empty element.
    const auto matches = [&](const CString& element) {
        if (caseSensitive) return element.View() == search.View();
        CString folded = element;
        return folded.MakeLower().View() == search.View();
    };
    // Capped so that every index fits the 32-bit result. An empty list gives 0, and the backward
    // loop then starts at -1 and does not run.
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(list->size(), INT32_MAX));
    if (fromEnd) {
        for (std::int32_t i = count - 1; i >= 0; --i)
            if (matches((*list)[static_cast<std::size_t>(i)])) return i;
    } else {
        for (std::int32_t i = 0; i < count; ++i)
            if (matches((*list)[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}
