#pragma once
// The export commands' dialogs in the editing environment, as forms of the dialog service.
#include "editor/IExportDialogs.h"
#include "platform/win32/Types.h"

class EditorExportDialogs : public IExportDialogs {
public:
    // The dialogs' parent window; none centres them on the screen.
    void SetParentWindow(HWND parent) { m_parent = parent; }

    bool RunExecutableExportDialog(CInstCustom& module) override;
    bool RunVstExportDialog(CInstCustom& module, PluginExportKind& kind) override;
    OverwriteAnswer AskOverwrite(const CString& path) override;
    std::unique_ptr<IExportProgressDialog> OpenProgressDialog(const CString& title, CLoadProgress& progress) override;
    void SetWaitCursor(bool on) override;
    int ShowDriverDllWarning(int templateId) override;

private:
    HWND m_parent = nullptr;
};

// The process's export dialogs: installed once, for the application's life.
EditorExportDialogs& InstallEditorExportDialogs();
