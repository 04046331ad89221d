#include "components/values/CInstStringArrayToString.h"

#include "components/values/ArrayElement.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"

namespace {

constexpr std::int16_t kJoinWithSeparator = 573;

}  // namespace

CInstStringArrayToString::CInstStringArrayToString(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInst(typeId, synth, parent, x, y), m_withSeparator(typeId == kJoinWithSeparator) {}

void CInstStringArrayToString::L2R_TriggerId(TriggerId id, WORD) {
    if (m_withSeparator) {
        if (id == m_lastTriggerId) return;
        m_lastTriggerId = id;
    }
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

CString CInstStringArrayToString::R2L_GetString(TriggerId id, WORD) {
    const std::vector<CString>* list = ArrayElement<CString>::PullArray(InputAt(kList), id);
    CString separator;
    if (m_withSeparator)
        if (CConnectorIn* input = InputAt(kSeparator)) separator = input->R2L_GetString(id);
    CString text;
    // Empty elements add nothing without a separator, so one join serves both.
    if (list) JoinStrings(*list, text, separator, true);
    return text;
}
