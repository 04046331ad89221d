/*
 * Turns the schematic appended to a library file into a running VST 2 instance for a host. The
 * entry points lead to CreateInstance, which holds the process lock throughout, makes sure an
 * unread schematic is in place, starts the process services once and builds the plug-in. Failures
 * end here as a message or debug output and a null result, so no exception reaches the host.
 */
#include "plugin/PluginStartup.h"

#include <memory>

#include "core/GdiplusHelpers.h"
#include "core/ProcessGlobals.h"
#include "modules/AppendedFiles.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"
#include "platform/win32/MessageSink.h"
#include "plugin/CVst2Synth.h"
#include "plugin/PluginProcessState.h"
#include "plugin/SchematicStreamArchive.h"

namespace {

int ServiceStarts = 0;

// Once per process. The Ruby interpreter is not among them: the first component that uses
// Ruby starts it, so a schematic without Ruby never pays for it.
void StartProcessServices() {
    // Counts the starts for GetPluginServiceStarts.
    ++ServiceStarts;
    StartGdiplus();
}

void DropUnreadSchematic() noexcept {
    PluginProcessState& state = GetPluginProcessState();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.schematicStream.reset();
    state.schematicSource = CString();
}

}  // namespace

// Any unread schematic is kept, whichever file it came from; the library's own file is read only
// when there is none. The lock is recursive, so the nested calls can take it again.
void LoadAppendedSchematic() {
    PluginProcessState& state = GetPluginProcessState();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (state.schematicStream) return;
    LoadAppendedSchematic(GetOwnModulePath());
}

void LoadAppendedSchematic(const CString& libraryPath) {
    PluginProcessState& state = GetPluginProcessState();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Only an unread schematic of this same file is reused; one from another file is replaced.
    if (state.schematicStream && state.schematicSource == libraryPath) return;
    AppendedContents contents = ReadAppendedFiles(libraryPath);
    if (contents.schematicStreams.empty()) throw CString("File corrupted!");
    // Only the names are forgotten. Images of earlier reads stay in keptImages, because engines
    // may still point to them.
    state.appendedDlls.clear();
    for (auto& [name, image] : contents.memoryModules) {
        // The raw pointer is taken before the image is moved away on the next line; afterwards it
        // would be null.
        state.appendedDlls[name] = image.get();
        if (image) state.keptImages.push_back(std::move(image));
    }
    state.schematicStream = std::move(contents.schematicStreams.front());
    state.schematicSource = libraryPath;
    // The library stays loaded while the images and this state live: nothing here is unloaded.
}

namespace {

// libraryPath null: the unread schematic, else this library's.
AEffect* CreateInstance(audioMasterCallback host, const CString* libraryPath) noexcept {
    try {
        PluginProcessState& state = GetPluginProcessState();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (libraryPath) {
            LoadAppendedSchematic(*libraryPath);
        } else {
            LoadAppendedSchematic();
        }
        SetRunMode(kPluginRunMode);
        // The count rises before the plug-in exists, so an attempt that fails further down does
        // not start the services a second time.
        if (state.instanceCount == 0) StartProcessServices();
        ++state.instanceCount;
        std::int16_t programs = 0;
        std::int16_t parameters = 0;
        {
            SchematicStreamArchive archive(*state.schematicStream);
            archive.GetArchive() >> programs >> parameters;
        }
        // A missing host, or one that answers version 0, is turned away before anything is built.
        // This return, like the one for a missing editor, bypasses the drop at the end and leaves
        // the schematic in place.
        if (!host || host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
        auto plugin = std::make_unique<CVst2Synth>(host, programs, parameters);
        if (plugin->HasFrontPanel() && !plugin->getEditor()) {
            AfxMessageBox("Editor couldn't get instantiated", MB_OK);
            return nullptr;
        }
        // Gives up ownership: from here on the plug-in lives behind the AEffect handed to the
        // host. On the earlier ways out the unique_ptr destroys it.
        return plugin.release()->getAeffect();
    } catch (const CString& text) {
        AfxMessageBox(text.GetString(), MB_OK);
    } catch (const CException& error) {
        OutputDebugString(FormatString("Plug-in start: %s\n", error.what()).GetString());
    } catch (...) {
        OutputDebugString("Plug-in start: the instance could not be made\n");
    }
    // A schematic that could not be read is not kept: the next call reads the file again.
    DropUnreadSchematic();
    return nullptr;
}

}  // namespace

AEffect* CreatePluginInstance(audioMasterCallback host) noexcept { return CreateInstance(host, nullptr); }

AEffect* CreatePluginInstanceOf(audioMasterCallback host, const CString& libraryPath) noexcept {
    return CreateInstance(host, &libraryPath);
}

int GetPluginServiceStarts() { return ServiceStarts; }
