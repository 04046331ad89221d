/*
 * Edits two export records, one for each program, through a single form. The constructor fills the
 * records and builds the fields; DoModal then shows the values, runs the form and stores the
 * result on OK. DoDataExchange carries values between fields and records, and the event handlers
 * call it to read the fields before they change a record, so typed text is not lost.
 * UpdateControls judges the fields, not the records, so it runs after they are up to date.
 */
#include "editor/dialogs/CExportExecutableDlg.h"

#include <vector>

#include "components/io/system/CInstVstPluginInfo.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/ExportSettingsStore.h"
#include "editor/dialogs/ExportFolders.h"
#include "modules/CInstCustom.h"
#include "modules/ModuleIcon.h"
#include "platform/FileUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr int kNameEdit = 8719;
constexpr int kHeadings[] = {8701, 8702, 8703, 8704, 8705, 8706};

struct VariantControls {
    int exportBox, folderEdit, iconStatic, browseButton, iconButton, defaultIconButton;
    const char* name;
};

// The row order is fixed: the same index picks the record in m_settings.
constexpr VariantControls kVariants[2] = {
    {8707, 8715, 8709, 8717, 8711, 8713, "32-bit"},
    {8708, 8716, 8710, 8718, 8712, 8714, "64-bit"},
};

// The options, edited once for both programs, under the headings 8704 to 8706 by group.
struct OptionBox {
    int group;
    int id;
    // A pointer to member lets one loop exchange and copy all the options, so the form code needs
    // no line per option.
    bool CExeExportSettings::*member;
    const char* label;
};

constexpr const char* kOptionGroups[] = {"When it starts", "Its window", "The export"};
constexpr OptionBox kOptions[] = {
    {0, 8723, &CExeExportSettings::m_launchOnCompletion, "Launch the program after the export"},
    {0, 8720, &CExeExportSettings::m_fullScreen, "Start full screen"},
    {0, 8728, &CExeExportSettings::m_startDefaultAudio, "Start the default audio on launch"},
    {0, 8729, &CExeExportSettings::m_loadingScreen, "Show a loading screen"},
    {1, 8726, &CExeExportSettings::m_devicesMenu, "Show the MIDI and audio devices menu"},
    {1, 8722, &CExeExportSettings::m_rightClickMenu, "Show the right-click menu"},
    {1, 8721, &CExeExportSettings::m_escQuits, "Allow the Escape key to quit"},
    {2, 8724, &CExeExportSettings::m_compressExecutable, "Apply UPX compression"},
    {2, 8725, &CExeExportSettings::m_embedAllDlls, "Embed all DLLs"},
    {2, 8727, &CExeExportSettings::m_createWaveTableFiles, "Create wavetable files"},
};

constexpr const char* kIconTitle = "Select an icon for your application";
constexpr const char* kIconFilter = "Icon Files (*.ico)|*.ico||";
constexpr const char* kIconExtension = ".ico";
constexpr const char* kIconFileName = "myicon.ico";

bool EndsWithNoCase(const CString& text, const char* suffix) {
    const CString tail(suffix);
    // The length test rules out texts shorter than the suffix; "LEAD.ICO" passes for ".ico".
    return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()).CompareNoCase(tail) == 0;
}

}  // namespace

CExportExecutableDlg::CExportExecutableDlg(CInstCustom& module, HWND parent)
    : FormDialog("Create Standalone", parent), m_module(module) {
    InitFromModule();
    BuildForm();
}

void CExportExecutableDlg::InitFromModule() {
    const CPreferences& preferences = GetPreferences();
    // The preferences are the base; the sources below replace them wholly or in part.
    m_settings[0] = preferences.m_exe32;
    m_settings[1] = preferences.m_exe64;
    if (CSynth* synth = m_module.GetSynth())
        if (const ExportSettingsStore::ExeExportSettingsPair* kept = synth->ExportSettings().FindExeExportSettings(&m_module)) {
            // A remembered pair wins outright: the early return keeps the module's label and
            // plugin info from overwriting it.
            m_settings[0] = kept->first;
            m_settings[1] = kept->second;
            return;
        }
    for (CExeExportSettings& settings : m_settings)
        if (!m_module.GetLabel().IsEmpty()) settings.m_name = m_module.GetLabel();
    // Read after the label so that its name wins: label "Bass" and plugin name "Deep Bass" put
    // "Deep Bass" in both records. An empty name or folder leaves the earlier value standing.
    auto* info = dynamic_cast<CInstVstPluginInfo*>(FindComponentByType(m_module, CInstVstPluginInfo::kTypeId));
    if (!info) return;
    const CString name = info->GetPluginName();
    const CString folder = info->GetOutputFolder();
    for (CExeExportSettings& settings : m_settings) {
        if (!name.IsEmpty()) settings.m_name = name;
        if (!folder.IsEmpty()) settings.m_folder = folder;
    }
}

