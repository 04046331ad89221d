/*
 * Shows the folder dialog on a trigger and wraps the answer in a state object. The kept folder
 * changes only in SetStateData, which also sends output 0, so L2R_TriggerId hands just outputs 1
 * and 2 to the shared finishing step.
 */
#include "components/frontpanel/CInstFolderDialog.h"

#include "components/frontpanel/ChooserDialogs.h"
#include "components/frontpanel/DialogStateData.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "window/IDialogService.h"

bool CInstFolderDialog::TriggersOnLinkChange(WORD) { return false; }

void CInstFolderDialog::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    CString title = "Choose Folder";
    PullLinkedString(InputAt(1), id, title);
    CString folder = ResolveInitialFolder(*this, InputAt(2), id);
    const bool ok = GetDialogService().ChooseFolder(DialogOwner(*this), title, folder);
    // Lives on the stack, so the pointer passed below is valid only during that call; null stands
    // for Cancel.
    CFolderDialogStateData state(folder);
    FinishPathChoice(*this, ok ? &state : nullptr, OutputAt(1), OutputAt(2));
}

CString CInstFolderDialog::R2L_GetString(TriggerId, WORD) { return m_folder; }

CStateData* CInstFolderDialog::GetStateData() { return new CFolderDialogStateData(m_folder); }

void CInstFolderDialog::SetStateData(CStateData* state) {
    const auto* folder = dynamic_cast<const CFolderDialogStateData*>(state);
    // A null state or one of another type leaves the folder alone and sends nothing.
    if (!folder) return;
    m_folder = folder->text;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
