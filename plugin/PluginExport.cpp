/*
 * Turns a schematic into a plug-in or program by appending it to a template binary. Each exporter
 * fills an ExportRecipe and RunExporter carries it out: the header archive goes into memory, the
 * base program is chosen or prepared, the entries are listed, and the list is written to the
 * target. The target file is written only in that last step, so an earlier failure or a cancel
 * leaves an existing file alone. RunExporter asks nothing about overwriting; the Confirm functions
 * do that and must be called before it.
 */
#include "plugin/PluginExport.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/CExeExportSettings.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CVst3ExportSettings.h"
#include "core/CVstExportSettings.h"
#include "modules/AppendedFileList.h"
#include "modules/AppendedResourceWriter.h"
#include "modules/CInstCustom.h"
#include "modules/CInstExternalDll.h"
#include "modules/CLoadProgress.h"
#include "modules/ModuleIcon.h"
#include "modules/SchematicContainer.h"
#include "modules/ShellFileCopy.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/TemporaryFile.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/MessageSink.h"
#include "editor/IExportDialogs.h"
#include "plugin/PluginHeader.h"

namespace {

constexpr UINT kVst2ProgressText = 19198;
constexpr UINT kVst2FailureText = 19199;
constexpr UINT kVst3ProgressText = 19200;
constexpr UINT kVst3FailureText = 19201;
constexpr UINT kExecutableProgressText = 19202;
constexpr const char* kExecutableFailureText = "Couldn't create Executable!";
constexpr UINT kDllsNotEmbeddedBefore = 19204;
constexpr UINT kExecutableUnreadable = 19205;
constexpr UINT kPluginUnreadable = 19206;
constexpr UINT kDllsNotEmbeddedAfter = 19221;
constexpr UINT kMemoryFileGrowth = 100000;
// The schematic entry the templates read.
constexpr const char* kModuleEntryName = "mod.qms";

// What differs between the exporters.
struct ExportRecipe {
    CString progressText;
    CString failureText;
    // The exporters' callbacks capture their locals and arguments by reference, so a recipe must
    // not outlive the exporter call that fills it.
    std::function<void(CArchive&)> writeHeader;
    // The program the entries are appended to, made by prepareBase when it is set.
    CString basePath;
    // Replaces basePath with the temporary file it is given. False ends the export with
    // failureText.
    std::function<bool(qm::TemporaryFile&)> prepareBase;
    bool embedAllDlls = false;
    // Entries after the schematic and its DLLs.
    std::function<void(AppendedFileList&)> addEntries;
};

void ShowFailure(const CString& text) { AfxMessageBox(text.GetString(), MB_OK | MB_ICONWARNING); }

// The header archive into the memory file, plain or as the ZIP container.
void WriteArchive(CMemFile& memory, const std::function<void(CArchive&)>& writeHeader) {
    // Either way the writer is closed before returning, so the memory file holds the finished
    // archive when RunExporter rewinds it.
    if (GetPreferences().m_fileCompression) {
        SchematicContainer container(&memory, false, false);
        writeHeader(container.GetArchive());
        container.Close();
    } else {
        CArchive ar(&memory, CArchive::store, 4096);
        writeHeader(ar);
        ar.Flush();
        ar.Close();
    }
}

// A 32-bit request ends at once with the failure text and false, before any file is touched; only
// 64-bit exports go further.
bool RunExporter(CInstCustom& module, const CString& targetPath, bool is64Bit, const ExportRecipe& recipe) {
    if (!is64Bit) {
        ShowFailure(recipe.failureText);
        return false;
    }
    CLoadProgress progress(module.GetSynth(), 0);
    // Declared after progress, so it is destroyed first, while the progress object it was opened
    // with still exists. It stays null without export dialogs, and the export then runs without a
    // bar.
    std::unique_ptr<IExportProgressDialog> dialog;
    if (IExportDialogs* dialogs = GetExportDialogs()) {
        dialog = dialogs->OpenProgressDialog(recipe.progressText, progress);
        if (dialog) progress.AttachProgressBar(dialog->GetProgressBar());
    }
    CMemFile memory(kMemoryFileGrowth);
    try {
        WriteArchive(memory, recipe.writeHeader);
    } catch (const CException& error) {
        OutputDebugString(FormatString("Export: %s\n", error.what()).GetString());
        // The progress dialog goes before the failure message, so the two are never open together.
        dialog.reset();
        ShowFailure(recipe.failureText);
        return false;
    } catch (...) {
        OutputDebugString("Export: the schematic could not be written\n");
        dialog.reset();
        ShowFailure(recipe.failureText);
        return false;
    }
    // A cancel ends the export with false and no message. This function does not look again, so
    // cancelling after this point has no effect here.
    if (progress.IsCancelled()) return false;

    // Made only for a recipe with prepareBase. It lives until the function returns, so the
    // prepared program still exists when the list is written.
    std::optional<qm::TemporaryFile> temporaryProgram;
    CString basePath = recipe.basePath;
    if (recipe.prepareBase) {
        temporaryProgram.emplace(GetUserDataFolder(), "exesrc-", "");
        if (!recipe.prepareBase(*temporaryProgram)) {
            dialog.reset();
            ShowFailure(recipe.failureText);
            return false;
        }
        basePath = temporaryProgram->Path();
    }
    const CString folder = GetFolderPart(targetPath);
    // A bare file name has no folder part, and then nothing is created.
    if (!folder.IsEmpty()) CreateFolderPath(folder);
    AppendedFileList list(basePath, GetUserDataFolder());
    // Writing left the position at the end of the archive, and the entry has to be taken from its
    // start.
    memory.SeekToBegin();
    list.AddStream(&memory, kModuleEntryName);
    // The order of the entries is the schematic, then the DLLs, then the recipe's own.
    if (recipe.embedAllDlls) ExportExternalDlls(module, list);
    if (recipe.addEntries) recipe.addEntries(list);
    const int result = list.WriteToModule(targetPath);
    progress.Finish();
    dialog.reset();
    if (result != kAppendedWriteOk) {
        ShowFailure(recipe.failureText);
        return false;
    }
    return true;
}

// A path with no file passes without a question, an existing file that can be opened is left to
// the user's answer, and one that cannot be opened gives a message and false.
bool ConfirmTarget(const CString& path, UINT unreadableText) {
    if (!FileExists(path)) return true;
    if (CanOpenExistingFile(path)) return ConfirmOverwriteFile(path);
    AfxMessageBox(ResourceString(unreadableText, path.GetString()).GetString(), MB_OK | MB_ICONWARNING);
    return false;
}

}  // namespace

