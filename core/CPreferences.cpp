/*
 * Keeps the program's settings in one object that is filled from the registry and written back to
 * it. Tables drive the work: a row ties a registry value name to a member pointer, and std::visit
 * picks the read or write that fits the member's type. The constructor sets defaults and then
 * calls Load, which offers the current value of a member as the fallback for its read, so the
 * defaults have to be in place first. Export settings are held twice, as a 32-bit and a 64-bit
 * record that share most of their stored values. In exported run mode Load and Save do nothing.
 */
#include "core/CPreferences.h"

#include <array>
#include <variant>

#include "asm/AssemblerPreferences.h"
#include "core/CRegistryKey.h"
#include "core/ProcessGlobals.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/registry/RegistryBatch.h"

namespace {

constexpr const char* kPreferencesKey = "Software\\Tallowbrook\\Quillmere";
constexpr const char* kWindowPositionValue = "Window Position";


// Registry forms: bool and int32 as 4 bytes (a bool is on only when the number is exactly 1), a
// byte as the low byte of 4, float as an 8-byte double, texts as REG_SZ, a GUID as its braced text.
// Every read passes the current value as its default, so a missing value changes nothing.
void ReadField(CRegistryKey& key, const char* name, bool& field) { field = key.ReadUInt(name, field ? 1 : 0) == 1; }
void ReadField(CRegistryKey& key, const char* name, std::int32_t& field) { field = key.ReadInt(name, field); }
// Only the low eight bits count, so a stored 257 reads as 1.
void ReadField(CRegistryKey& key, const char* name, std::uint8_t& field) {
    field = static_cast<std::uint8_t>(key.ReadInt(name, field) & 0xFF);
}
// Every float fits a double exactly, so a value written by WriteField comes back unchanged after
// the cast.
void ReadField(CRegistryKey& key, const char* name, float& field) {
    field = static_cast<float>(key.ReadDouble(name, field));
}
void ReadField(CRegistryKey& key, const char* name, CString& field) { field = key.ReadString(name, field); }
void ReadField(CRegistryKey& key, const char* name, GUID& field) {
    StringToClsid(key.ReadString(name, ClsidToString(field)), field);
}

void WriteField(CRegistryKey& key, const char* name, bool field) { key.WriteInt(name, field ? 1 : 0); }
void WriteField(CRegistryKey& key, const char* name, std::int32_t field) { key.WriteInt(name, field); }
void WriteField(CRegistryKey& key, const char* name, std::uint8_t field) { key.WriteInt(name, field); }
void WriteField(CRegistryKey& key, const char* name, float field) { key.WriteDouble(name, field); }
void WriteField(CRegistryKey& key, const char* name, const CString& field) { key.WriteString(name, field); }
void WriteField(CRegistryKey& key, const char* name, const GUID& field) { key.WriteString(name, ClsidToString(field)); }

// The member pointer's type decides how a setting is stored. A new kind of member needs an
// alternative here and a ReadField and WriteField overload, as the visits below must compile for
// every alternative.
template <class Owner>
using FieldMember = std::variant<bool Owner::*, std::int32_t Owner::*, std::uint8_t Owner::*, float Owner::*,
                                 CString Owner::*, GUID Owner::*>;

using P = CPreferences;

// Load and WriteValues handle the First rows before the export records and the Remaining rows
// after them. Each group depends on its own opening of the key.
enum class Group { First, Remaining };
// Says what SaveSettings does with a row. Loading ignores the rule, so a value that was not saved
// is still looked up and falls back to the current one.
enum class SaveRule { Always, OnlyWhenNotEmpty, OnWhileTagBarSuspended };

// Describes one stored setting. Defaults for bool, integer, byte and float members share the
// double, which holds any 32-bit integer exactly; ApplyDefault casts it to the member's type.
struct PreferenceSetting {
    Group group;
    const char* name;
    FieldMember<P> member;
    double number;                  // default of bool, number and float settings
    const char* text = nullptr;     // default of text settings
    SaveRule rule = SaveRule::Always;
};

constexpr Group F = Group::First;
constexpr Group R = Group::Remaining;

// The names are the keys under which values are stored, so changing one makes existing
// installations fall back to the default for that setting. A text row must give its text, even if
// empty, because ApplyDefault assigns that pointer and not the number. The order of rows matters
// only within a group, where it is the order of reading and writing.
const PreferenceSetting kSettings[] = {
    {R, "Recovery Count", &P::m_recoveryCount, 0},
    {F, "Show Toolbox", &P::m_showToolbox, 1},
    {F, "Toolbox Size", &P::m_toolboxSize, 400},
    {F, "Show Navigator", &P::m_showNavigator, 1},
    {F, "Navigator Size", &P::m_navigatorSize, 200},
    {R, "Right-click Out of Module", &P::m_rightClickOutOfModule, 0},
    {R, "Enable Auto Recovery", &P::m_enableAutoRecovery, 0},
    {R, "Recovery Save Frequency", &P::m_recoverySaveFrequency, 30},
    {R, "Enable Auto Link", &P::m_enableAutoLink, 1},
    {R, "Auto Complete", &P::m_autoComplete, 1},
    {R, "Complete Delay", &P::m_completeDelay, 350},
    {R, "Default Zoom", &P::m_defaultZoom, 8.0},
    {R, "Auto Link Proximity", &P::m_autoLinkProximity, 8},
    {R, "Link Curvature", &P::m_linkCurvature, 0.5},
    {R, "Navigator Updates", &P::m_navigatorUpdates, 2},
    {R, "Show Experimental Components", &P::m_showExperimentalComponents, 0},
    {R, "Show Measurements in Pixels", &P::m_showMeasurementsInPixels, 1},
    {R, "Pgup Out of Module", &P::m_pgupOutOfModule, 0},
    {F, "Startup Option", &P::m_startupOption, 0},
    {R, "MRU List Size", &P::m_mruListSize, 8},
    {R, "Compile as you type", &P::m_compileAsYouType, 0},
    {R, "Animate modules", &P::m_animateModules, 1},
    {R, "Module animation speed", &P::m_moduleAnimationSpeed, 3},
    {R, "Auto close properties", &P::m_autoCloseProperties, 1},
    {R, "Links on top", &P::m_linksOnTop, 0},
    {R, "File Compression", &P::m_fileCompression, 1},
    {R, "Show Module Statistics", &P::m_showModuleStatistics, 0},
    {R, "Enable Snapshots", &P::m_enableSnapshots, 0},
    {F, "Show Tag Bar", &P::m_showTagBar, 1, nullptr, SaveRule::OnWhileTagBarSuspended},
    {R, "Check for updates", &P::m_checkForUpdates, 1},
    {R, "Last update checked", &P::m_lastUpdateChecked, 0},
    {R, "Log actions for debugging", &P::m_logActionsForDebugging, 0},
    {R, "Last max code size", &P::m_lastMaxCodeSize, 500000},
    {R, "Warn Overwrites", &P::m_warnOverwrites, 1},
    {R, "Output Device", &P::m_outputDevice, 0},
    {R, "PC Kekbd MIDI Channel", &P::m_pcKeyboardMidiChannel, 1},
    {R, "Display exact floats", &P::m_displayExactFloats, 0},
    {F, "Trigger Limit", &P::m_triggerLimit, 1000},
    {F, "Toolbox Scale", &P::m_toolboxScale, 4.75},
    {R, "Recent Toolbox Items Size", &P::m_recentToolboxItemsSize, 20},
    {R, "Save Positions as Bytes for conversion to V1", &P::m_savePositionsAsBytes, 0},
    {R, "Filter Types", &P::m_filterTypes, 0, "1111111111111110100100100100100000"},
    {F, "Show Filter Pane", &P::m_showFilterPane, 1},

    {R, "ADV Ruby Interpreter On", &P::m_rubyInterpreterOn, 1},
    {R, "ADV Allow Start Audio", &P::m_allowStartAudio, 1},
    {R, "ADV Force On All Ruby Components", &P::m_forceOnAllRubyComponents, 0},
    {R, "ADV Force Off All Ruby Components", &P::m_forceOffAllRubyComponents, 0},
    {R, "Allow Save IO When Ruby Component Is Off", &P::m_allowSaveIoWhenRubyOff, 1},
    {R, "Toolbox Scroll Braking", &P::m_toolboxScrollBraking, 0.7},
    {R, "Toolbox Scroll Sensitivity", &P::m_toolboxScrollSensitivity, 1.0},
    {R, "Toolbox Dynamic Scrolling", &P::m_toolboxDynamicScrolling, 1},
    {R, "Toolbox Auto Cancel Filters", &P::m_toolboxAutoCancelFilters, 0},
    {R, "Focus Mode from File", &P::m_focusModeFromFile, 0},
    {R, "Ruby timeout", &P::m_rubyTimeout, 8000},
    {R, "Brixel", &P::m_brixel, 0, "", SaveRule::OnlyWhenNotEmpty},
    {R, "Last Schematic Folder", &P::m_lastSchematicFolder, 0, ""},
    {R, "Last Snippet Folder", &P::m_lastSnippetFolder, 0, ""},
    {R, "Statusbar Resource Display", &P::m_statusbarResourceDisplay, 0},
    {R, "Hide DLL Warning", &P::m_hideDllWarning, 0},
    {R, "Exported VST3 last", &P::m_exportedVst3Last, 0},
};

// One field of an export record: its value in the 32-bit record and, when the 64-bit record has one
// of its own, there; a field without a 64-bit value is mirrored from the 32-bit record after a load.
template <class Record>
struct ExportField {
    const char* name32;
    const char* name64;
    FieldMember<Record> member;
};

using Exe = CExeExportSettings;
using Vst = CVstExportSettings;
using Vst3 = CVst3ExportSettings;

// Icon path, folder and export switch have a 64-bit value of their own. The other rows have a null
// second name and are shared, so a change made only in the 64-bit record is not saved and is
// overwritten by the next load.
const ExportField<Exe> kExeFields[] = {
    {"Last Exe Name", nullptr, &Exe::m_name},
    {"Icon Path", "Icon Path (64)", &Exe::m_iconPath},
    {"Exe Folder", "Exe Folder (64)", &Exe::m_folder},
    {"Export Exe", "Export Exe (64)", &Exe::m_exportEnabled},
    {"Launch Exe on Completion", nullptr, &Exe::m_launchOnCompletion},
    {"Start exe full screen", nullptr, &Exe::m_fullScreen},
    {"Show MIDI and Audio devices menu", nullptr, &Exe::m_devicesMenu},
    {"Show the right click menu", nullptr, &Exe::m_rightClickMenu},
    {"Start the default audio on launch", nullptr, &Exe::m_startDefaultAudio},
    {"Allow ESC key to quit exported exe", nullptr, &Exe::m_escQuits},
    {"Show Exe loading screen", nullptr, &Exe::m_loadingScreen},
    {"Apply UPX Compression to Exes", nullptr, &Exe::m_compressExecutable},
    {"EXE Embed all Dlls", nullptr, &Exe::m_embedAllDlls},
    {"EXE Create wavetable dat files", nullptr, &Exe::m_createWaveTableFiles},
};

// Only the folder and the export switch differ between the two records, as the plug-ins go to
// different places; kind, names, ID and version are shared.
const ExportField<Vst> kVstFields[] = {
    {"VST Export Type", nullptr, &Vst::m_kind},
    {"Last Plugin Name", nullptr, &Vst::m_name},
    {"Last Vendor Name", nullptr, &Vst::m_vendor},
    {"Plugins Folder", "Plugins Folder (64)", &Vst::m_folder},
    {"Last Plugins ID", nullptr, &Vst::m_uniqueId},
    {"Last Plugin Version", nullptr, &Vst::m_version},
    {"Export VST", "Export VST (64)", &Vst::m_exportEnabled},
    {"VST Embed all Dlls", nullptr, &Vst::m_embedAllDlls},
    {"VST Create wavetable dat files", nullptr, &Vst::m_createWaveTableFiles},
};

// Split in the same way as the table above: folder and export switch are stored per record, while
// the rest, including the class ID, is common to both.
const ExportField<Vst3> kVst3Fields[] = {
    {"VST3 Export Type", nullptr, &Vst3::m_kind},
    {"Last VST3 Plugin Name", nullptr, &Vst3::m_name},
    {"Last VST3 Vendor Name", nullptr, &Vst3::m_vendor},
    {"Last VST3 Email", nullptr, &Vst3::m_email},
    {"Last VST3 URL", nullptr, &Vst3::m_webAddress},
    {"VST3 Plugins Folder", "VST3 Plugins Folder (64)", &Vst3::m_folder},
    {"Last VST3 GUID", nullptr, &Vst3::m_classId},
    {"Last VST3 Plugin Version", nullptr, &Vst3::m_version},
    {"Export VST3", "Export VST3 (64)", &Vst3::m_exportEnabled},
    {"VST3 Embed all Dlls", nullptr, &Vst3::m_embedAllDlls},
    {"VST3 Host editor resizing", nullptr, &Vst3::m_hostEditorResizing},
    {"VST3 Create wavetable dat files", nullptr, &Vst3::m_createWaveTableFiles},
};

template <class Owner>
void ReadMember(CRegistryKey& key, const char* name, Owner& owner, const FieldMember<Owner>& member) {
    // The lambda is compiled once for each member type, and overload resolution then selects the
    // ReadField for it. A type without an exact overload could slip into another one through a
    // conversion.
    std::visit([&](auto field) { ReadField(key, name, owner.*field); }, member);
}

template <class Owner>
void WriteMember(CRegistryKey& key, const char* name, const Owner& owner, const FieldMember<Owner>& member) {
    std::visit([&](auto field) { WriteField(key, name, owner.*field); }, member);
}

// The row count N is deduced from the array, so rows can be added to a table without touching the
// code. Fields without a 64-bit name are left alone in record64 until MirrorExportRecords runs.
template <class Record, std::size_t N>
void LoadExportRecords(CRegistryKey& key, const ExportField<Record> (&fields)[N], Record& record32, Record& record64) {
    for (const ExportField<Record>& f : fields) {
        ReadMember(key, f.name32, record32, f.member);
        if (f.name64) ReadMember(key, f.name64, record64, f.member);
    }
}

// Has to run after LoadExportRecords, or the 64-bit record would receive the 32-bit defaults in
// place of the stored values. Fields with a 64-bit name are skipped, so their separately loaded
// values survive.
template <class Record, std::size_t N>
void MirrorExportRecords(const ExportField<Record> (&fields)[N], const Record& record32, Record& record64) {
    for (const ExportField<Record>& f : fields)
        if (!f.name64) std::visit([&](auto field) { record64.*field = record32.*field; }, f.member);
}

template <class Record, std::size_t N>
void SaveExportRecords(CRegistryKey& key, const ExportField<Record> (&fields)[N], const Record& record32,
                       const Record& record64) {
    for (const ExportField<Record>& f : fields) {
        // A shared field is written from the 32-bit record alone, which makes that record the one
        // that counts when the two disagree.
        WriteMember(key, f.name32, record32, f.member);
        if (f.name64) WriteMember(key, f.name64, record64, f.member);
    }
}

void ApplyDefault(CPreferences& prefs, const PreferenceSetting& s) {
    std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(prefs.*field)>;
            // The branches are chosen at compile time because a single assignment would not
            // compile for all types: a double cannot be cast to a GUID. No row has a GUID member,
            // but the variant allows one, so the visit still needs that branch.
            if constexpr (std::is_same_v<T, CString>)
                prefs.*field = s.text;
            else if constexpr (std::is_same_v<T, bool>)
                prefs.*field = s.number != 0;
            else if constexpr (std::is_same_v<T, GUID>)
                prefs.*field = GUID{};
            else
                prefs.*field = static_cast<T>(s.number);
        },
        s.member);
}

