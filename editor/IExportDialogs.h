#pragma once
// The dialogs of the export commands: the settings dialogs, the driver-library warnings, the
// overwrite question and the modeless progress dialog. editor/dialogs/ builds them and the editing
// application installs them; the plug-in shell's export commands and exporters ask them. Until
// they are installed the export commands do nothing and the exporters run without a progress
// dialog.
#include <memory>

#include "platform/mfc/CString.h"

class CInstCustom;
class CLoadProgress;
class IProgressBar;

// The export button that ended the plug-in dialog: two on the VST2 page, two on the VST3 page.
enum class PluginExportKind { Vst2 = 1, Vst2Second = 2, Vst3 = 3, Vst3Second = 4 };

struct OverwriteAnswer {
    bool overwrite = false;
    // "Do not ask again": switches the overwrite warning off.
    bool dontAskAgain = false;
};

// Open while it lives; the destructor hides and destroys it.
class IExportProgressDialog {
public:
    virtual ~IExportProgressDialog() = default;
    // The bar the progress counter drives; null for none.
    virtual IProgressBar* GetProgressBar() = 0;
};

class IExportDialogs {
public:
    virtual ~IExportDialogs() = default;
    // The module's program export settings (dialog 8700); OK stores both records in the
    // preferences.
    virtual bool RunExecutableExportDialog(CInstCustom& module) = 0;
    // The module's plug-in export settings (tabs "VST2" and "VST3"); an export button stores them
    // and tells the kind.
    virtual bool RunVstExportDialog(CInstCustom& module, PluginExportKind& kind) = 0;
    // Dialog 7200: may the file be replaced?
    virtual OverwriteAnswer AskOverwrite(const CString& path) = 0;
    // Dialog 7400 with the title text; its Cancel button cancels the progress counter.
    virtual std::unique_ptr<IExportProgressDialog> OpenProgressDialog(const CString& title, CLoadProgress& progress) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // The warning that an exported program needs a driver library installed (dialog templates
    // 7500 to 7508, one per driver); the value of its check box, > 0 when the user switched this
    // warning off.
    virtual int ShowDriverDllWarning(int templateId) = 0;
};

// Not owned; null takes them away.
void SetExportDialogs(IExportDialogs* dialogs);
IExportDialogs* GetExportDialogs();

// True when the overwrite warning is off or the user agrees; a "do not ask again" answer switches
// the warning off. False without dialogs to ask with.
bool ConfirmOverwriteFile(const CString& path);
