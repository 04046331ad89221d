/*
 * Holds the behaviour the plug-in export pages share: it registers controls in the dialog's form,
 * shows or hides them as a group, and keeps folders and export buttons in step with the check
 * boxes. The derived page supplies the records through Folder and ExportEnabled and the full
 * transfer through DoDataExchange. Handlers that change a record read the controls first and
 * refill them afterwards, because a fill rewrites the whole page and not just the changed control.
 */
#include "editor/dialogs/CExportVstPage.h"

#include <algorithm>
#include <cstdlib>

#include "components/io/system/CInstVstPluginInfo.h"
#include "editor/dialogs/ExportFolders.h"
#include "modules/CInstCustom.h"

namespace {

constexpr const char* kVariantNames[2] = {"32-bit", "64-bit"};

}  // namespace

// The table of ids is held by reference and must outlive the page.
CExportVstPage::CExportVstPage(FormDialog& dialog, const Ids& ids) : m_dialog(dialog), m_ids(ids) {}
CExportVstPage::~CExportVstPage() = default;

// Notes the id so that Show can reach the control later, and hides it at once because the pages
// share one form.
FormField& CExportVstPage::Add(FormFieldKind kind, int id, const CString& label) {
    m_fields.push_back(id);
    FormField& field = m_dialog.AddField(kind, id, label);
    field.visible = false;
    return field;
}

FormButton& CExportVstPage::AddButton(int id, const CString& label, bool staysOpen) {
    m_buttons.push_back(id);
    FormButton& button = m_dialog.AddButton(id, label, staysOpen);
    button.visible = false;
    return button;
}

void CExportVstPage::AddVariantControls() {
    for (int v = 0; v < 2; ++v) {
        Add(FormFieldKind::Heading, m_ids.headings[2 + v], CString(kVariantNames[v]) + " plug-in");
        Add(FormFieldKind::CheckBox, m_ids.exportBox[v], CString("Export the ") + kVariantNames[v] + " plug-in");
        Add(FormFieldKind::TextEntry, m_ids.folderEdit[v], "Folder");
    }
    for (int v = 0; v < 2; ++v) AddButton(m_ids.browseButton[v], CString("Folder ") + kVariantNames[v] + "...", true);
}

void CExportVstPage::AddExportButtons() {
    AddButton(m_ids.exportButton[0], "Export", false);
    AddButton(m_ids.exportButton[1], "Export (2)", false);
}

void CExportVstPage::ExchangeVariants(CDataExchange& dx) {
    for (int v = 0; v < 2; ++v) {
        m_dialog.ExchangeCheck(dx, m_ids.exportBox[v], ExportEnabled(v));
        m_dialog.ExchangeText(dx, m_ids.folderEdit[v], Folder(v));
    }
}

void CExportVstPage::Show(bool shown) {
    for (int id : m_fields)
        if (FormField* field = m_dialog.Field(id)) field->visible = shown;
    for (int id : m_buttons)
        if (FormButton* button = m_dialog.Button(id)) button->visible = shown;
}

// Judges by the controls, not the records. With the 32-bit box ticked and its folder filled, an
// empty 64-bit folder does not matter while its box is clear; tick that box too and complete turns
// false, which disables both export buttons.
void CExportVstPage::UpdateControls() {
    bool anyChecked = false;
    bool complete = true;
    for (int v = 0; v < 2; ++v) {
        const FormField* box = m_dialog.Field(m_ids.exportBox[v]);
        const bool on = box && box->checked;
        for (int id : {m_ids.folderEdit[v], m_ids.browseButton[v]})
            if (FormField* field = m_dialog.Field(id)) field->enabled = on;
            else if (FormButton* button = m_dialog.Button(id)) button->enabled = on;
        const FormField* folder = m_dialog.Field(m_ids.folderEdit[v]);
        anyChecked = anyChecked || on;
        if (on && (!folder || folder->text.IsEmpty())) complete = false;
    }
    const FormField* name = m_dialog.Field(m_ids.nameEdit);
    const bool canExport = anyChecked && complete && name && !name->text.IsEmpty();
    for (int id : m_ids.exportButton)
        if (FormButton* button = m_dialog.Button(id)) button->enabled = canExport;
}

void CExportVstPage::OnChanged(int) {
    DoDataExchange(true);
    UpdateControls();
}

void CExportVstPage::OnLeft(int id) {
    for (int v = 0; v < 2; ++v) {
        if (id != m_ids.folderEdit[v]) continue;
        // The typed folder has to reach the record before it is trimmed, and the refill then shows
        // the trimmed text that UpdateControls judges.
        DoDataExchange(true);
        RemoveTrailingBackslash(Folder(v));
        DoDataExchange(false);
        UpdateControls();
    }
}

void CExportVstPage::OnPressed(int id) {
    for (int v = 0; v < 2; ++v) {
        if (id != m_ids.browseButton[v]) continue;
        // Without this read, the refill after a chosen folder would undo any control value not yet
        // in the records.
        DoDataExchange(true);
        if (BrowseForFolder(m_dialog.GetParentWindow(), CString("Folder of the ") + kVariantNames[v] + " plug-in", Folder(v))) DoDataExchange(false);
        UpdateControls();
    }
}

// With a firstKind of 3, the second button gives 3 + 1 = 4. The pages' kinds start at 1, which
// leaves 0 free to mean no export button.
int CExportVstPage::ExportKind(int buttonId) const {
    for (int k = 0; k < 2; ++k)
        if (buttonId == m_ids.exportButton[k]) return m_ids.firstKind + k;
    return 0;
}

void CExportVstPage::ReadForExport() {
    DoDataExchange(true);
    RemoveTrailingBackslash(Folder(0));
    RemoveTrailingBackslash(Folder(1));
    DoDataExchange(false);
    DoDataExchange(true);
}

// The cast turns both a null result and a component of another class into null, so callers need
// just one check.
CInstVstPluginInfo* FindPluginInfo(CInstCustom& module) {
    return dynamic_cast<CInstVstPluginInfo*>(FindComponentByType(module, CInstVstPluginInfo::kTypeId));
}

void TakeText(CString& field, const CString& text) {
    if (!text.IsEmpty()) field = text;
}

// Parsing stops at the first character that is not part of a whole number: "2.5" gives 2. A text
// with no leading number gives 0, which still replaces the field.
void TakeVersion(std::int32_t& field, const CString& text) {
    if (!text.IsEmpty()) field = static_cast<std::int32_t>(std::atoi(text.GetString()));
}