void LoadSettings(CRegistryKey& key, CPreferences& prefs, Group group) {
    for (const PreferenceSetting& s : kSettings)
        if (s.group == group) ReadMember(key, s.name, prefs, s.member);
}

void SaveSettings(CRegistryKey& key, const CPreferences& prefs, Group group) {
    for (const PreferenceSetting& s : kSettings) {
        if (s.group != group) continue;
        switch (s.rule) {
        case SaveRule::Always: WriteMember(key, s.name, prefs, s.member); break;
        case SaveRule::OnlyWhenNotEmpty:
            // An empty text is not written, so a value stored earlier stays in the registry and
            // returns at the next load. std::get throws if the member has another type, so this
            // rule is for text rows only.
            if (!(prefs.*std::get<CString P::*>(s.member)).IsEmpty()) WriteMember(key, s.name, prefs, s.member);
            break;
        case SaveRule::OnWhileTagBarSuspended:
            // With the tag bar suspended, 1 is written even if the member is false, so the bar is
            // on again after the next load. The member itself is not changed. This rule needs a
            // bool row, for the same std::get reason.
            WriteField(key, s.name, prefs.*std::get<bool P::*>(s.member) || prefs.m_tagBarSuspended);
            break;
        }
    }
}

void WriteValues(const CPreferences& prefs) {
    CRegistryKey key;
    if (key.Open(kPreferencesKey, true, false)) SaveSettings(key, prefs, Group::First);
    if (!key.Open(kPreferencesKey, true, false)) return;
    SaveExportRecords(key, kExeFields, prefs.m_exe32, prefs.m_exe64);
    SaveExportRecords(key, kVstFields, prefs.m_vst32, prefs.m_vst64);
    SaveExportRecords(key, kVst3Fields, prefs.m_vst3_32, prefs.m_vst3_64);
    // Win32 expects the length member to hold the structure's size, so a zeroed placement fails
    // this test and the stored position is left as it is.
    if (prefs.m_windowPlacement.length == sizeof(WINDOWPLACEMENT)) SaveWindowPosition(prefs.m_windowPlacement);
    SaveSettings(key, prefs, Group::Remaining);
}

}  // namespace