bool ExportVst2Plugin(CInstCustom& module, const CString& targetPath, const CVstExportSettings& settings, bool is64Bit) {
    ExportRecipe recipe;
    recipe.progressText = ResourceString(kVst2ProgressText);
    recipe.failureText = ResourceString(kVst2FailureText);
    recipe.writeHeader = [&](CArchive& ar) { WritePluginHeader(module, ar, settings, is64Bit); };
    recipe.basePath = GetVst2TemplateDllPath(is64Bit);
    recipe.embedAllDlls = settings.m_embedAllDlls;
    return RunExporter(module, targetPath, is64Bit, recipe);
}

// Differs from the VST2 export in its texts, its header writer and its template; the steps are the
// same.
bool ExportVst3Plugin(CInstCustom& module, const CString& targetPath, const CVst3ExportSettings& settings, bool is64Bit) {
    ExportRecipe recipe;
    recipe.progressText = ResourceString(kVst3ProgressText);
    recipe.failureText = ResourceString(kVst3FailureText);
    recipe.writeHeader = [&](CArchive& ar) { WriteVst3PluginHeader(module, ar, settings, is64Bit); };
    recipe.basePath = GetVst3TemplateDllPath(is64Bit);
    recipe.embedAllDlls = settings.m_embedAllDlls;
    return RunExporter(module, targetPath, is64Bit, recipe);
}

