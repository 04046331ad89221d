/*
 * Runs the engine behind a schematic: it owns the module tree and the services around it, and
 * rebuilds the audio code when the tree changes. Edits are bracketed by BeginUpdate and EndUpdate,
 * which count their nesting and hold back recompiles and refreshes until the outermost bracket
 * ends. Rebuilding goes through the poly sections first and then the active output, under the
 * process-wide audio mutex. Each such pass carries an id drawn from m_triggerCounter. Much of the
 * rest forwards to the service objects made in the constructor.
 */
#include "core/CSynth.h"

#include <algorithm>
#include <bitset>

#include "core/CConnectorIn.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventQueue.h"
#include "core/ExportSettingsStore.h"
#include "core/FamilyServices.h"
#include "core/IAudioOutputSection.h"
#include "core/IModule.h"
#include "core/ILoadProgress.h"
#include "core/ISchematicWindow.h"
#include "core/IStandaloneAudio.h"
#include "core/IVstPlugin.h"
#include "core/ListenerRegistry.h"
#include "core/ProcessGlobals.h"
#include "core/RedrawQueue.h"
#include "core/ScopeGuards.h"
#include "core/SynthCrashReport.h"
#include "core/SynthHostAudio.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthOwnerInterface.h"
#include "core/SynthSampleClock.h"
#include "core/SynthSessionState.h"
#include "core/SynthTeachingGoals.h"
#include "core/SynthWindowLink.h"
#include "platform/FileUtils.h"
#include "platform/MidiDeviceLayer.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Time.h"