// The order is fixed: table defaults, then export defaults, then Load. A default set after Load
// would overwrite what the user had stored.
CPreferences::CPreferences() {
    for (const PreferenceSetting& s : kSettings) ApplyDefault(*this, s);

    const CString product = GetProductName();
    // In exported run mode the documents folder is not looked up, and the 64-bit record copies
    // whatever the 32-bit one holds. The copy has to come after this line.
    if (!IsExportedRunMode()) m_exe32.m_folder = GetDocumentsFolder();
    m_exe64.m_folder = m_exe32.m_folder;
    for (CExeExportSettings* exe : {&m_exe32, &m_exe64}) {
        exe->m_name = product + " Application";
        exe->m_iconPath = GetDefaultIconPath();
        exe->m_launchOnCompletion = true;
        exe->m_fullScreen = false;
        exe->m_devicesMenu = false;
        exe->m_rightClickMenu = false;
        exe->m_startDefaultAudio = true;
        exe->m_escQuits = true;
        exe->m_loadingScreen = true;
        exe->m_compressExecutable = true;
        exe->m_embedAllDlls = false;
        exe->m_createWaveTableFiles = true;
    }
    // A fresh installation exports 32-bit only. The switches are set apart from the loop because
    // each record stores its own.
    m_exe32.m_exportEnabled = true;
    m_exe64.m_exportEnabled = false;

    for (CVstExportSettings* vst : {&m_vst32, &m_vst64}) {
        vst->m_kind = 0;
        vst->m_name = product + " VST";
        vst->m_vendor = product;
        vst->m_version = 1;
        vst->m_embedAllDlls = false;
        vst->m_createWaveTableFiles = true;
    }
    m_vst32.m_exportEnabled = true;
    m_vst64.m_exportEnabled = false;
    // The two records start from different program folders, the x86 one for 32-bit plug-ins. Both
    // can be replaced by Load, since the folder has a registry value for each.
    m_vst32.m_folder = GetSpecialFolderPath(CSIDL_PROGRAM_FILESX86) + "\\Steinberg\\VstPlugins";
    m_vst64.m_folder = GetSpecialFolderPath(CSIDL_PROGRAM_FILES) + "\\Steinberg\\VstPlugins";

    for (CVst3ExportSettings* vst3 : {&m_vst3_32, &m_vst3_64}) {
        vst3->m_kind = 0;
        vst3->m_name = product + " VST";
        vst3->m_vendor = product;
        vst3->m_email = "info@example.com";
        vst3->m_webAddress = "https://www.example.com";
        vst3->m_classId = GUID{};
        vst3->m_version = 1;
        vst3->m_embedAllDlls = false;
        vst3->m_hostEditorResizing = false;
        vst3->m_createWaveTableFiles = true;
    }
    m_vst3_32.m_exportEnabled = true;
    m_vst3_64.m_exportEnabled = false;
    m_vst3_32.m_folder = GetSpecialFolderPath(CSIDL_PROGRAM_FILESX86) + "\\Common Files\\VST3";
    m_vst3_64.m_folder = GetSpecialFolderPath(CSIDL_PROGRAM_FILES) + "\\Common Files\\VST3";

    Load();
}

