/*
 * Runs a file search on request and keeps the names in m_names, from which all the read methods
 * answer. The list is complete before the outputs fire, so a receiver reading back during the
 * trigger sees the new result.
 */
#include "components/io/system/CInstFindFiles.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/FileFind.h"

void CInstFindFiles::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 1) return;
    CConnectorIn* in = InputAt(0);
    const CString pattern = in ? in->R2L_GetString(NextTriggerId()) : CString();
    m_names.clear();
    CFileFind finder;
    for (bool more = finder.FindFile(pattern); more;) {
        // FindNextFile loads the entry that GetFileName then reads, and its result tells whether
        // another follows; the last entry is therefore still added.
        more = finder.FindNextFile();
        m_names.push_back(finder.GetFileName());
    }
    for (int output = 0; output < 3; ++output)
        if (CConnectorOut* out = OutputAt(output)) out->Send(NextTriggerId());
}

std::vector<CString>* CInstFindFiles::R2L_GetStringArray(TriggerId, WORD) { return &m_names; }

std::int32_t CInstFindFiles::R2L_GetInt(TriggerId, WORD) { return static_cast<std::int32_t>(m_names.size()); }

CString CInstFindFiles::R2L_GetString(TriggerId, WORD index) {
    CString text;
    if (index != 0) return text;
    for (const CString& name : m_names) text += name + "\r\n";
    return text;
}
