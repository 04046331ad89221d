#include "components/values/CInstStringToStringArray.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"

namespace {

constexpr std::int16_t kCutBySeparator = 572;

}  // namespace

CInstStringToStringArray::CInstStringToStringArray(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                   WORD y)
    : CInst(typeId, synth, parent, x, y), m_bySeparator(typeId == kCutBySeparator) {}

void CInstStringToStringArray::L2R_TriggerId(TriggerId id, WORD) {
    if (m_bySeparator) {
        if (id == m_lastTriggerId) return;
        m_lastTriggerId = id;
    }
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

std::vector<CString>* CInstStringToStringArray::R2L_GetStringArray(TriggerId id, WORD) {
    m_list.clear();
    if (m_bySeparator) {
        CutIntoPieces(id);
        return &m_list;
    }
    CConnectorIn* input = InputAt(kText);
    const CString text = input ? input->R2L_GetString(id) : CString();
    m_list.reserve(static_cast<std::size_t>(text.GetLength()));
    for (char byte : text.View()) m_list.emplace_back(&byte, 1);
    return &m_list;
}

void CInstStringToStringArray::CutIntoPieces(TriggerId id) {
    CConnectorIn* textInput = InputAt(kText);
    CConnectorIn* separatorInput = InputAt(kSeparator);
    CConnectorIn* chunkInput = InputAt(kChunkLength);
    const CString text = textInput ? textInput->R2L_GetString(id) : CString();
    const CString separator = separatorInput ? separatorInput->R2L_GetString(id) : CString();
    const std::int32_t chunk = chunkInput ? chunkInput->R2L_GetInt(id) : 0;
    std::vector<CString> pieces;
    // Without a separator the text is one piece as it stands: untrimmed, and present even empty.
    if (separator.IsEmpty())
        pieces.push_back(text);
    else
        SplitString(text, pieces, separator, true, false);
    if (chunk < 1) {
        m_list = std::move(pieces);
        return;
    }
    for (const CString& piece : pieces) {
        const int length = piece.GetLength();
        if (chunk >= length) {
            m_list.push_back(piece);
            continue;
        }
        for (std::int64_t from = 0; from < length; from += chunk)
            m_list.push_back(piece.Mid(static_cast<int>(from), chunk));
    }
}
