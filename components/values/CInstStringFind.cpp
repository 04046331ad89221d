/*
 * Searches a pulled text for a string, from either end.
 */
#include "components/values/CInstStringFind.h"

#include <string_view>

std::int32_t CInstStringFind::R2L_GetInt(TriggerId id, WORD) {
    CString search = PullString(kSearch, id);
    // Without this check an empty string would count as found.
    if (search.IsEmpty()) return -1;
    CString text = PullString(kText, id);
    if (!PullBoolean(kCaseSensitive, id)) {
        text.MakeLower();
        search.MakeLower();
    }
    const std::string_view haystack = text.View();
    // In "abcabc", "bc" is found at 1 from the start and at 4 from the end.
    const std::size_t at = PullBoolean(kFromEnd, id) ? haystack.rfind(search.View()) : haystack.find(search.View());
    return at == std::string_view::npos ? -1 : static_cast<std::int32_t>(at);
}
