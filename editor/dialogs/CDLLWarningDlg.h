#pragma once
// The warning that an exported schematic needs a driver library installed (dialogs 7500 to 7508,
// one per driver bit of core/DriverDllMask.h): the driver's text, a link to where the library
// comes from, and the box 7509 "do not show this warning again", read only when it ends with OK.
#include "editor/dialogs/CStaticLink.h"
#include "editor/dialogs/FormDialog.h"

class CDLLWarningDlg : public FormDialog {
public:
    static constexpr int kFirstTemplateId = 7500;
    static constexpr int kLastTemplateId = 7508;

    CDLLWarningDlg(int templateId, HWND parent);
    // IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();
    CStaticLink& GetLink() { return m_link; }

    int m_dontShowAgain = 0;

protected:
    void OnChanged(int id) override;

private:
    int m_templateId;
    CStaticLink m_link;
};