void CPreferences::Load() {
    // An exported program keeps the constructor's defaults and does not take up the settings of an
    // editor on the same machine.
    if (IsExportedRunMode()) return;
    CRegistryKey key;
    if (key.Open(kPreferencesKey, false, true)) LoadSettings(key, *this, Group::First);
    // Without the key nothing else is read and the 64-bit records keep their own defaults.
    if (!key.Open(kPreferencesKey, false, true)) return;
    // The flag records whether a stored position was read, so that a caller can tell one from a
    // placement that was not loaded.
    m_windowPositionLoaded = LoadWindowPosition(m_windowPlacement);
    LoadExportRecords(key, kExeFields, m_exe32, m_exe64);
    LoadExportRecords(key, kVstFields, m_vst32, m_vst64);
    LoadExportRecords(key, kVst3Fields, m_vst3_32, m_vst3_64);
    // All three mirrors follow the loads, when the 32-bit records hold their final values.
    MirrorExportRecords(kExeFields, m_exe32, m_exe64);
    MirrorExportRecords(kVstFields, m_vst32, m_vst64);
    MirrorExportRecords(kVst3Fields, m_vst3_32, m_vst3_64);
    LoadSettings(key, *this, Group::Remaining);
}

void CPreferences::Save() {
    if (IsExportedRunMode()) return;
    // All values reach the registry file in one rewrite; a failed one is as silent as failed
    // single writes are.
    qm::RegistryBatch batch;
    // The batch is created before the first write and committed after the last, so the window
    // position, which opens a key of its own, is written while the batch exists too.
    WriteValues(*this);
    batch.Commit();
}

