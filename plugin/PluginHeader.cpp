/*
 * Writes a module as the header archive of an exported plug-in or program, and reads the VST 2 and
 * program forms back into an engine. The fields carry no tags, so a writer and its reader must
 * agree on order and width, field by field. A writer puts out identity and settings, then the
 * bitmap pool, the top module and the index paths that find special components again;
 * ReadHeaderModule takes the shared middle part back in that same order. Small scope classes raise
 * the engine's and the process's flags during the work and put them back even when an exception
 * leaves early.
 */
#include "plugin/PluginHeader.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "asm/WaveTable.h"
#include "catalogue/ComponentCreation.h"
#include "core/CExeExportSettings.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CVst3ExportSettings.h"
#include "core/CVstExportSettings.h"
#include "core/SynthSessionState.h"
#include "streamcode/CodeBuffer.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "core/CConnectorIn.h"
#include "core/ModuleNesting.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListenerRegistries.h"
#include "core/WindowsTimers.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/IndexPaths.h"
#include "platform/win32/MessageSink.h"
#include "plugin/CVst2Synth.h"
#include "plugin/PluginProcessState.h"
#include "plugin/hostinfo/CInstVSTDelayCompensation.h"
#include "plugin/presets/CInstPresetManager.h"

namespace {

std::int16_t TypeIdOf(CInst& component) { return static_cast<std::int16_t>(component.GetTypeId()); }

// The bitmap pool's save list is put back on every way out.
class PoolSaveScope {
public:
    explicit PoolSaveScope(CBitmapPool& pool) : m_pool(pool) { m_pool.BeginSave(); }
    ~PoolSaveScope() { m_pool.EndSave(); }
    PoolSaveScope(const PoolSaveScope&) = delete;
    PoolSaveScope& operator=(const PoolSaveScope&) = delete;

private:
    // Held by reference, so the pool must outlive the scope: the writers declare their fallback
    // pool before it.
    CBitmapPool& m_pool;
};

// The engine's export-saving and loading flags while the module record and its paths are made.
class ExportSaveScope {
public:
    // A module without an engine passes null, and the scope then does nothing. The old values are
    // kept rather than assumed to be false, so a scope opened inside another leaves the outer
    // one's flags raised.
    explicit ExportSaveScope(CSynth* synth) : m_synth(synth) {
        if (!m_synth) return;
        m_savedExport = m_synth->Session().IsExportSaving();
        m_savedExporting = m_synth->Session().IsExporting();
        m_synth->Session().SetExportSaving(true);
        m_synth->Session().SetExporting(true);
    }
    ~ExportSaveScope() {
        if (!m_synth) return;
        m_synth->Session().SetExportSaving(m_savedExport);
        m_synth->Session().SetExporting(m_savedExporting);
    }
    ExportSaveScope(const ExportSaveScope&) = delete;
    ExportSaveScope& operator=(const ExportSaveScope&) = delete;

private:
    CSynth* m_synth;
    bool m_savedExport = false;
    bool m_savedExporting = false;
};

// The engine's export pass while the top module is written or read: code components then carry
// no source text and run the unit stored with them.
class ExportPassScope {
public:
    explicit ExportPassScope(CSynth* synth) : m_synth(synth) {
        if (!m_synth) return;
        m_saved = m_synth->Session().IsExportPass();
        m_synth->Session().SetExportPass(true);
    }
    ~ExportPassScope() {
        if (m_synth) m_synth->Session().SetExportPass(m_saved);
    }
    ExportPassScope(const ExportPassScope&) = delete;
    ExportPassScope& operator=(const ExportPassScope&) = delete;

private:
    CSynth* m_synth;
    bool m_saved = false;
};

// The process-wide export target mode while the top module is written: code units are saved for
// it (x86-64, or x86-32 for a 32-bit host), then it goes back to what the engine runs.
class ExportTargetModeScope {
public:
    explicit ExportTargetModeScope(bool is64Bit) { SetAsmTargetMode(is64Bit ? AsmTargetX86_64 : AsmTargetX86_32); }
    // The mode found at entry is not remembered, so one of these scopes must not be opened inside
    // another.
    ~ExportTargetModeScope() { SetAsmTargetMode(AsmTargetX86_64); }
    ExportTargetModeScope(const ExportTargetModeScope&) = delete;
    ExportTargetModeScope& operator=(const ExportTargetModeScope&) = delete;
};

// The parent's zoom is stored because ReadHeaderModule gives it to the root, which takes the
// parent's place around the loaded module. A module without a parent counts as 1.0.
float ContainingZoom(CInstCustom& module) {
    CInstCustom* parent = module.GetParent();
    return parent ? parent->GetZoom() : 1.0f;
}

// The running engine's mode goes before the preference, which only stands in for a module without
// an engine.
std::int32_t TriggerLimitOf(CInstCustom& module) {
    CSynth* synth = module.GetSynth();
    return synth ? synth->GetRuntime().GetTriggerLimitMode() : GetPreferences().m_triggerLimit;
}

// Three 16-bit fields in UTC: day, month, year. The tm fields count months from 0 and years from
// 1900, hence the additions: tm_mon 2 is stored as 3 and tm_year 100 as 2000.
void WriteDate(CArchive& ar) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    ar << static_cast<std::int16_t>(utc.tm_mday) << static_cast<std::int16_t>(utc.tm_mon + 1)
       << static_cast<std::int16_t>(utc.tm_year + 1900);
}