void CExportExecutableDlg::BuildForm() {
    AddField(FormFieldKind::Heading, kHeadings[0], "Program");
    AddField(FormFieldKind::TextEntry, kNameEdit, "Name");
    for (int v = 0; v < 2; ++v) {
        const VariantControls& c = kVariants[v];
        // Heading 0 is taken by the shared part, so the variants use 1 and 2 (8702 and 8703) and
        // the option groups 3 to 5 (8704 to 8706).
        AddField(FormFieldKind::Heading, kHeadings[1 + v], CString(c.name) + " program");
        AddField(FormFieldKind::CheckBox, c.exportBox, CString("Export the ") + c.name + " program");
        AddField(FormFieldKind::TextEntry, c.folderEdit, "Folder");
        AddField(FormFieldKind::StaticText, c.iconStatic, CString());
    }
    for (int group = 0; group < 3; ++group) {
        AddField(FormFieldKind::Heading, kHeadings[3 + group], kOptionGroups[group]);
        for (const OptionBox& box : kOptions)
            if (box.group == group) AddField(FormFieldKind::CheckBox, box.id, box.label);
    }
    for (const VariantControls& c : kVariants) {
        AddButton(c.browseButton, CString("Folder ") + c.name + "...", true);
        AddButton(c.iconButton, CString("Icon ") + c.name + "...", true);
        AddButton(c.defaultIconButton, CString("Default icon ") + c.name, true);
    }
    AddButton(IDOK, "OK");
    AddButton(IDCANCEL, "Cancel");
}

// With save true the fields go into the records, with false the records into the fields. All
// fields move at once, so writing back without reading first would discard what was typed.
void CExportExecutableDlg::DoDataExchange(bool save) {
    CDataExchange dx(save);
    CExeExportSettings& first = m_settings[0];
    ExchangeText(dx, kNameEdit, first.m_name);
    for (const OptionBox& box : kOptions) ExchangeCheck(dx, box.id, first.*box.member);
    for (int v = 0; v < 2; ++v) {
        ExchangeCheck(dx, kVariants[v].exportBox, m_settings[v].m_exportEnabled);
        ExchangeText(dx, kVariants[v].folderEdit, m_settings[v].m_folder);
        // The icon travels one way, from record to form, and its path is never read back from the
        // field.
        if (FormField* icon = Field(kVariants[v].iconStatic); icon && !save) {
            icon->text = m_settings[v].m_iconPath;
            icon->label = "Icon: " + m_settings[v].m_iconPath;
        }
    }
    // The name and the options are edited once, for both programs.
    CExeExportSettings& second = m_settings[1];
    // This runs in both directions, so merely opening the form evens out the records: if they held
    // the names "A" and "B", both hold "A" once OnInitDialog is done.
    second.m_name = first.m_name;
    for (const OptionBox& box : kOptions) second.*box.member = first.*box.member;
}

void CExportExecutableDlg::OnInitDialog() {
    // The icons come first because this call can replace a stored path; the exchange then shows
    // the corrected one.
    for (int v = 0; v < 2; ++v) SetExportIcon(v, m_settings[v].m_iconPath);
    DoDataExchange(false);
    UpdateControls();
}

void CExportExecutableDlg::SetExportIcon(int variant, const CString& path) {
    CExeExportSettings& settings = m_settings[variant];
    settings.m_iconPath = path.IsEmpty() ? GetDefaultIconPath() : path;
    // The record is settled before the field is written, so the form names the icon actually kept
    // and not the rejected path.
    if (!HasIconImages(settings.m_iconPath)) settings.m_iconPath = GetDefaultIconPath();
    if (FormField* icon = Field(kVariants[variant].iconStatic)) {
        icon->text = settings.m_iconPath;
        icon->label = "Icon: " + settings.m_iconPath;
    }
}

