#pragma once
// One page of the plug-in export dialog (CExportVst): its controls live in the dialog's form and
// are shown while it is the current page. What both pages share is here: the 32-bit and 64-bit
// export boxes, folders, browse buttons, the enabling of the export buttons, the folders' trailing
// backslash and reading the controls before an export.
#include <vector>

#include "editor/dialogs/FormDialog.h"

class CInstCustom;
class CInstVstPluginInfo;

class CExportVstPage {
public:
    struct Ids {
        int headings[6];
        int exportBox[2];
        int folderEdit[2];
        int browseButton[2];
        int exportButton[2];
        int nameEdit;
        // The export kind of the first export button; the second is one more.
        int firstKind;
        const char* tabText;
    };

    CExportVstPage(FormDialog& dialog, const Ids& ids);
    virtual ~CExportVstPage();
    CExportVstPage(const CExportVstPage&) = delete;
    CExportVstPage& operator=(const CExportVstPage&) = delete;

    const char* GetTabText() const { return m_ids.tabText; }
    // Adds its controls to the form, hidden until shown.
    virtual void Build() = 0;
    // What a module without remembered settings says: its label, its pins, its first plug-in
    // information component.
    virtual void InitFromModule(CInstCustom& module) = 0;
    virtual void OnInitDialog() = 0;
    // The controls to both records (save) or the 32-bit record to the controls.
    virtual void DoDataExchange(bool save) = 0;
    void UpdateControls();
    void Show(bool shown);

    void OnChanged(int id);
    void OnLeft(int id);
    virtual void OnPressed(int id);
    // 1 to 4 for one of its export buttons, else 0.
    int ExportKind(int buttonId) const;
    // Before an export: the controls read, the folders' trailing backslash removed, the controls
    // filled and read again.
    void ReadForExport();

protected:
    FormField& Add(FormFieldKind kind, int id, const CString& label);
    FormButton& AddButton(int id, const CString& label, bool staysOpen);
    // The 32-bit and 64-bit boxes and folders, and the browse and export buttons.
    void AddVariantControls();
    void AddExportButtons();
    void ExchangeVariants(CDataExchange& dx);
    virtual CString& Folder(int variant) = 0;
    virtual bool& ExportEnabled(int variant) = 0;

    FormDialog& m_dialog;
    const Ids& m_ids;

private:
    std::vector<int> m_fields;
    std::vector<int> m_buttons;
};

// The module's first plug-in information component (type 607), or null.
CInstVstPluginInfo* FindPluginInfo(CInstCustom& module);
// A text that is not empty replaces the field; a version text replaces it as a decimal number.
void TakeText(CString& field, const CString& text);
void TakeVersion(std::int32_t& field, const CString& text);