// Fields 15 to 18 of the VST 2 header; the VST 3 one leaves the trigger limit to its record.
void WriteEngineSettings(CArchive& ar, bool createWaveTableFiles) {
    // The flag is stored inverted: 1 means that no wave table files are made, which is the sense
    // ApplyEngineSettings hands on to NoWaveTableFiles.
    ar << static_cast<BYTE>(createWaveTableFiles ? 0 : 1) << GetCodeBufferSize() << GetPreferences().m_rubyTimeout;
}

// The three scopes cover the Save call alone and end in reverse order, also when it throws. The
// index paths that follow in the archive raise the saving flags again for themselves.
void WriteTopModule(CInstCustom& module, CArchive& ar, bool is64Bit) {
    ExportSaveScope saving(module.GetSynth());
    ExportPassScope exportPass(module.GetSynth());
    ExportTargetModeScope target(is64Bit);
    module.Save(ar);
}

// Without a manager the path stays empty and is stored as the count 0 alone, so the field is there
// either way and whatever follows keeps its place.
void WritePresetManagerPath(CInstCustom& module, CArchive& ar) {
    CInstPresetManager* manager = module.FindPresetManager();
    std::vector<std::int32_t> path;
    if (manager) {
        ExportSaveScope saving(module.GetSynth());
        path = MakeHeaderIndexPath(*manager, module);
    }
    WriteIndexPath(ar, path);
}

// The first component of the type directly in the module, else the first found depth first in
// each sub-module in turn.
CInst* FindFirstOfType(CInstCustom& module, std::int16_t typeId) { return FindComponentByType(module, typeId); }

void WriteDelayCompensationPath(CInstCustom& module, CArchive& ar) {
    std::vector<std::int32_t> path;
    if (CInst* delay = FindFirstOfType(module, kDelayCompensationTypeId)) {
        // The flags that were up while the module was saved are raised again for the path, since
        // its indices refer to that saved record.
        ExportSaveScope saving(module.GetSynth());
        path = MakeHeaderIndexPath(*delay, module);
    }
    WriteIndexPath(ar, path);
}

