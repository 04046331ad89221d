#include "components/values/CInstStringArraySplit.h"

#include <algorithm>

#include "components/values/ArrayElement.h"
#include "core/CConnectorOut.h"

void CInstStringArraySplit::L2R_TriggerId(TriggerId id, WORD) {
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    for (int output : {0, 1})
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(refreshed);
}

std::vector<CString>* CInstStringArraySplit::R2L_GetStringArray(TriggerId id, WORD index) {
    const std::vector<CString>* list = ArrayElement<CString>::PullArray(InputAt(kList), id);
    CConnectorIn* indexInput = InputAt(kIndex);
    const std::int32_t at = indexInput ? indexInput->R2L_GetInt(id) : 0;
    if (!list) return nullptr;
    // Clamped into 0 ... size, the index is where the second part starts.
    const auto cut = static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(list->size())));
    const auto middle = list->begin() + static_cast<std::ptrdiff_t>(cut);
    // Built apart first: a list fed back from this component's own output is its part.
    std::vector<CString>& part = index == 0 ? m_first : m_second;
    std::vector<CString> built = index == 0 ? std::vector<CString>(list->begin(), middle)
                                            : std::vector<CString>(middle, list->end());
    part.swap(built);
    return &part;
}
