/*
 * Runs the two export commands from the settings dialog to the written files. Each command copies
 * its settings from the preferences and gives ExportTargets the two paths, a function that
 * confirms a target and one that writes it. ExportTargets settles all the questions before it
 * writes anything, and its answer tells the executable command which programs it may start.
 */
#include "plugin/ExportCommands.h"

#include <functional>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/WindowsTimers.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "editor/IExportDialogs.h"
#include "plugin/PluginExport.h"

namespace {

constexpr const char* k64BitSuffix = " (64)";

// The editing window leaves the focus to the dialogs, and the wait cursor shows, while the exports
// run; both come back on every way out.
class ExportRunScope {
public:
    // The earlier focus flag is remembered rather than assumed true, so a scope begun while it was
    // false leaves it false.
    explicit ExportRunScope(IExportDialogs& dialogs) : m_dialogs(dialogs), m_focus(SchematicWindowTakesFocus) {
        SchematicWindowTakesFocus = false;
        m_dialogs.SetWaitCursor(true);
    }
    ~ExportRunScope() {
        SchematicWindowTakesFocus = m_focus;
        m_dialogs.SetWaitCursor(false);
    }
    ExportRunScope(const ExportRunScope&) = delete;
    ExportRunScope& operator=(const ExportRunScope&) = delete;

private:
    IExportDialogs& m_dialogs;
    bool m_focus;
};

// The 32-bit target and then the 64-bit one, each when enabled, once every enabled target may be
// written; answers which were written.
struct TargetPair {
    bool enabled32 = false;
    bool enabled64 = false;
    CString path32;
    CString path64;
};

// A false flag does not tell a disabled target from a refused or failed one.
struct WrittenPair {
    bool written32 = false;
    bool written64 = false;
};

// Refusing the 64-bit target also leaves the 32-bit one unwritten, since both are confirmed before
// the first export. Once writing has begun the two are independent: a false answer from the first
// does not stop the second.
WrittenPair ExportTargets(IExportDialogs& dialogs, const TargetPair& targets,
                          const std::function<bool(const CString&)>& confirm,
                          const std::function<bool(const CString&, bool)>& exportTarget) {
    WrittenPair written;
    if (!targets.enabled32 && !targets.enabled64) return written;
    if (targets.enabled32 && !confirm(targets.path32)) return written;
    if (targets.enabled64 && !confirm(targets.path64)) return written;
    // Begun after the confirmations, so these are asked with the normal cursor and focus.
    ExportRunScope running(dialogs);
    if (targets.enabled32) written.written32 = exportTarget(targets.path32, false);
    if (targets.enabled64) written.written64 = exportTarget(targets.path64, true);
    return written;
}

// A module without an engine gets no warning. Nothing is returned, so the commands go on to the
// export whatever the dialog answers.
void WarnAboutDriverDlls(CInstCustom& module, IExportDialogs& dialogs) {
    if (CSynth* synth = module.GetSynth())
        synth->WarnAboutDriverDlls(module, [&](int templateId) { return dialogs.ShowDriverDllWarning(templateId); });
}

}  // namespace

void RunExportExecutableCommand(CInstCustom& module) {
    IExportDialogs* dialogs = GetExportDialogs();
    if (!dialogs) return;
    // Lives until the command returns, so the pause covers the dialog, the exports and the start
    // of the programs.
    TickerPauseScope pause;
    if (!dialogs->RunExecutableExportDialog(module)) return;
    WarnAboutDriverDlls(module, *dialogs);
    const CPreferences& preferences = GetPreferences();
    // Copied once the dialog has closed, so the paths, the confirmations and the export all work
    // from one set of values.
    const CExeExportSettings settings32 = preferences.m_exe32;
    const CExeExportSettings settings64 = preferences.m_exe64;
    // The values are positional: both flags, then both paths, 32-bit before 64-bit each time.
    const TargetPair targets{settings32.m_exportEnabled, settings64.m_exportEnabled, settings32.GetTargetPath(""),
                             settings64.GetTargetPath(k64BitSuffix)};
    // The lambda refers to the local settings, which is sound because ExportTargets calls it
    // before returning and does not keep it.
    const WrittenPair written =
        ExportTargets(*dialogs, targets, ConfirmExecutableTarget, [&](const CString& path, bool is64Bit) {
            return ExportExecutable(module, path, is64Bit ? settings64 : settings32, is64Bit);
        });
    // The program is started itself, with no shell between.
    if (written.written32 && settings32.m_launchOnCompletion) StartProgram(targets.path32, {});
    // Started only when this run wrote the file, so an older program at the same path is not
    // launched after a refused or failed export.
    if (written.written64 && settings64.m_launchOnCompletion) StartProgram(targets.path64, {});
}

void RunExportVstCommand(CInstCustom& module) {
    IExportDialogs* dialogs = GetExportDialogs();
    if (!dialogs) return;
    TickerPauseScope pause;
    // Each value other than the two VST3 kinds ends in the VST2 export at the bottom.
    PluginExportKind kind = PluginExportKind::Vst2;
    if (!dialogs->RunVstExportDialog(module, kind)) return;
    WarnAboutDriverDlls(module, *dialogs);
    const CPreferences& preferences = GetPreferences();
    // Which of a page's two export buttons ended the dialog changes nothing in the export.
    if (kind == PluginExportKind::Vst3 || kind == PluginExportKind::Vst3Second) {
        const CVst3ExportSettings settings32 = preferences.m_vst3_32;
        const CVst3ExportSettings settings64 = preferences.m_vst3_64;
        const TargetPair targets{settings32.m_exportEnabled, settings64.m_exportEnabled, settings32.GetTargetPath(""),
                                 settings64.GetTargetPath(k64BitSuffix)};
        // The written flags are dropped here and in the VST2 case, since nothing is started after
        // a plug-in export.
        ExportTargets(*dialogs, targets, ConfirmPluginTarget, [&](const CString& path, bool is64Bit) {
            return ExportVst3Plugin(module, path, is64Bit ? settings64 : settings32, is64Bit);
        });
        return;
    }
    const CVstExportSettings settings32 = preferences.m_vst32;
    const CVstExportSettings settings64 = preferences.m_vst64;
    const TargetPair targets{settings32.m_exportEnabled, settings64.m_exportEnabled, settings32.GetTargetPath(""),
                             settings64.GetTargetPath(k64BitSuffix)};
    ExportTargets(*dialogs, targets, ConfirmPluginTarget, [&](const CString& path, bool is64Bit) {
        return ExportVst2Plugin(module, path, is64Bit ? settings64 : settings32, is64Bit);
    });
}
