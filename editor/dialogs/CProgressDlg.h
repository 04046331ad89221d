#pragma once
// The modeless progress window of an export (dialog 7400): the status text 7401 and the bar 7402,
// which the load and save counter drives; its Cancel button, or the window manager's close,
// cancels that counter, after which the writers write nothing more, and ends the window.
#include <memory>

#include "editor/IExportDialogs.h"
#include "modules/IProgressBar.h"
#include "platform/win32/Types.h"

class CLoadProgress;
class IProgressForm;

class CProgressDlg : public IExportProgressDialog, public IProgressBar {
public:
    static constexpr int kTemplateId = 7400;

    // The counter is the engine's current one, which the exporter hangs on it while it writes.
    CProgressDlg(CLoadProgress& counter, HWND parent);
    ~CProgressDlg() override;

    // Shows the window with the status text; false when the dialog service shows none.
    bool Create(const CString& status);
    void OnCancel();
    bool IsOpen() const { return m_form != nullptr; }

    IProgressBar* GetProgressBar() override { return this; }
    void SetRange32(int low, int high) override;
    // Moves the bar; a Cancel pressed meanwhile cancels the counter.
    void SetPos(int position) override;
    // The window pumps its own messages while the bar moves.
    HWND GetDialogWindow() override { return nullptr; }

private:
    CLoadProgress& m_counter;
    HWND m_parent;
    std::unique_ptr<IProgressForm> m_form;
    int m_low = 0;
    int m_high = 0;
};