// The engine's part of a header after the counts and settings: the bitmap pool, the appended DLL
// images, the top module with the engine's update and loading brackets raised (the caller lowers
// them after its start-up steps), and the preset manager's path. Wireless matching is deferred
// until the caller's ResolveWirelessLinks. libraryPath: the exported file read.
CInstCustom* ReadHeaderModule(CSynth& synth, CArchive& ar, float zoom, std::int32_t triggerLimit,
                              const std::map<CString, IMappedModule*>& appendedDlls, const CString& libraryPath) {
    // The root stands in for the parent the module had when it was exported, so it gets the stored
    // zoom before the module is loaded into it.
    CInstCustom& root = *synth.GetRootModule();
    root.SetZoom(zoom);
    synth.SetRecompileSuspended(true);
    synth.RaiseUpdateDepth();
    synth.Session().SetGuiLayoutTriggers(false);

    synth.GetBitmapPool().Load(ar);
    // An entry may hold a null image, as LoadAppendedSchematic stores a name even when its image
    // is null; such entries are left out.
    for (const auto& [name, image] : appendedDlls)
        if (image) synth.GetRuntime().AddMappedModule(name, image);
    synth.Session().SetSchematicPath(libraryPath);
    synth.Session().SetLibraryPath(libraryPath);
    synth.GetRuntime().SetTriggerLimitMode(triggerLimit);

    // The loading flag also defers wireless matching; the caller lowers it after its pins.
    synth.Session().SetLoading(true);
    synth.GetRuntime().m_reading = true;
    std::unique_ptr<CInst> loaded;
    {
        // The pass covers the load alone and is back at its old value before the module joins the
        // root.
        ExportPassScope exportPass(&synth);
        loaded = LoadComponent(ar, SchematicFormatVersion(), &synth, &root);
    }
    synth.GetRuntime().m_reading = false;
    // This check is what permits the cast to CInstCustom below. The component is still owned by
    // the local pointer here, so the throw destroys it.
    if (!loaded || !loaded->IsModule())
        throw CArchiveException(CArchiveException::badSchema, CString(), "Plug-in header: the top component is not a module");
    // Ownership moves to the root's contents; the returned pointer is only a view and lives as
    // long as the module stays there.
    auto* top = static_cast<CInstCustom*>(root.GetContents().AddComponent(std::move(loaded)));

    // An empty path means that no manager was exported. A path that leads nowhere is passed over
    // without a message, while one that ends at a component of another type is reported; loading
    // goes on in both cases.
    if (const std::vector<std::int32_t> path = ReadIndexPath(ar); !path.empty()) {
        if (CInst* found = ResolveHeaderIndexPath(*top, path)) {
            if (TypeIdOf(*found) == CInstPresetManager::kTypeId) top->PresetManager() = static_cast<CInstPresetManager*>(found);
            else AfxMessageBox("Could not find preset manager", MB_OK);
        }
    }
    return top;
}

// These settings belong to the process and not to one engine, so the header read last decides them
// for all engines in it.
void ApplyEngineSettings(BYTE noWaveTableFiles, std::int32_t codeBufferSize, std::int32_t rubyTimeout) {
    NoWaveTableFiles = noWaveTableFiles != 0;
    SetHeaderCodeBufferSize(codeBufferSize);
    GetPreferences().m_rubyTimeout = rubyTimeout;
}

}  // namespace

// "ABCD" gives 0x41424344. The bytes are taken as unsigned because a character above 127 would
// otherwise be sign-extended and overwrite the higher bytes. Characters after the fourth are
// ignored, and for a shorter text the id is left untouched.
bool PluginUniqueIdFromText(const CString& text, std::int32_t& id) {
    if (text.GetLength() < 4) return false;
    const auto* c = reinterpret_cast<const unsigned char*>(text.GetString());
    id = static_cast<std::int32_t>((std::uint32_t{c[0]} << 24) | (std::uint32_t{c[1]} << 16) |
                                   (std::uint32_t{c[2]} << 8) | std::uint32_t{c[3]});
    return true;
}

// The order and widths are the file format. The class id goes out as the raw bytes of the GUID,
// and the constant 0 byte after the resizing flag holds a place that must stay, or the zoom and
// trigger limit would shift.
void PluginInfoRecord::Write(CArchive& ar) const {
    ar << m_subCategory << m_name << m_vendor << m_email << m_url << m_version;
    ar.Write(&m_classId, sizeof(m_classId));
    ar << m_hostEditorResizing << static_cast<BYTE>(0) << m_zoom << m_triggerLimit;
}

