/*
 * Cuts a text into a list, by single bytes or by separator and chunk length as the type id
 * decides. The list is a member refilled on each pull, and callers get a pointer to it.
 */
#include "components/values/CInstStringToStringArray.h"

#include "platform/StringUtils.h"

namespace {

constexpr std::int16_t kCutBySeparator = 572;

}  // namespace

CInstStringToStringArray::CInstStringToStringArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInstValueOperator(typeId, synth, parent, x, y,
                         typeId == kCutBySeparator ? Caching::None : Caching::EveryTrigger),
      m_bySeparator(typeId == kCutBySeparator) {}

std::vector<CString>* CInstStringToStringArray::R2L_GetStringArray(TriggerId id, WORD) {
    // Emptied first because both modes append; what an earlier pull returned changes with it.
    m_list.clear();
    if (m_bySeparator) {
        CutIntoPieces(id);
        return &m_list;
    }
    const CString text = PullString(kText, id);
    m_list.reserve(static_cast<std::size_t>(text.GetLength()));
    for (char byte : text.View()) m_list.emplace_back(&byte, 1);
    return &m_list;
}

void CInstStringToStringArray::CutIntoPieces(TriggerId id) {
    const CString text = PullString(kText, id);
    const CString separator = PullString(kSeparator, id);
    const std::int32_t chunk = PullInt(kChunkLength, id);
    std::vector<CString> pieces;
    // Without a separator the text is one piece as it stands: untrimmed, and present even empty.
    if (separator.IsEmpty())
        pieces.push_back(text);
    else
        SplitString(text, pieces, separator, true, false);
    // A chunk length below 1 means no further cutting, so the pieces become the list as they are.
    if (chunk < 1) {
        m_list = std::move(pieces);
        return;
    }
    for (const CString& piece : pieces) {
        const int length = piece.GetLength();
        // This also keeps empty pieces, for which the loop below would add nothing.
        if (chunk >= length) {
            m_list.push_back(piece);
            continue;
        }
        // "abcdefg" in chunks of 3 gives "abc", "def" and "g". The 64-bit counter cannot overflow
        // when a large chunk length is added.
        for (std::int64_t from = 0; from < length; from += chunk)
            m_list.push_back(piece.Mid(static_cast<int>(from), chunk));
    }
}