// Sets no basePath: prepareBase builds the base in a temporary file from the template, the icon
// and the optional packing. The resources object links two callbacks, filled while the base is
// prepared and read when the entries are added, so RunExporter must keep that order.
bool ExportExecutable(CInstCustom& module, const CString& targetPath, const CExeExportSettings& settings, bool is64Bit) {
    ExportRecipe recipe;
    recipe.progressText = ResourceString(kExecutableProgressText);
    recipe.failureText = kExecutableFailureText;
    recipe.writeHeader = [&](CArchive& ar) { WriteExecutableHeader(module, ar, settings, is64Bit); };
    recipe.embedAllDlls = settings.m_embedAllDlls;
    // The program's icon travels as appended entries; an icon file that cannot be read adds none.
    AppendedResourceWriter resources;
    recipe.addEntries = [&](AppendedFileList& list) { resources.AddTo(list); };
    // The template is copied to a program of its own name, so two exports never share one.
    recipe.prepareBase = [&](qm::TemporaryFile& program) {
        // The copy counts as done only when it answers 0; anything else ends the export.
        if (!program.IsMade() || CopyFileReplacing(GetExeTemplateDllPath(is64Bit), program.Path()) != 0) return false;
        // Without an icon path, or when its file is gone, the copied program keeps the icon it
        // has.
        if (!settings.m_iconPath.IsEmpty() && FileExists(settings.m_iconPath))
            ReplaceModuleIcon(program.Path(), settings.m_iconPath, resources);
        // Packing comes after the icon change and before anything is appended, so the entries go
        // onto the packed program. A missing packer leaves the program unpacked and the export
        // goes on.
        const CString packer = GetUpxPath();
        if (settings.m_compressExecutable && FileExists(packer))
            RunProcessCaptureOutput(packer, {"--compress-resources=0", program.Path()}, GetApplicationFolder(), false);
        return true;
    };
    return RunExporter(module, targetPath, is64Bit, recipe);
}

// Goes through the external DLL components and lists the files that can be loaded from memory,
// leaving out those already embedded. With one embedded, one loadable and one not loadable, the
// list gains one entry and the message names one file.
void ExportExternalDlls(CInstCustom& module, AppendedFileList& list) {
    std::vector<CInst*> components;
    module.GetContents().FindComponentsByType(components, CInstExternalDll::kTypeId);
    std::vector<CString> notEmbedded;
    for (CInst* component : components) {
        // The search goes by type id, so the cast also leaves out a component of another class.
        auto* dll = dynamic_cast<CInstExternalDll*>(component);
        if (!dll || dll->IsEmbedded()) continue;
        const CString path = dll->GetDllName();
        if (dll->CanLoadFromMemory()) {
            if (FileExists(path)) list.AddFile(path);
        } else {
            notEmbedded.push_back(GetFileNamePart(path));
        }
    }
    // No message appears when no DLL had to be left out.
    if (notEmbedded.empty()) return;
    CString text = ResourceString(kDllsNotEmbeddedBefore);
    // The names stand between the two resource texts, as in "a.dll, b.dll".
    JoinStrings(notEmbedded, text, ", ", false);
    text += ResourceString(kDllsNotEmbeddedAfter);
    AfxMessageBox(text.GetString(), MB_OK);
}

// This and the plug-in version differ only in the text for a file that cannot be opened;
// ExportTargets receives them as its confirm function.
bool ConfirmExecutableTarget(const CString& path) { return ConfirmTarget(path, kExecutableUnreadable); }

bool ConfirmPluginTarget(const CString& path) { return ConfirmTarget(path, kPluginUnreadable); }
