/*
 * Carries the VST3 settings between the form and the 32-bit and 64-bit records; the class ID is a
 * GUID in the records and text without braces in its edit. DoDataExchange works on the 32-bit
 * record and then mirrors the shared values into the 64-bit one, on a fill as well as on a read.
 * InitFromModule can prepare the records, after which OnInitDialog fills the controls and draws a
 * GUID if the 32-bit record has none. A zero GUID stands for "not set" throughout.
 */
#include "editor/dialogs/CExportVst3Tab.h"

#include "components/io/system/CInstVstPluginInfo.h"
#include "modules/CInstCustom.h"
#include "platform/StringUtils.h"
#include "platform/SystemInformation.h"

namespace {

constexpr int kTypeCombo = 9010;
constexpr int kNameEdit = 9009;
constexpr int kVendorEdit = 9012;
constexpr int kVersionEdit = 9013;
constexpr int kEmailEdit = 9018;
constexpr int kUrlEdit = 9019;
constexpr int kGuidEdit = 9020;
constexpr int kNewGuidButton = 8921;
constexpr int kWaveTablesBox = 9022;
constexpr int kEmbedDllsBox = 9023;
constexpr int kEditorResizingBox = 9024;
// The VST 3 category of an instrument.
constexpr int kInstrumentCategory = 19;

// The base page holds this table by reference, so it has to outlive the page. With 3 as the first
// kind, button 9025 stands for kind 3 and 9026 for kind 4.
constexpr CExportVstPage::Ids kIds{
    {9001, 9002, 9003, 9004, 9005, 9006}, {9007, 9008}, {9014, 9015}, {9016, 9017}, {9025, 9026}, kNameEdit, 3, "VST3"};

bool IsZero(const GUID& guid) { return guid == GUID{}; }

}  // namespace

CExportVst3Tab::CExportVst3Tab(FormDialog& dialog, CVst3ExportSettings& settings32, CVst3ExportSettings& settings64)
    : CExportVstPage(dialog, kIds), m_settings{&settings32, &settings64} {}

CString& CExportVst3Tab::Folder(int variant) { return m_settings[variant]->m_folder; }
bool& CExportVst3Tab::ExportEnabled(int variant) { return m_settings[variant]->m_exportEnabled; }

void CExportVst3Tab::Build() {
    Add(FormFieldKind::Heading, kIds.headings[0], "Plug-in");
    FormField& type = Add(FormFieldKind::ComboBox, kTypeCombo, "Category");
    // The items go in by index, so a list position equals the category index in m_kind; an
    // instrument guessed from the pins is position 19, counted from 0.
    for (int i = 0; i < kVst3SubCategoryCount; ++i) type.items.push_back(Vst3SubCategoryName(i));
    Add(FormFieldKind::TextEntry, kNameEdit, "Name");
    Add(FormFieldKind::TextEntry, kVendorEdit, "Vendor");
    Add(FormFieldKind::TextEntry, kEmailEdit, "E-mail");
    Add(FormFieldKind::TextEntry, kUrlEdit, "URL");
    Add(FormFieldKind::Heading, kIds.headings[1], "Identity");
    Add(FormFieldKind::TextEntry, kGuidEdit, "GUID");
    Add(FormFieldKind::TextEntry, kVersionEdit, "Version");
    AddVariantControls();
    Add(FormFieldKind::Heading, kIds.headings[4], "Options");
    Add(FormFieldKind::CheckBox, kEmbedDllsBox, "Embed all DLLs");
    Add(FormFieldKind::CheckBox, kEditorResizingBox, "Host editor resizing");
    Add(FormFieldKind::CheckBox, kWaveTablesBox, "Create wavetable files");
    Add(FormFieldKind::Heading, kIds.headings[5], "Export");
    AddButton(kNewGuidButton, "New GUID", true);
    AddExportButtons();
}

