#include "editor/dialogs/EditorExportDialogs.h"

#include "editor/dialogs/CExportExecutableDlg.h"
#include "editor/dialogs/CExportVst.h"
#include "platform/win32/MessageSink.h"
#include "window/IDialogService.h"

bool EditorExportDialogs::RunExecutableExportDialog(CInstCustom& module) { return CExportExecutableDlg(module, m_parent).DoModal(); }

bool EditorExportDialogs::RunVstExportDialog(CInstCustom& module, PluginExportKind& kind) {
    CExportVst dialog(module, m_parent);
    if (!dialog.DoModal()) return false;
    kind = static_cast<PluginExportKind>(dialog.GetExportKind());
    return true;
}

// PENDING(small dialogs): the overwrite question as a plain box, no progress dialog, no driver
// warnings and no wait cursor until their forms are built.
OverwriteAnswer EditorExportDialogs::AskOverwrite(const CString& path) {
    const int answer = GetDialogService().MessageBox(m_parent, path + "\nexists already. Replace it?", "Export",
                                                     MB_YESNO | MB_ICONQUESTION);
    return OverwriteAnswer{answer == IDYES, false};
}

std::unique_ptr<IExportProgressDialog> EditorExportDialogs::OpenProgressDialog(const CString&, CLoadProgress&) { return nullptr; }

void EditorExportDialogs::SetWaitCursor(bool) {}

int EditorExportDialogs::ShowDriverDllWarning(int) { return 0; }

EditorExportDialogs& InstallEditorExportDialogs() {
    static EditorExportDialogs dialogs;
    SetExportDialogs(&dialogs);
    return dialogs;
}
