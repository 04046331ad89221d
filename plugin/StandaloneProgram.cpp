/*
 * Runs an exported schematic without a host. The main function reads its arguments, sets the
 * process-wide path and run mode, builds the program object from the data appended to its own
 * file, then dispatches messages until a signal raises the close flag. The constructor collects
 * the appended modules, reads header and schematic through one archive and passes the engine to
 * the start-up sequence.
 */
#include "plugin/StandaloneProgram.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "core/CSynth.h"
#include "core/GdiplusHelpers.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthSessionState.h"
#include "modules/AppendedFiles.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CException.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "plugin/SchematicStreamArchive.h"
#include "plugin/presets/CInstPresetManager.h"

namespace {

constexpr auto kPumpInterval = std::chrono::milliseconds(10);

std::atomic<bool> CloseRequested{false};

// A signal can interrupt any code, so the handler only stores an atomic flag; the loop polls it
// between sleeps.
void RequestClose(int) { CloseRequested = true; }

// Before anything is read, so a close that comes while the program loads is not lost.
void CatchCloseSignals() {
    struct sigaction action {};
    action.sa_handler = &RequestClose;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void RunUntilClosed() {
    while (!CloseRequested) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::this_thread::sleep_for(kPumpInterval);
    }
}

}  // namespace

void StartLoadedEngine(CSynth& synth, CInstCustom& top, bool tellAfterLoadListeners) {
    synth.Listeners().RunOnLoaded();
    // Cleared once they have been told, so a later load does not run the same entries again.
    synth.Listeners().ClearLoadedComponents();
    synth.Session().SetLoading(false);
    synth.Session().SetGuiLayoutTriggers(true);
    synth.GetBitmapPool().PurgeUnreferenced(true);
    CInstPresetManager* manager = top.PresetManager();
    synth.SetRecompileSuspended(false);
    synth.RebuildStreamCode();
    if (tellAfterLoadListeners) synth.Listeners().NotifyAfterLoad();
    // A schematic may have no preset manager, or one without programs; then nothing is selected.
    if (manager && manager->GetProgramCount() > 0) manager->SelectProgram(0, true, false);
    synth.LowerUpdateDepth();
    synth.Midi().OpenAttachedMidiDevices();
}

StandaloneProgram::StandaloneProgram(const CString& programPath) {
    AppendedContents contents = ReadAppendedFiles(programPath);
    if (contents.schematicStreams.empty()) throw CString("File corrupted!");
    std::map<CString, IMappedModule*> images;
    // The map lends raw pointers to the reader while m_images takes ownership; moving the owner
    // leaves the module where it is. A name with a null module still enters the map.
    for (auto& [name, image] : contents.memoryModules) {
        images[name] = image.get();
        if (image) m_images.push_back(std::move(image));
    }
    m_synth = std::make_unique<CSynth>(this);
    try {
        SchematicStreamArchive archive(*contents.schematicStreams.front());
        m_header = ReadExecutableHeader(*m_synth, archive.GetArchive(), images);
        StartLoadedEngine(*m_synth, *m_header.topModule, true);
    } catch (...) {
        // Components made by a failed read are gone; their entries must not be run.
        m_synth->Listeners().ClearLoadedComponents();
        // The engine goes while m_images still holds the modules it may use; the destructor does
        // not run after a constructor that throws.
        m_synth.reset();
        throw;
    }
}

StandaloneProgram::~StandaloneProgram() {
    if (!m_synth) return;
    m_synth->NotifyAboutToClose();
    // The engine is taken out of m_synth under the audio mutex but destroyed after the unlock, so
    // its teardown does not hold that mutex.
    CSingleLock audio(&AudioMutex, true);
    std::unique_ptr<CSynth> synth = std::move(m_synth);
    audio.Unlock();
    synth.reset();
}

int RunStandaloneProgram(int argc, char** argv) {
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            std::fprintf(stderr, "quillmere-standalone: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // With "--check" the default handling stays, so an interrupt ends the program at once.
    if (!check) CatchCloseSignals();
    const CString path = qm::ApplicationFilePath();
    SetOwnModulePath(path);
    // Components branch on the run mode, so it is set before the engine exists.
    SetRunMode(kStandaloneProgramRunMode);
    StartGdiplus();
    try {
        StandaloneProgram program(path);
        if (check) {
            std::printf("%s\n", qm::Cp1252ToUtf8(program.Header().name.View()).c_str());
            std::fflush(stdout);
            return 0;
        }
        RunUntilClosed();
        return 0;
    } catch (const CString& text) {
        AfxMessageBox(text.GetString(), MB_OK);
    } catch (const CException& error) {
        AfxMessageBox(FormatString("The program could not be read: %s", error.what()).GetString(), MB_OK);
    } catch (const std::exception& error) {
        AfxMessageBox(FormatString("The program could not be read: %s", error.what()).GetString(), MB_OK);
    }
    return 1;
}
