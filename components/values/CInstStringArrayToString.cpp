/*
 * Joins a pulled list into one text, with the component's type id choosing between plain joining
 * and joining with a separator.
 */
#include "components/values/CInstStringArrayToString.h"

#include "components/values/ArrayElement.h"
#include "platform/StringUtils.h"

namespace {

constexpr std::int16_t kJoinWithSeparator = 573;

}  // namespace

// The one id comparison sets both the trigger caching and the mode, which must agree.
CInstStringArrayToString::CInstStringArrayToString(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstValueOperator(typeId, synth, parent, x, y,
                         typeId == kJoinWithSeparator ? Caching::None : Caching::EveryTrigger),
      m_withSeparator(typeId == kJoinWithSeparator) {}

CString CInstStringArrayToString::R2L_GetString(TriggerId id, WORD) {
    const std::vector<CString>* list = ArrayElement<CString>::PullArray(InputAt(kList), id);
    // The separator input is pulled only in separator mode.
    const CString separator = m_withSeparator ? PullString(kSeparator, id) : CString();
    CString text;
    // Empty elements add nothing without a separator, so one join serves both.
    if (list) JoinStrings(*list, text, separator, true);
    // With separator "-", the elements "a", "" and "b" give "a-b"; a missing list gives an empty
    // text.
    return text;
}