namespace {

constexpr UINT WM_NOTIFY = 0x004E;
constexpr int kMessagesPerClosePass = 10;
// Exclusive bound: the highest id the search hands out is 32766.
constexpr int kSyncIdLimit = 0x7fff;

// Holds the process-wide audio mutex for a scope.
class AudioLock {
public:
    // Methods here take this lock while a caller already holds it, as ClearAllVoices does inside
    // BeginUpdate, so the mutex has to be recursive.
    AudioLock() { LockAudioMutex(); }
    ~AudioLock() { UnlockAudioMutex(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

}  // namespace

// --- Construction and destruction

CSynth::CSynth(SynthOwnerInterface* owner) : m_owner(owner) {
    m_eventQueue = std::make_unique<CTimedEventQueue>(*this);
    m_runtime = std::make_unique<CSynthRuntime>(this);
    m_teachingGoals = std::make_unique<SynthTeachingGoals>(*this);
    m_exportSettings = std::make_unique<ExportSettingsStore>();
    m_midi = std::make_unique<SynthMidiSlots>(*this);
    m_listeners = std::make_unique<SynthListenerRegistries>();
    m_audioDevices = MakeStandaloneAudio(*this);
    m_hostAudio = std::make_unique<SynthHostAudio>(*this);
    m_session = std::make_unique<SynthSessionState>();
    m_window = std::make_unique<SynthWindowLink>(*this);
    m_clock = std::make_unique<SynthSampleClock>(*this);
    m_crashReport = std::make_unique<SynthCrashReport>(*this);
    m_hostWrapper = std::make_unique<SynthHostWrapper>(*this);
    // The services above come first because the root is built with a reference to this engine and
    // may call back into it.
    m_root = GetFamilyServices().module.makeRoot(*this);
    IModule* root = AsModule(*m_root);
    m_rootModule = root ? &root->AsCustom() : nullptr;
    m_currentModule = m_rootModule;
    // Needs the audio services and the tree; without an active output it returns and builds
    // nothing.
    RebuildStreamCode();
}

CSynth::~CSynth() {
    // The devices let go of this engine before anything of it goes; without the audio mutex, as
    // closing a device waits for its callback to end.
    m_audioDevices->ReleaseEngine();
    DetachMidiReceiver(m_midi.get());
    m_eventQueue->SetStopping();
    m_destroying = true;
    {
        AudioLock lock;
        // Not lowered again, as the engine does not come back from here.
        ++m_audioStopCounter;
        ClearAllVoices();
        // The outputs let go of their inputs before the tree that holds both goes.
        for (IWirelessOutput* output : m_listeners->GetWirelessOuts()) output->DisconnectAll();
        // The plain pointer is cleared before the tree it points into is destroyed.
        m_rootModule = nullptr;
        m_root.reset();
        m_currentModule = nullptr;
    }
    m_runtime.reset();
    // The queue goes after the tree, because CancelTimedEvents uses it without a null test and may
    // be called while components are torn down.
    m_eventQueue.reset();
}

// --- Timed events

void CSynth::PostTimedEvent(std::unique_ptr<CTimedEventBase> event) { m_eventQueue->Post(std::move(event)); }
void CSynth::PostGuiTimedEvent(std::unique_ptr<CTimedEventBase> event) { m_eventQueue->PostGui(std::move(event)); }

void CSynth::CancelTimedEvents(const CInst* component, bool force) {
    m_eventQueue->CancelEventsFor(component, force);
}

double CSynth::GetEventTime() const { return m_eventQueue->GetClock(); }

CMutex& CSynth::GetAudioMutex() { return AudioMutex; }
void CSynth::SwitchOffRubyComponent(CInst& component) { SwitchOffRubyEdit(component); }
float CSynth::GetSampleRate() { return m_clock->GetSampleRate(); }

CSyncObject* CSynth::GetPaintingLock() { return &m_window->PaintingLock(); }

void CSynth::FlushRedrawQueue() {
    // The destructor empties m_runtime, so a flush that arrives after that does nothing.
    if (m_runtime) m_window->FlushRedrawQueue();
}

void CSynth::ReleaseTimedEvent(std::unique_ptr<CTimedEventBase> event, bool force) {
    ReleaseTimedEventToRuby(std::move(event), force);
}

// --- Lifecycle

void CSynth::NotifyAboutToClose(DWORD maxWaitMs) {
    // Waits for the listeners to finish while keeping the thread's messages moving. It returns at
    // once without listeners, and otherwise when none is busy or the time is up.
    if (m_listeners->GetAboutToCloseListeners().empty()) return;
    m_listeners->NotifyAboutToClose();
    const ULONGLONG started = GetTickCount64();
    for (;;) {
        if (!m_listeners->IsAnyAboutToCloseListenerBusy()) return;
        // A listener that never finishes must not hang the host's GUI thread.
        if (GetTickCount64() - started >= maxWaitMs) {
            OutputDebugString("CSynth::NotifyAboutToClose> a listener stayed busy; closing without it\n");
            return;
        }
        int pumped = 0;
        MSG msg;
        // The range ends at WM_TIMER, so paint, key and timer messages are served while mouse
        // messages stay queued. After ten messages the listeners and the deadline are checked
        // again, so a steady stream of messages cannot prolong the wait.
        while (pumped < kMessagesPerClosePass && PeekMessage(&msg, nullptr, 0, WM_TIMER, PM_NOREMOVE)) {
            if (!PeekMessage(&msg, nullptr, 0, WM_TIMER, PM_REMOVE)) break;
            DispatchMessage(&msg);
            ++pumped;
        }
        // With nothing to dispatch, a short sleep keeps the loop from using a full processor core.
        if (pumped == 0) Sleep(1);
    }
}

void CSynth::SetModified(bool modified) {
    // The owner is told on every call, even without a change, and before the field is set: during
    // the callback m_modified still has its old value.
    if (m_owner) m_owner->OnModifiedChanged(modified);
    m_modified = modified;
}

// --- Update bracket

void CSynth::BeginUpdate(bool full, bool stopAudio, bool resetVoices) {
    // Each call needs one EndUpdate with the same full and stopAudio values, or the depth and stop
    // counters drift. The devices are suspended under the state mutex, before the audio mutex is
    // taken.
    if (stopAudio) {
        CSingleLock state(&m_stateMutex, true);
        m_audioDevices->Suspend();
        if (IVstPlugin* plugin = m_hostWrapper->GetPluginWrapper()) plugin->MuteOutput();
    }
    if (stopAudio) ++m_audioStopCounter;
    {
        AudioLock lock;
        ++m_updateDepth;
        m_recompileSuspended = true;
        m_refreshSuspended = true;
        if (resetVoices) ClearAllVoices();
    }
    // Counted apart from m_updateDepth, which rises for light and full brackets alike.
    if (!full) ++m_lightUpdateDepth;
}

void CSynth::EndUpdate(bool full, bool stopAudio, bool redraw, bool recompile) {
    // Last, on every way out: a recompile or repaint that throws must not leave the devices
    // stopped and the plug-in's output muted for good.
    struct AudioResume {
        CSynth* synth;
        ~AudioResume() {
            if (!synth) return;
            CSingleLock state(&synth->m_stateMutex, true);
            synth->m_audioDevices->Resume();
            if (IVstPlugin* plugin = synth->m_hostWrapper->GetPluginWrapper()) plugin->UnmuteOutput();
        }
    } resume{stopAudio ? this : nullptr};
    {
        AudioLock lock;
        --m_updateDepth;
        // An inner bracket must not let the outer one's recompiles and refreshes through.
        if (m_updateDepth <= 0) {
            // With two nested brackets the inner end takes the depth from 2 to 1 and both flags
            // stay set; the outer end takes it to 0 and clears them.
            m_recompileSuspended = false;
            m_refreshSuspended = false;
        }
        if (stopAudio) --m_audioStopCounter;
    }
    if (!full) {
        --m_lightUpdateDepth;
    } else {
        if (recompile) {
            // In an inner bracket this still notifies the pre-compile listeners, but
            // RebuildStreamCode then returns because the suspension is still on.
            Recompile();
        } else {
            // Without a recompile the existing code is kept: the poly sections are redone and the
            // output relinked under one fresh pass id.
            const TriggerId passId = ++m_triggerCounter;
            AudioLock lock;
            RecompilePolySections(passId);
            RelinkAudioOutput(passId);
        }
        // Only the outermost bracket repaints, so nested edits cause one redraw.
        if (redraw && m_window->GetSchematicWindow() && m_updateDepth == 0) {
            m_window->RedrawWindowNow();
            if (IVstPlugin* plugin = m_hostWrapper->GetPluginWrapper()) plugin->UpdateDisplay();
        }
    }
}

// --- Stream code

void CSynth::RebuildStreamCode() {
    if (m_recompileSuspended) return;
    IAudioOutputSection* output = GetActiveOutputProcessing();
    if (!output) return;
    {
        AudioLock lock;
        // The old process is reset and the voices are cleared before anything is rebuilt. One lock
        // covers all the steps, so other holders of the audio mutex do not see a half-built state.
        output->ResetSoundProcess();
        ClearAllVoices();
        RebuildPolySections(m_triggerCounter);
        output->Rebuild(m_triggerCounter);
    }
    // Raised after the pass, so the next one gets another id: a rebuild starting at 7 uses 7
    // throughout and leaves 8, and a later light pass in EndUpdate takes 9.
    ++m_triggerCounter;
    m_codeBuilt = true;
}

void CSynth::Recompile() {
    m_listeners->NotifyPreCompile();
    RebuildStreamCode();
}

void CSynth::RefreshEngine(bool recompile, bool rematchWireless, bool refreshComponents) {
    // Dropped, not queued: a refresh requested inside a bracket has to be asked for again after
    // it.
    if (m_refreshSuspended) return;
    AudioLock lock;
    // Wireless links are matched before the recompile, so that the code is built from the new
    // connections.
    if (rematchWireless) m_listeners->RematchAllWirelessOuts();
    if (recompile) Recompile();
    if (!refreshComponents) return;
    if (m_currentModule) {
        // By index, so that a component added while the values are pushed leaves the walk valid.
        const auto& components = AsModule(*m_currentModule).GetContents().GetComponents();
        // Modules nested in the current one are skipped, so only its direct, plain components are
        // refreshed.
        for (std::size_t i = 0; i < components.size(); ++i)
            if (CInst* component = components[i].get(); component && !component->IsModule()) component->Refresh();
    }
    RefreshPresetManagers();
}

void CSynth::RelinkAudioOutput(TriggerId passId) {
    // Until RebuildStreamCode has succeeded once there is no code to relink.
    if (!m_codeBuilt) return;
    if (CInst* output = GetActiveAudioOutput()) output->L2R_StreamReLink(passId, 0);
}

void CSynth::ClearAllVoices() {
    AudioLock lock;
    for (IPolySectionOwner* component : m_listeners->GetVoicesToPoly()) component->ClearVoices();
}

void CSynth::RebuildPolySections(TriggerId passId) {
    // The caller must hold the audio mutex; unlike ClearAllVoices this takes no lock itself.
    AssertHeld(AudioMutex);
    for (IPolySectionOwner* component : m_listeners->GetVoicesToPoly()) component->RebuildPolySection(passId);
}

void CSynth::RecompilePolySections(TriggerId passId) {
    AssertHeld(AudioMutex);
    for (IPolySectionOwner* component : m_listeners->GetVoicesToPoly()) component->RecompilePolySection(passId);
}

CInst* CSynth::GetActiveAudioOutput() {
    // An output set by the host wins over the standalone device's running one.
    if (CInst* host = m_hostAudio->GetHostAudioOutput()) return host;
    return m_audioDevices->GetRunningOutput();
}

IAudioOutputSection* CSynth::GetActiveOutputProcessing() {
    // Makes the same choice as GetActiveAudioOutput; the two must stay in step, or the section
    // rebuilt would not belong to the output that is relinked.
    if (m_hostAudio->GetHostAudioOutput()) return m_hostAudio->GetHostAudioProcessing();
    return m_audioDevices->GetRunningOutputSection();
}
CMonoSoundProcess* CSynth::GetMainSoundProcess() {
    CInst* output = GetActiveAudioOutput();
    return output ? output->GetSoundProcess() : nullptr;
}

// --- Modules

void CSynth::SwitchToModule(CInstCustom* module) {
    // Tidies the module being left, so it has to run before the current module changes.
    if (m_currentModule) AsModule(*m_currentModule).ArrangeConnectors();
    SetCurrentModule(module);
}

void CSynth::SetCurrentModule(CInstCustom* module) {
    ISchematicWindow* window = m_window->GetSchematicWindow();
    if (module && window && window->IsVisible()) {
        window->TakeFocus();
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_NOTIFY, WM_NOTIFY, PM_REMOVE)) DispatchMessage(&msg);
    }
    m_currentModule = module;
}

std::uint16_t CSynth::NextModuleSyncId() {
    // The fast way: until the range has been used up once, ids are simply counted up without
    // looking at the tree.
    if (m_nextSyncId < kSyncIdLimit && !m_syncIdsWrapped) return static_cast<std::uint16_t>(m_nextSyncId++);
    if (m_nextSyncId >= kSyncIdLimit) m_nextSyncId = 1;
    m_syncIdsWrapped = true;
    // One walk of the tree collects the ids in use, so a search over the whole range stays linear.
    std::bitset<kSyncIdLimit> used;
    AsModule(*m_rootModule).CollectSyncIds(used);
    int found = 0;
    // Searches from the next candidate to the end, then from 1 up to it. With the candidate at 1
    // and ids 1 and 2 taken, 3 is found and the next search starts at 4. If every id is taken,
    // found stays 0, which is returned, and the next search starts at 1.
    for (int id = m_nextSyncId; id < kSyncIdLimit && !found; ++id)
        if (!used[static_cast<std::size_t>(id)]) found = id;
    for (int id = 1; id < m_nextSyncId && !found; ++id)
        if (!used[static_cast<std::size_t>(id)]) found = id;
    m_nextSyncId = found + 1;
    return static_cast<std::uint16_t>(found);
}

void CSynth::ClearAllModuleSyncIds() { AsModule(*m_rootModule).ClearSyncIdsRecursive(); }

ModuleStatistics CSynth::CollectStatistics(bool modules, bool primitives, bool links, bool wireless,
                                           bool syncedModules) {
    ModuleStatistics statistics;
    // One walk of the tree serves these four counts; the wireless count comes from the registered
    // outputs instead. Counts not asked for keep their initial values.
    if (modules || primitives || links || syncedModules)
        AsModule(*m_rootModule).GetContents().CollectStatistics(statistics, modules, primitives, links, syncedModules);
    if (wireless) {
        // Connections into property panels being built are not counted.
        m_runtime->m_propertyPanelFlag = true;
        statistics.wirelessConnections = 0;
        for (const IWirelessOutput* output : m_listeners->GetWirelessOuts())
            statistics.wirelessConnections += output->CountServedInputs();
        m_runtime->m_propertyPanelFlag = false;
    }
    return statistics;
}

// --- Registry walks

void CSynth::RefreshPresetManagers() {
    // RefreshEngine calls this last, after the components have been refreshed and with the audio
    // mutex held; the method itself takes no lock.
    DepthScope updating(&m_updateDepth);
    // A broadcast may reach code that registers or removes managers: walk a copy.
    const std::list<IPresetProgramBroadcaster*> managers = m_listeners->GetPresetManagers();
    for (IPresetProgramBroadcaster* manager : managers) manager->RefreshProgramState();
}