// GetInstIndexPath delivers the steps from the component upwards, so they are turned round for the
// header. The const_cast is there because that function takes a non-const component.
std::vector<std::int32_t> MakeHeaderIndexPath(const CInst& component, CInstCustom& ancestor) {
    std::vector<std::int32_t> path;
    if (!GetInstIndexPath(const_cast<CInst&>(component), ancestor, path)) return {};
    // The header stores the path from the top down.
    std::reverse(path.begin(), path.end());
    return path;
}

// Rebuilds the form ResolveInstIndexPath takes: the count first, then the steps from the component
// upwards. The header path 2, 0, 5 becomes 3, 5, 0, 2.
CInst* ResolveHeaderIndexPath(CInstCustom& root, const std::vector<std::int32_t>& path) {
    if (path.empty()) return nullptr;
    std::vector<std::int32_t> stored{static_cast<std::int32_t>(path.size())};
    stored.insert(stored.end(), path.rbegin(), path.rend());
    CInst* found = nullptr;
    return ResolveInstIndexPath(found, &root, stored.data(), stored.size(), true) ? found : nullptr;
}

void WriteIndexPath(CArchive& ar, const std::vector<std::int32_t>& path) {
    ar << static_cast<std::int32_t>(path.size());
    for (std::int32_t index : path) ar << index;
}

std::vector<std::int32_t> ReadIndexPath(CArchive& ar) {
    std::int32_t count = 0;
    ar >> count;
    // The sign is tested first, as a negative count would turn huge in the unsigned cast. Each
    // index takes 4 bytes, so with 10 bytes left a count of 3 is refused before memory is reserved
    // for it.
    if (count < 0 || count > kMaxModuleNesting || static_cast<ULONGLONG>(count) * 4 > ar.GetRemaining())
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                FormatString("Plug-in header: an index path of %d steps", count));
    std::vector<std::int32_t> path(static_cast<std::size_t>(count));
    for (std::int32_t& index : path) ar >> index;
    return path;
}

// Reads what WritePluginHeader wrote, in its order. Settings are applied before the engine is
// made, and the module is loaded before the delay path, which can only be resolved inside it.
void ReadPluginHeader(CVst2Synth& plugin, CArchive& ar, const CString& libraryPath) {
    TickerPauseScope pause;
    BYTE instrument = 0;
    float zoom = 1.0f;
    float reserved = 0.0f;
    ar >> plugin.m_programs >> plugin.m_parameters >> plugin.m_uniqueIdText >> instrument >> zoom >> reserved;
    // A negative count is no count: the rules for no programs and no parameters hold.
    plugin.m_programs = std::max<std::int16_t>(plugin.m_programs, 0);
    plugin.m_parameters = std::max<std::int16_t>(plugin.m_parameters, 0);
    ar >> plugin.m_effectName >> plugin.m_vendor >> plugin.m_version;
    BYTE reservedByte = 0;
    std::int16_t skipped = 0;
    // One reserved byte, then four 16-bit fields that are read only to move past them: day, month,
    // year and the schematic format version.
    ar >> reservedByte >> skipped >> skipped >> skipped >> skipped;
    BYTE noWaveTableFiles = 0;
    std::int32_t codeBufferSize = 0;
    std::int32_t rubyTimeout = 0;
    std::int32_t triggerLimit = 0;
    ar >> noWaveTableFiles >> codeBufferSize >> rubyTimeout >> triggerLimit;
    ApplyEngineSettings(noWaveTableFiles, codeBufferSize, rubyTimeout);

    if (instrument) {
        plugin.isSynth(true);
        plugin.m_category = kPlugCategSynth;
    } else {
        plugin.m_category = kPlugCategEffect;
    }
    std::int32_t id = 0;
    // With fewer than four characters the effect's id is not set here.
    if (PluginUniqueIdFromText(plugin.m_uniqueIdText, id)) plugin.setUniqueID(id);

    // The plug-in owns the engine before anything is loaded into it, so an exception further down
    // leaves the half-filled engine to the plug-in's destructor.
    plugin.m_synth = std::make_unique<CSynth>(&plugin);
    CSynth& synth = *plugin.m_synth;
    synth.HostWrapper().SetPluginWrapper(&plugin);
    std::map<CString, IMappedModule*> appendedDlls;
    {
        // The map is copied under the lock, so the load below does not depend on later changes to
        // it. The image pointers in the copy stay valid because the process state keeps the
        // images.
        PluginProcessState& state = GetPluginProcessState();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        appendedDlls = state.appendedDlls;
    }
    plugin.m_topModule = ReadHeaderModule(synth, ar, zoom, triggerLimit, appendedDlls, libraryPath);
    CInstCustom& top = *plugin.m_topModule;
    if (const std::vector<std::int32_t> path = ReadIndexPath(ar); !path.empty()) {
        if (CInst* found = ResolveHeaderIndexPath(top, path)) {
            if (TypeIdOf(*found) == kDelayCompensationTypeId)
                plugin.m_initialDelay = static_cast<CInstVSTDelayCompensation*>(found)->GetDelay();
            else AfxMessageBox("Could not find delay compensation", MB_OK);
        }
    }
    // Comes last because matching was held back while the module was read: a wireless link may
    // join components that were loaded at different times.
    synth.Listeners().ResolveWirelessLinks();
}

