/*
 * Reads the format into three strings and answers every pull from those, so the format itself is
 * not held between calls. A trigger reads before it sends, so that pulls made in answer get the
 * new words.
 */
#include "components/frontpanel/CInstStringFormatAttributes.h"

#include "components/frontpanel/EditTextForms.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/StringFormat.h"

void CInstStringFormatAttributes::Read(TriggerId id) {
    CConnectorIn* input = InputAt(0);
    const Gdiplus::StringFormat* format = input ? input->R2L_GetStringFormat(id) : nullptr;
    const int alignment = format ? format->GetAlignment() : 0;
    const int lineAlignment = format ? format->GetLineAlignment() : 0;
    m_flags = format ? StringFormatFlagsText(format->GetFormatFlags()) : CString();
    // GDI+ numbers alignments 0 near, 1 centre and 2 far; a missing format counts as 0 and gives
    // "left" and "top".
    m_alignment = alignment == 1 ? "center" : alignment == 2 ? "right" : "left";
    m_lineAlignment = lineAlignment == 1 ? "center" : lineAlignment == 2 ? "bottom" : "top";
}

void CInstStringFormatAttributes::L2R_TriggerId(TriggerId id, WORD) {
    Read(id);
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

CString CInstStringFormatAttributes::R2L_GetString(TriggerId id, WORD index) {
    if (index > 2) return CString();
    // Read always leaves a word in m_alignment, so empty can mean unread; m_flags could not serve,
    // as it is empty without a format.
    if (m_alignment.IsEmpty()) Read(id);
    switch (index) {
        case 0: return m_flags;
        case 1: return m_alignment;
        default: return m_lineAlignment;
    }
}