void CExportExecutableDlg::UpdateControls() {
    bool anyChecked = false;
    bool complete = true;
    for (int v = 0; v < 2; ++v) {
        const VariantControls& c = kVariants[v];
        const FormField* box = Field(c.exportBox);
        const bool on = box && box->checked;
        for (int id : {c.folderEdit, c.browseButton, c.iconButton, c.defaultIconButton}) EnableControl(id, on);
        const FormField* folder = Field(c.folderEdit);
        anyChecked = anyChecked || on;
        // Only a ticked variant needs a folder: 32-bit ticked with a folder and 64-bit unticked
        // without one still allows OK, but ticking 64-bit too blocks it until that folder is
        // filled.
        if (on && (!folder || folder->text.IsEmpty())) complete = false;
    }
    const FormField* name = Field(kNameEdit);
    // With both boxes clear, complete stays true, so anyChecked is what blocks OK then.
    EnableControl(IDOK, anyChecked && complete && name && !name->text.IsEmpty());
}

void CExportExecutableDlg::OnChanged(int) {
    DoDataExchange(true);
    UpdateControls();
}

void CExportExecutableDlg::OnLeft(int id) {
    for (int v = 0; v < 2; ++v) {
        if (id != kVariants[v].folderEdit) continue;
        // The trim works on the record, so the typed text is read in first and the trimmed text
        // written back after.
        DoDataExchange(true);
        RemoveTrailingBackslash(m_settings[v].m_folder);
        DoDataExchange(false);
        UpdateControls();
    }
}

void CExportExecutableDlg::ChooseIcon(int variant) {
    std::vector<CString> paths;
    // Cancelling returns before anything changes, so the current icon stays.
    if (!GetDialogService().OpenFile(m_parent, kIconTitle, kIconFilter, kIconFileName, false, paths) || paths.empty()) return;
    // A typed "lead" becomes "lead.ico", while "lead.png" already has a dot and stays as it is.
    CString path = paths[0];
    // The open dialog's default extension: a name typed without it gets it.
    if (!EndsWithNoCase(path, kIconExtension) && GetFileNamePart(path).Find('.') < 0) path += kIconExtension;
    // A path without a file is ignored and keeps the current icon; a file that exists but holds no
    // icon leads to the default instead.
    if (FileExists(path)) SetExportIcon(variant, path);
}

void CExportExecutableDlg::OnPressed(int id) {
    // Keeps typed text, since the browse branch rewrites the whole form from the records.
    DoDataExchange(true);
    for (int v = 0; v < 2; ++v) {
        const VariantControls& c = kVariants[v];
        if (id == c.browseButton && BrowseForFolder(m_parent, "Folder of the " + CString(c.name) + " program", m_settings[v].m_folder))
            DoDataExchange(false);
        if (id == c.iconButton) ChooseIcon(v);
        // The empty path is the request for the default icon.
        if (id == c.defaultIconButton) SetExportIcon(v, CString());
    }
    UpdateControls();
}

void CExportExecutableDlg::OnOK() {
    DoDataExchange(true);
    // Both folders are trimmed here as well, so the stored paths do not depend on OnLeft having
    // run.
    RemoveTrailingBackslash(m_settings[0].m_folder);
    RemoveTrailingBackslash(m_settings[1].m_folder);
    DoDataExchange(false);
    DoDataExchange(true);
    // The module's own record needs an engine, but the preferences are written regardless and
    // become the starting values for a module without a record.
    if (CSynth* synth = m_module.GetSynth()) synth->ExportSettings().StoreExeExportSettings(&m_module, {m_settings[0], m_settings[1]});
    CPreferences& preferences = GetPreferences();
    preferences.m_exe32 = m_settings[0];
    preferences.m_exe64 = m_settings[1];
}

bool CExportExecutableDlg::DoModal() {
    OnInitDialog();
    if (RunForm() != IDOK) return false;
    OnOK();
    return true;
}