void WritePluginHeader(CInstCustom& module, CArchive& ar, const CVstExportSettings& settings, bool is64Bit) {
    // The two counts come from the preset manager and are 0 without one. They must remain the
    // first fields, because CreateInstance reads just these two before it makes the plug-in.
    CInstPresetManager* manager = module.FindPresetManager();
    const std::int16_t programs = manager ? static_cast<std::int16_t>(manager->GetProgramCount()) : 0;
    const std::int16_t parameters = manager ? static_cast<std::int16_t>(manager->GetParameterCount()) : 0;
    ar << programs << parameters << settings.m_uniqueId << static_cast<BYTE>(settings.m_kind & 0xFF)
       << ContainingZoom(module) << kPluginHeaderReservedFloat << settings.m_name << settings.m_vendor
       << settings.m_version << static_cast<BYTE>(0);
    WriteDate(ar);
    // The fourth of the 16-bit fields that the reader skips together with the date.
    ar << SchematicFormatVersion();
    WriteEngineSettings(ar, settings.m_createWaveTableFiles);
    ar << TriggerLimitOf(module);
    CSynth* synth = module.GetSynth();
    // Used only for a module without an engine, so that a pool record is written in that case too
    // and the module still follows where the reader looks for it.
    CBitmapPool fallbackPool;
    PoolSaveScope pool(synth ? synth->GetBitmapPool() : fallbackPool);
    (synth ? synth->GetBitmapPool() : fallbackPool).Save(ar);
    WriteTopModule(module, ar, is64Bit);
    WritePresetManagerPath(module, ar);
    WriteDelayCompensationPath(module, ar);
}

// Differs from the VST 2 header in its front part: the identity, zoom and trigger limit go into
// one record, and there are no counts and no date. The trigger limit therefore does not follow the
// engine settings again.
void WriteVst3PluginHeader(CInstCustom& module, CArchive& ar, const CVst3ExportSettings& settings, bool is64Bit) {
    PluginInfoRecord record;
    record.m_subCategory = static_cast<BYTE>(settings.m_kind);
    record.m_name = settings.m_name;
    record.m_vendor = settings.m_vendor;
    record.m_email = settings.m_email;
    record.m_url = settings.m_webAddress;
    record.m_version = settings.m_version;
    record.m_classId = settings.m_classId;
    record.m_hostEditorResizing = settings.m_hostEditorResizing ? 1 : 0;
    record.m_zoom = ContainingZoom(module);
    record.m_triggerLimit = TriggerLimitOf(module);
    record.Write(ar);
    WriteEngineSettings(ar, settings.m_createWaveTableFiles);
    CSynth* synth = module.GetSynth();
    CBitmapPool fallbackPool;
    PoolSaveScope pool(synth ? synth->GetBitmapPool() : fallbackPool);
    (synth ? synth->GetBitmapPool() : fallbackPool).Save(ar);
    WriteTopModule(module, ar, is64Bit);
    WritePresetManagerPath(module, ar);
    WriteDelayCompensationPath(module, ar);
}

