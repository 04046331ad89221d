/*
 * A trigger on input 0 collects the dialog's settings, shows an open or save dialog and hands the
 * outcome to FinishPathChoice. The path itself is set in SetStateData, which also triggers output
 * 0, and is read back through R2L_GetString and GetStateData.
 */
#include "components/frontpanel/CInstFileDialog.h"

#include <vector>

#include "components/frontpanel/ChooserDialogs.h"
#include "components/frontpanel/DialogStateData.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "window/IDialogService.h"

namespace {

constexpr const char* kAllFiles = "All files (*.*)|*.*|";

}  // namespace

bool CInstFileDialog::TriggersOnLinkChange(WORD) { return false; }

void CInstFileDialog::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    CString filter;
    PullLinkedString(InputAt(1), id, filter);
    filter = NormaliseFileFilter(filter);
    if (filter.IsEmpty()) filter = kAllFiles;

    CString extension;
    PullLinkedString(InputAt(6), id, extension);
    // The order counts: the extension can come from the filter, so the filter needs its fallback
    // first, and the default file name below uses the trimmed extension.
    if (extension.IsEmpty()) extension = DefaultExtensionOfFilter(filter);
    extension = TrimExtensionLead(extension);

    CString fileName;
    // With the extension txt the suggested name is filename.txt.
    if (!PullLinkedString(InputAt(5), id, fileName)) fileName = "filename." + extension;

    // An unlinked mode input means an open dialog; a linked one asks for a save dialog with 0.
    bool open = true;
    if (CConnectorIn* mode = InputAt(2); mode && !mode->GetLinks().empty()) open = mode->R2L_GetInt(id) != 0;
    CString title = "Choose File";
    PullLinkedString(InputAt(3), id, title);
    const CString folder = ResolveInitialFolder(*this, InputAt(4), id);

    const HWND owner = DialogOwner(*this);
    CString chosen = folder + fileName;
    bool ok = false;
    if (open) {
        std::vector<CString> paths;
        // A confirmed dialog that returns no paths counts as not confirmed, which also keeps
        // front() off an empty vector.
        ok = GetDialogService().OpenFile(owner, title, filter, chosen, false, paths) && !paths.empty();
        if (ok) chosen = paths.front();
    } else {
        ok = GetDialogService().SaveFile(owner, title, filter, extension, chosen);
    }
    CFileDialogStateData state(chosen);
    // A null state tells of a dialog without a choice; otherwise the state is a local object that
    // ends with this method.
    FinishPathChoice(*this, ok ? &state : nullptr, OutputAt(1), OutputAt(2));
}

CString CInstFileDialog::R2L_GetString(TriggerId, WORD) { return m_path; }

CStateData* CInstFileDialog::GetStateData() { return new CFileDialogStateData(m_path); }

void CInstFileDialog::SetStateData(CStateData* state) {
    const auto* path = dynamic_cast<const CFileDialogStateData*>(state);
    if (!path) return;
    m_path = path->text;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
