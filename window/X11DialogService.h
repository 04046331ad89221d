#pragma once
// The dialog service of the plug-in in a host: every box, prompt, colour chooser and form is a
// modal top-level window of ours (DrawnDialog) owned by the caller's window; the progress form is
// modeless, but holds the input while it is open (input to other windows of ours is dropped). File and folder choosers run zenity, else kdialog, when one is on PATH, and otherwise
// our own drawn chooser. No GUI toolkit is loaded into the host.
#include <vector>

#include "platform/win32/MessageSink.h"
#include "window/IDialogService.h"

class X11DialogService : public IDialogService {
public:
    // The chooser programs tried in order; by default "zenity", then "kdialog".
    void SetChooserPrograms(std::vector<std::string> programs) { m_programs = std::move(programs); }

    int MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) override;
    bool PromptText(HWND owner, const CString& title, const CString& prompt, CString& text) override;
    bool ChooseColour(HWND owner, Gdiplus::ARGB& colour) override;
    bool OpenFile(HWND owner, const CString& title, const CString& filter, const CString& initialPath, bool multiple,
                  std::vector<CString>& paths) override;
    bool SaveFile(HWND owner, const CString& title, const CString& filter, const CString& defaultExtension, CString& path) override;
    bool ChooseFolder(HWND owner, const CString& title, CString& folder) override;
    int RunForm(HWND owner, DialogForm& form) override;
    std::unique_ptr<IProgressForm> OpenProgress(HWND owner, const CString& title, const CString& text) override;

private:
    std::vector<CString> Choose(HWND owner, const struct ChooserRequest& request, const CString& defaultExtension);

    std::vector<std::string> m_programs{"zenity", "kdialog"};
};

X11DialogService& GetX11DialogService();

// The process's message sink while our windows run on X11: a box asked for on a thread that has
// a window of ours shows as our own box; everything else goes to the sink installed before.
class DialogMessageSink : public IMessageSink {
public:
    explicit DialogMessageSink(IMessageSink* previous) : m_previous(previous) {}
    int OnMessageBox(const CString& text, const CString& caption, UINT type) override;
    void OnDebugOutput(const CString& text) override;

private:
    IMessageSink* m_previous;
};

// Installs the X11 dialog service and the message sink above once; later calls do nothing.
void InstallX11Dialogs();