// The object is built at the first call, which also reads the registry. The constructor and
// whatever it calls must not come back here, because entering a local static again during its own
// initialisation is undefined behaviour.
CPreferences& GetPreferences() {
    static CPreferences preferences;
    // Runs once, after the preferences exist, and gives the assembler a pointer to the warning
    // flag, so both sides see one value. The flag has no row in kSettings, so Save does not store
    // it.
    static const bool shared = [] {
        GetAssemblerPreferences().largeArrayWarningShown = &preferences.m_largeArrayWarningShown;
        return true;
    }();
    (void)shared;
    return preferences;
}

// Reads straight into the caller's structure. False means that the key could not be opened, in
// which case the structure is untouched, or that ReadBinary reported failure.
bool LoadWindowPosition(WINDOWPLACEMENT& placement) {
    CRegistryKey key;
    if (!key.Open(kPreferencesKey, true, false)) return false;
    return key.ReadBinary(kWindowPositionValue, &placement, sizeof placement);
}

// Stores the structure byte for byte, so its layout is the stored format. If the key cannot be
// opened nothing is written, and the caller is not told.
void SaveWindowPosition(const WINDOWPLACEMENT& placement) {
    CRegistryKey key;
    if (key.Open(kPreferencesKey, true, false)) key.WriteBinary(kWindowPositionValue, &placement, sizeof placement);
}