// The label and the instrument pins give a first guess for both records, which the information
// component then overrides. Its category is taken as it is, but its empty texts are passed over.
// Without a component the guess stands.
void CExportVst3Tab::InitFromModule(CInstCustom& module) {
    for (CVst3ExportSettings* settings : m_settings) {
        TakeText(settings->m_name, module.GetLabel());
        if (module.HasInstrumentPins()) settings->m_kind = kInstrumentCategory;
    }
    CInstVstPluginInfo* info = FindPluginInfo(module);
    if (!info) return;
    for (CVst3ExportSettings* settings : m_settings) {
        settings->m_kind = info->GetVst3CategoryIndex();
        TakeText(settings->m_name, info->GetPluginName());
        TakeText(settings->m_vendor, info->GetVendor());
        TakeVersion(settings->m_version, info->GetVersionText());
        TakeText(settings->m_folder, info->GetOutputFolder());
        TakeText(settings->m_email, info->GetEmail());
        TakeText(settings->m_webAddress, info->GetUrl());
        // A zero class ID from the component leaves the record's own in place, so OnInitDialog
        // draws a new one only when the record's is zero too.
        if (const GUID classId = info->GetVst3GuidText(); !IsZero(classId)) settings->m_classId = classId;
        settings->m_embedAllDlls = info->GetEmbedAllDlls();
        settings->m_createWaveTableFiles = info->GetCreateWavetableFiles();
        settings->m_hostEditorResizing = info->GetHostEditorResizing();
    }
}

// Both loops test for an empty text before they index it, so a text of nothing but braces ends
// empty.
CString CExportVst3Tab::GuidText(const GUID& guid) {
    CString text = ClsidToString(guid);
    while (!text.IsEmpty() && text[0] == '{') text = text.Mid(1);
    while (!text.IsEmpty() && text[text.GetLength() - 1] == '}') text = text.Left(text.GetLength() - 1);
    return text;
}

GUID CExportVst3Tab::GuidFromText(const CString& text) {
    GUID guid{};
    // The reset makes the result zero whatever a failed parse has left in the variable.
    if (!StringToClsid("{" + text + "}", guid)) guid = GUID{};
    return guid;
}

void CExportVst3Tab::DoDataExchange(bool save) {
    CDataExchange dx(save);
    CVst3ExportSettings& first = *m_settings[0];
    m_dialog.ExchangeSelection(dx, kTypeCombo, first.m_kind);
    m_dialog.ExchangeText(dx, kNameEdit, first.m_name);
    m_dialog.ExchangeText(dx, kVendorEdit, first.m_vendor);
    m_dialog.ExchangeText(dx, kEmailEdit, first.m_email);
    m_dialog.ExchangeText(dx, kUrlEdit, first.m_webAddress);
    CString guid = GuidText(first.m_classId);
    m_dialog.ExchangeText(dx, kGuidEdit, guid);
    // Only a read parses the text back. An unfinished GUID makes the record's class ID zero, but
    // OnChanged does not refill the controls, so the edit keeps what was typed.
    if (save) first.m_classId = GuidFromText(guid);
    m_dialog.ExchangeNumber(dx, kVersionEdit, first.m_version);
    m_dialog.ExchangeCheck(dx, kEmbedDllsBox, first.m_embedAllDlls);
    m_dialog.ExchangeCheck(dx, kEditorResizingBox, first.m_hostEditorResizing);
    m_dialog.ExchangeCheck(dx, kWaveTablesBox, first.m_createWaveTableFiles);
    ExchangeVariants(dx);
    CVst3ExportSettings& second = *m_settings[1];
    second.m_kind = first.m_kind;
    second.m_name = first.m_name;
    second.m_vendor = first.m_vendor;
    second.m_email = first.m_email;
    second.m_webAddress = first.m_webAddress;
    second.m_classId = first.m_classId;
    second.m_version = first.m_version;
    second.m_embedAllDlls = first.m_embedAllDlls;
    second.m_hostEditorResizing = first.m_hostEditorResizing;
    second.m_createWaveTableFiles = first.m_createWaveTableFiles;
}

void CExportVst3Tab::OnInitDialog() {
    DoDataExchange(false);
    // GenerateGuid begins by reading the controls, so they must already show the records;
    // otherwise blank edits would replace the name, vendor and the rest.
    if (IsZero(m_settings[0]->m_classId)) GenerateGuid();
    DoDataExchange(false);
    UpdateControls();
}

void CExportVst3Tab::OnPressed(int id) {
    if (id == kNewGuidButton) GenerateGuid();
    else CExportVstPage::OnPressed(id);
}

void CExportVst3Tab::GenerateGuid() {
    // Brings unsaved edits into the records before the fill below writes the records over the
    // controls.
    DoDataExchange(true);
    GUID guid{};
    // A text that does not parse gives both records the zero GUID, which OnInitDialog treats as
    // missing.
    if (!StringToClsid(NewGuidText(), guid)) guid = GUID{};
    m_settings[0]->m_classId = guid;
    m_settings[1]->m_classId = guid;
    DoDataExchange(false);
}
