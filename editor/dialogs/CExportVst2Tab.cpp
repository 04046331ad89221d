/*
 * Builds the VST2 controls and moves their values between the form and two settings records, one
 * for the 32-bit and one for the 64-bit plug-in. The 32-bit record is the master: an exchange in
 * either direction goes through it and then copies all but the folder and the export flag to the
 * other. The controls must be filled from the records before anything reads them back, or blank
 * controls would overwrite the settings; OnInitDialog keeps that order. Buttons other than "New
 * ID" are left to the base page.
 */
#include "editor/dialogs/CExportVst2Tab.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "components/io/system/CInstVstPluginInfo.h"
#include "modules/CInstCustom.h"
#include "platform/CRandom.h"

namespace {

constexpr int kTypeCombo = 8910;
constexpr int kNameEdit = 8909;
constexpr int kVendorEdit = 8912;
constexpr int kVersionEdit = 8913;
constexpr int kPluginIdEdit = 8918;
constexpr int kNewIdButton = 8919;
constexpr int kEmbedDllsBox = 8921;
constexpr int kWaveTablesBox = 8920;

// The base page keeps a reference to this table, so it needs static storage. The 1 is the export
// kind of button 8922, which makes 8923 kind 2.
constexpr CExportVstPage::Ids kIds{
    {8901, 8902, 8903, 8904, 8905, 8906}, {8907, 8908}, {8914, 8915}, {8916, 8917}, {8922, 8923}, kNameEdit, 1, "VST2"};

// Characters a plug-in ID never holds.
constexpr const char* kRefusedIdCharacters = " !\"%&<>";

}  // namespace

CExportVst2Tab::CExportVst2Tab(FormDialog& dialog, CVstExportSettings& settings32, CVstExportSettings& settings64)
    : CExportVstPage(dialog, kIds), m_settings{&settings32, &settings64} {}

CString& CExportVst2Tab::Folder(int variant) { return m_settings[variant]->m_folder; }
bool& CExportVst2Tab::ExportEnabled(int variant) { return m_settings[variant]->m_exportEnabled; }

void CExportVst2Tab::Build() {
    Add(FormFieldKind::Heading, kIds.headings[0], "Plug-in");
    // The item order is the meaning of m_kind: 0 is Fx and 1 is Instrument, as InitFromModule sets
    // it.
    Add(FormFieldKind::ComboBox, kTypeCombo, "Type").items = {"Fx", "Instrument"};
    Add(FormFieldKind::TextEntry, kNameEdit, "Name");
    Add(FormFieldKind::TextEntry, kVendorEdit, "Vendor");
    Add(FormFieldKind::Heading, kIds.headings[1], "Identity");
    Add(FormFieldKind::TextEntry, kPluginIdEdit, "Plug-in ID");
    Add(FormFieldKind::TextEntry, kVersionEdit, "Version");
    AddVariantControls();
    Add(FormFieldKind::Heading, kIds.headings[4], "Options");
    Add(FormFieldKind::CheckBox, kEmbedDllsBox, "Embed all DLLs");
    Add(FormFieldKind::CheckBox, kWaveTablesBox, "Create wavetable files");
    Add(FormFieldKind::Heading, kIds.headings[5], "Export");
    AddButton(kNewIdButton, "New ID", true);
    AddExportButtons();
}

// Fills both records from the weaker source to the stronger: first the label and the pins, then
// the information component if there is one. Empty texts leave the earlier value, so a component
// without a plug-in name keeps the label, while its kind replaces the guess from the pins.
void CExportVst2Tab::InitFromModule(CInstCustom& module) {
    for (CVstExportSettings* settings : m_settings) {
        TakeText(settings->m_name, module.GetLabel());
        if (module.HasInstrumentPins()) settings->m_kind = 1;
    }
    CInstVstPluginInfo* info = FindPluginInfo(module);
    if (!info) return;
    for (CVstExportSettings* settings : m_settings) {
        settings->m_kind = info->IsEffect() ? 0 : 1;
        TakeText(settings->m_name, info->GetPluginName());
        TakeText(settings->m_vendor, info->GetVendor());
        TakeVersion(settings->m_version, info->GetVersionText());
        TakeText(settings->m_folder, info->GetOutputFolder());
        TakeText(settings->m_uniqueId, info->GetVst2UniqueId());
        settings->m_embedAllDlls = info->GetEmbedAllDlls();
        settings->m_createWaveTableFiles = info->GetCreateWavetableFiles();
    }
}

void CExportVst2Tab::DoDataExchange(bool save) {
    CDataExchange dx(save);
    CVstExportSettings& first = *m_settings[0];
    m_dialog.ExchangeSelection(dx, kTypeCombo, first.m_kind);
    m_dialog.ExchangeText(dx, kNameEdit, first.m_name);
    m_dialog.ExchangeText(dx, kVendorEdit, first.m_vendor);
    m_dialog.ExchangeText(dx, kPluginIdEdit, first.m_uniqueId);
    m_dialog.ExchangeNumber(dx, kVersionEdit, first.m_version);
    m_dialog.ExchangeCheck(dx, kEmbedDllsBox, first.m_embedAllDlls);
    m_dialog.ExchangeCheck(dx, kWaveTablesBox, first.m_createWaveTableFiles);
    ExchangeVariants(dx);
    // Only the folder and the export box are the 64-bit record's own.
    CVstExportSettings& second = *m_settings[1];
    second.m_kind = first.m_kind;
    second.m_name = first.m_name;
    second.m_vendor = first.m_vendor;
    second.m_uniqueId = first.m_uniqueId;
    second.m_version = first.m_version;
    second.m_embedAllDlls = first.m_embedAllDlls;
    second.m_createWaveTableFiles = first.m_createWaveTableFiles;
}

void CExportVst2Tab::OnInitDialog() {
    DoDataExchange(false);
    // Generating reads all controls back first, so the fill above has to come before it.
    if (m_settings[0]->m_uniqueId.IsEmpty()) GeneratePluginId();
    DoDataExchange(false);
    UpdateControls();
}

void CExportVst2Tab::OnPressed(int id) {
    if (id == kNewIdButton) GeneratePluginId();
    else CExportVstPage::OnPressed(id);
}

CString CExportVst2Tab::PluginIdForTime(const SYSTEMTIME& time) {
    // At 12 min 34 s 567 ms the seed is 1200000 + 34000 + 567 = 1234567. The hour takes no part,
    // so the same moment of another hour gives the same ID.
    std::uint32_t state = std::uint32_t(time.wMinute) * 100000u + std::uint32_t(time.wSecond) * 1000u + time.wMilliseconds;
    char id[5] = "1234";
    for (char& c : std::span(id, 4)) {
        do {
            // The remainder is 0 to 92, so the characters run from 32 to 124. A remainder of 5
            // gives 37, the percent sign, and is drawn again.
            c = static_cast<char>(CRandom::Next(state) % 93 + 32);
        } while (std::strchr(kRefusedIdCharacters, c));
    }
    return id;
}

void CExportVst2Tab::GeneratePluginId() {
    // Saves what the user has typed, since the fill at the end rewrites the controls from the
    // records.
    DoDataExchange(true);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    m_settings[0]->m_uniqueId = PluginIdForTime(now);
    m_settings[1]->m_uniqueId = m_settings[0]->m_uniqueId;
    DoDataExchange(false);
}
