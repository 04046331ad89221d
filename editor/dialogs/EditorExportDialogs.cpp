/*
 * Shows the export commands' dialogs over one shared parent window and turns each result into a
 * plain value for the caller. The modal dialogs live on the stack for a single call, while the
 * progress dialog is handed over to the caller, who owns it. InstallEditorExportDialogs registers
 * the one instance with the service.
 */
#include "editor/dialogs/EditorExportDialogs.h"

#include "editor/dialogs/CDLLWarningDlg.h"
#include "editor/dialogs/CExportExecutableDlg.h"
#include "editor/dialogs/CExportVst.h"
#include "editor/dialogs/COverwriteFileDlg.h"
#include "editor/dialogs/CProgressDlg.h"
#include "platform/win32/MessageSink.h"
#include "window/CWnd.h"
#include "window/IDialogService.h"
#include "window/WinUser.h"

bool EditorExportDialogs::RunExecutableExportDialog(CInstCustom& module) { return CExportExecutableDlg(module, m_parent).DoModal(); }

bool EditorExportDialogs::RunVstExportDialog(CInstCustom& module, PluginExportKind& kind) {
    CExportVst dialog(module, m_parent);
    // A cancelled dialog leaves kind as the caller set it.
    if (!dialog.DoModal()) return false;
    kind = static_cast<PluginExportKind>(dialog.GetExportKind());
    return true;
}

OverwriteAnswer EditorExportDialogs::AskOverwrite(const CString& path) {
    COverwriteFileDlg dialog(path, m_parent);
    const bool ok = dialog.DoModal() == IDOK;
    // The check box counts only together with OK, so a cancelled question gives {false, false}.
    return OverwriteAnswer{ok, ok && dialog.m_dontAskAgain > 0};
}

std::unique_ptr<IExportProgressDialog> EditorExportDialogs::OpenProgressDialog(const CString& title, CLoadProgress& progress) {
    auto dialog = std::make_unique<CProgressDlg>(progress, m_parent);
    // When Create fails the unique_ptr destroys the dialog and the caller gets null.
    if (!dialog->Create(title)) return nullptr;
    return dialog;
}

void EditorExportDialogs::SetWaitCursor(bool on) { ::SetCursor(LoadCursor(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

int EditorExportDialogs::ShowDriverDllWarning(int templateId) {
    CDLLWarningDlg dialog(templateId, m_parent);
    return dialog.DoModal() == IDOK ? dialog.m_dontShowAgain : 0;
}

EditorExportDialogs& InstallEditorExportDialogs() {
    static EditorExportDialogs dialogs;
    SetExportDialogs(&dialogs);
    return dialogs;
}
