/*
 * A trigger only empties the list, and the next pull refills it. The returned pointer refers to
 * this component's own list.
 */
#include "components/io/system/CInstSystemFonts.h"

#include "core/CConnectorOut.h"
#include "core/TextDrawing.h"

void CInstSystemFonts::L2R_TriggerId(TriggerId id, WORD) {
    m_names.clear();
    if (CConnectorOut* out = OutputAt(0)) out->Send(id);
}

std::vector<CString>* CInstSystemFonts::R2L_GetStringArray(TriggerId, WORD) {
    if (m_names.empty()) m_names = GetInstalledFontNames();
    return &m_names;
}
