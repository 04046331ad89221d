/*
 * Loading is triggered on one input: the path is pulled from the other, the file is read into
 * m_text, and the outputs fire after that, so a receiver that pulls the string during the send
 * already gets the new text.
 */
#include "components/files/CInstTextLoad.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "platform/FileUtils.h"

namespace {

enum Input { kPathIn = 0, kLoadIn = 1 };
enum Output { kTextOut = 0, kLoadedOut = 1 };

}  // namespace

void CInstTextLoad::L2R_TriggerId(TriggerId, WORD index) {
    if (index != kLoadIn) return;
    CConnectorIn* pathInput = InputAt(kPathIn);
    const CString path = ResolveSchematicPath(GetSynth(), pathInput ? pathInput->R2L_GetString(NextTriggerId()) : CString());
    // Cleared before the path is checked, so an empty path does not leave the previous file's text
    // on the output.
    m_text.Empty();
    if (path.IsEmpty() || !ReadTextFile(path, m_text)) return;
    if (CConnectorOut* output = OutputAt(kTextOut)) output->Send(NextTriggerId());
    if (CConnectorOut* output = OutputAt(kLoadedOut)) output->Send(NextTriggerId());
}

CString CInstTextLoad::R2L_GetString(TriggerId, WORD) { return m_text; }
