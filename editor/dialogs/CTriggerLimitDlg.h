#pragma once
// The trigger-limit setting (dialog 7300): the box 7301 checked means the low limit (20 re-entrances
// per link, the preference "Trigger Limit" 1000), unchecked the high one (1000 per link, the
// preference 1). OK stores the preference and, when a runtime is given, applies it there.
#include "editor/ITriggerLimitDialog.h"
#include "editor/dialogs/FormDialog.h"

class CSynthRuntime;

class CTriggerLimitDlg : public FormDialog {
public:
    static constexpr int kTemplateId = 7300;

    // The runtime may be null: then only the preference changes.
    CTriggerLimitDlg(CSynthRuntime* runtime, HWND parent);
    // IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();
    void OnOK();

    int m_lowLimit = 0;

private:
    CSynthRuntime* m_runtime;
};

// What the schematic window opens for Shift+Ctrl+Alt+T: the dialog over its engine's runtime.
class TriggerLimitDialog : public ITriggerLimitDialog {
public:
    void RunModal(CSynth& synth, CWnd* owner) override;
};