void WriteExecutableHeader(CInstCustom& module, CArchive& ar, const CExeExportSettings& settings, bool is64Bit) {
    const float zoom = ContainingZoom(module);
    const Gdiplus::RectF panel = FrontPanelRect(module);
    // One bit per option: a devices menu together with quitting on ESC gives 1 + 8 = 9.
    const std::int32_t options = (settings.m_devicesMenu ? 1 : 0) | (settings.m_rightClickMenu ? 2 : 0) |
                                 (settings.m_startDefaultAudio ? 4 : 0) | (settings.m_escQuits ? 8 : 0) |
                                 (settings.m_fullScreen ? 16 : 0) | (settings.m_loadingScreen ? 32 : 0);
    ModuleStatistics statistics;
    module.GetContents().CollectStatistics(statistics, true, false, false, false);
    ar << settings.m_name << panel.Width * zoom << panel.Height * zoom << options << zoom << kPluginHeaderReservedFloat
       << statistics.modules + statistics.modulesInPanels;
    WriteEngineSettings(ar, settings.m_createWaveTableFiles);
    ar << TriggerLimitOf(module);
    CSynth* synth = module.GetSynth();
    CBitmapPool fallbackPool;
    {
        PoolSaveScope pool(synth ? synth->GetBitmapPool() : fallbackPool);
        (synth ? synth->GetBitmapPool() : fallbackPool).Save(ar);
        WriteTopModule(module, ar, is64Bit);
        WritePresetManagerPath(module, ar);
    }
    // White stands when there is no background component, no input on it or no colour at that
    // input. The three bytes are written in any case, as the reader asks for exactly three.
    BYTE rgb[3] = {255, 255, 255};
    if (CInst* background = FindFirstOfType(module, kBackgroundColourTypeId)) {
        auto* input = static_cast<CConnectorIn*>(background->GetInputForLink(0));
        const Gdiplus::ARGB* colour = input ? input->R2L_GetColor(background->NextTriggerId()) : nullptr;
        if (colour) {
            // The colour is packed as alpha, red, green, blue from the top byte down, and each
            // cast keeps the lowest byte: 0xFF336699 gives 51, 102, 153. Alpha is dropped.
            rgb[0] = static_cast<BYTE>(*colour >> 16);
            rgb[1] = static_cast<BYTE>(*colour >> 8);
            rgb[2] = static_cast<BYTE>(*colour);
        }
    }
    ar.Write(rgb, 3);
}

// Unlike the VST 2 form, there is no delay compensation path: the background bytes follow the
// preset manager's path directly. The library path is the running program's own file, since the
// header is read from there.
ExecutableHeader ReadExecutableHeader(CSynth& synth, CArchive& ar,
                                      const std::map<CString, IMappedModule*>& appendedDlls) {
    TickerPauseScope pause;
    ExecutableHeader header;
    float reserved = 0.0f;
    ar >> header.name >> header.width >> header.height >> header.options >> header.zoom >> reserved >>
        header.moduleCount;
    BYTE noWaveTableFiles = 0;
    ar >> noWaveTableFiles >> header.codeBufferSize >> header.rubyTimeout >> header.triggerLimit;
    header.noWaveTableFiles = noWaveTableFiles != 0;
    ApplyEngineSettings(noWaveTableFiles, header.codeBufferSize, header.rubyTimeout);
    header.topModule = ReadHeaderModule(synth, ar, header.zoom, header.triggerLimit, appendedDlls, GetOwnModulePath());
    ar.ReadExact(header.background, 3);
    synth.Listeners().ResolveWirelessLinks();
    return header;
}

Gdiplus::RectF FrontPanelRect(const CInstCustom& module) {
    const CInstModuleGui* panel = module.GetDisplayedPanel();
    // A properties panel does not count as a front panel. The empty rectangle makes
    // WriteExecutableHeader store a width and height of 0.
    if (!panel || panel->IsPropertiesPanel()) return Gdiplus::RectF();
    return panel->m_placement;
}
