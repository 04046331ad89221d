#include "modules/CInstMHelp.h"

#include "core/CConnectorIn.h"

bool CInstMHelp::TriggersOnLinkChange(WORD) { return false; }

CString CInstMHelp::GetHelpText() {
    CConnectorIn* input = InputAt(0);
    if (!input) return CString();
    CString text = input->R2L_GetString(NextTriggerId());
    // Left to right, and the inserted line feed is never scanned again.
    text.Replace("\\n", "\n");
    return text;
}
