#pragma once
// The settings of "Create Standalone" (dialog 8700): the program's name, each variant's folder,
// icon and export box, and ten options of the exported program. It starts from the preferences,
// the settings the engine remembers for the module, or what the module says of itself; OK stores
// both records for the module and in the preferences; Cancel stores nothing.
#include "core/CExeExportSettings.h"
#include "editor/dialogs/FormDialog.h"

class CInstCustom;

class CExportExecutableDlg : public FormDialog {
public:
    static constexpr int kTemplateId = 8700;

    CExportExecutableDlg(CInstCustom& module, HWND parent);

    // The modal run; true when it ended with OK.
    bool DoModal();

    // The steps of the run, which tests also take one by one.
    void OnInitDialog();
    void UpdateControls();
    // 0 the 32-bit, 1 the 64-bit program: the path, or the default icon when it is empty or the
    // file holds no icon.
    void SetExportIcon(int variant, const CString& path);
    void OnOK();

    const CExeExportSettings& GetSettings(int variant) const { return m_settings[variant]; }

protected:
    void OnChanged(int id) override;
    void OnLeft(int id) override;
    void OnPressed(int id) override;

private:
    void InitFromModule();
    void BuildForm();
    void DoDataExchange(bool save);
    void ChooseIcon(int variant);

    CInstCustom& m_module;
    CExeExportSettings m_settings[2];
};
