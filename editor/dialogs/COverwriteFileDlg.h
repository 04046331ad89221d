#pragma once
// The question before an export replaces a file (dialog 7200): the path (with slashes) in the
// section header 7201 and the box 7202 "do not ask again", read only when the dialog ends with OK.
#include "editor/dialogs/FormDialog.h"

class COverwriteFileDlg : public FormDialog {
public:
    static constexpr int kTemplateId = 7200;

    COverwriteFileDlg(const CString& path, HWND parent);
    // IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();

    int m_dontAskAgain = 0;

private:
    CString m_path;
};
