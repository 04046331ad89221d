#include "core/CSynth.h"

#include <algorithm>
#include <bitset>
#include <limits>

#include "core/CConnectorIn.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventQueue.h"
#include "core/ComponentEnvironment.h"
#include "core/ExportSettingsStore.h"
#include "core/FamilyServices.h"
#include "core/IAudioOutputSection.h"
#include "core/ILoadProgress.h"
#include "core/ISchematicWindow.h"
#include "core/IStandaloneAudio.h"
#include "core/IVstPlugin.h"
#include "core/ListenerRegistry.h"
#include "core/ProcessGlobals.h"
#include "core/RedrawQueue.h"
#include "core/ScopeGuards.h"
#include "core/SynthHostAudio.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthOwnerInterface.h"
#include "core/SynthTeachingGoals.h"
#include "platform/FileUtils.h"
#include "platform/MidiDeviceLayer.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Time.h"

namespace {

constexpr UINT WM_NOTIFY = 0x004E;
constexpr int kMessagesPerClosePass = 10;
constexpr int kSyncIdLimit = 0x7fff;

bool RectsOverlapF(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    return b.X < a.X + a.Width && b.Y < a.Y + a.Height && a.X < b.X + b.Width && a.Y < b.Y + b.Height;
}

Gdiplus::RectF CombinedRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    const float left = std::min(a.X, b.X);
    const float top = std::min(a.Y, b.Y);
    const float right = std::max(a.X + a.Width, b.X + b.Width);
    const float bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return Gdiplus::RectF(left, top, right - left, bottom - top);
}

// Holds the process-wide audio mutex for a scope.
class AudioLock {
public:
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
    m_root = GetFamilyServices().module.makeRoot(*this);
    m_rootModule = ComponentAsModule(*m_root);
    m_currentModule = m_rootModule;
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
        ++m_audioStopCounter;
        ClearAllVoices();
        // The outputs let go of their inputs before the tree that holds both goes.
        for (IWirelessOutput* output : m_listeners->GetWirelessOuts()) output->DisconnectAll();
        m_rootModule = nullptr;
        m_root.reset();
        m_currentModule = nullptr;
    }
    m_runtime.reset();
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
void CSynth::ReleaseTimedEvent(std::unique_ptr<CTimedEventBase> event, bool force) {
    ReleaseTimedEventToRuby(std::move(event), force);
}

// --- Lifecycle

void CSynth::NotifyAboutToClose(DWORD maxWaitMs) {
    const std::vector<IAboutToCloseListener*>& listeners = m_listeners->GetAboutToCloseListeners();
    if (listeners.empty()) return;
    for (IAboutToCloseListener* listener : listeners) listener->OnAboutToClose();
    const ULONGLONG started = GetTickCount64();
    for (;;) {
        const bool busy = std::any_of(listeners.begin(), listeners.end(),
                                      [](IAboutToCloseListener* listener) { return listener->IsBusy(); });
        if (!busy) return;
        // A listener that never finishes must not hang the host's GUI thread.
        if (GetTickCount64() - started >= maxWaitMs) {
            OutputDebugString("CSynth::NotifyAboutToClose> a listener stayed busy; closing without it\n");
            return;
        }
        int pumped = 0;
        MSG msg;
        while (pumped < kMessagesPerClosePass && PeekMessage(&msg, nullptr, 0, WM_TIMER, PM_NOREMOVE)) {
            if (!PeekMessage(&msg, nullptr, 0, WM_TIMER, PM_REMOVE)) break;
            DispatchMessage(&msg);
            ++pumped;
        }
        if (pumped == 0) Sleep(1);
    }
}

void CSynth::SetModified(bool modified) {
    if (m_owner) m_owner->OnModifiedChanged(modified);
    m_modified = modified;
}

// --- Update bracket

void CSynth::BeginUpdate(bool full, bool stopAudio, bool resetVoices) {
    if (stopAudio) {
        CSingleLock state(&m_stateMutex, true);
        m_audioDevices->Suspend();
        if (m_pluginWrapper) m_pluginWrapper->MuteOutput();
    }
    if (stopAudio) ++m_audioStopCounter;
    {
        AudioLock lock;
        ++m_updateDepth;
        m_recompileSuspended = true;
        m_refreshSuspended = true;
        if (resetVoices) ClearAllVoices();
    }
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
            if (synth->m_pluginWrapper) synth->m_pluginWrapper->UnmuteOutput();
        }
    } resume{stopAudio ? this : nullptr};
    {
        AudioLock lock;
        --m_updateDepth;
        // An inner bracket must not let the outer one's recompiles and refreshes through.
        if (m_updateDepth <= 0) {
            m_recompileSuspended = false;
            m_refreshSuspended = false;
        }
        if (stopAudio) --m_audioStopCounter;
    }
    if (!full) {
        --m_lightUpdateDepth;
    } else {
        if (recompile) {
            Recompile();
        } else {
            const TriggerId passId = ++m_triggerCounter;
            AudioLock lock;
            RecompilePolySections(passId);
            RelinkAudioOutput(passId);
        }
        if (redraw && m_schematicWindow && m_updateDepth == 0) {
            {
                CSingleLock painting(&m_redrawMutex, true);
                if (m_schematicWindow->IsVisible()) {
                    m_schematicWindow->RedrawNow();
                    RefreshNavigatorAfterRepaint();
                }
            }
            if (m_pluginWrapper) m_pluginWrapper->UpdateDisplay();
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
        output->ResetSoundProcess();
        ClearAllVoices();
        RebuildPolySections(m_triggerCounter);
        output->Rebuild(m_triggerCounter);
    }
    ++m_triggerCounter;
    m_codeBuilt = true;
}

void CSynth::Recompile() {
    for (IPreCompileListener* listener : m_listeners->GetPreCompileListeners()) listener->OnPreCompile();
    RebuildStreamCode();
}

void CSynth::RefreshEngine(bool recompile, bool rematchWireless, bool refreshComponents) {
    if (m_refreshSuspended) return;
    AudioLock lock;
    if (rematchWireless) RematchAllWirelessOuts();
    if (recompile) Recompile();
    if (!refreshComponents) return;
    if (m_currentModule) {
        // By index, so that a component added while the values are pushed leaves the walk valid.
        const auto& components = ModuleContents(*m_currentModule).GetComponents();
        for (std::size_t i = 0; i < components.size(); ++i)
            if (CInst* component = components[i].get(); component && !component->IsModule()) component->Refresh();
    }
    RefreshPresetManagers();
}

void CSynth::RelinkAudioOutput(TriggerId passId) {
    if (!m_codeBuilt) return;
    if (CInst* output = GetActiveAudioOutput()) output->L2R_StreamReLink(passId, 0);
}

void CSynth::ClearAllVoices() {
    AudioLock lock;
    for (IPolySectionOwner* component : m_listeners->GetVoicesToPoly()) component->ClearVoices();
}

void CSynth::RebuildPolySections(TriggerId passId) {
    AssertHeld(AudioMutex);
    for (IPolySectionOwner* component : m_listeners->GetVoicesToPoly()) component->RebuildPolySection(passId);
}

void CSynth::RecompilePolySections(TriggerId passId) {
    AssertHeld(AudioMutex);
    for (IPolySectionOwner* component : m_listeners->GetVoicesToPoly()) component->RecompilePolySection(passId);
}

CInst* CSynth::GetActiveAudioOutput() {
    if (CInst* host = m_hostAudio->GetHostAudioOutput()) return host;
    return m_audioDevices->GetRunningOutput();
}

IAudioOutputSection* CSynth::GetActiveOutputProcessing() {
    if (m_hostAudio->GetHostAudioOutput()) return m_hostAudio->GetHostAudioProcessing();
    return m_audioDevices->GetRunningOutputSection();
}
CMonoSoundProcess* CSynth::GetMainSoundProcess() {
    CInst* output = GetActiveAudioOutput();
    return output ? output->GetSoundProcess() : nullptr;
}

// --- Modules

void CSynth::SwitchToModule(CInstCustom* module) {
    if (m_currentModule) ModuleArrangeConnectors(*m_currentModule);
    SetCurrentModule(module);
}

void CSynth::SetCurrentModule(CInstCustom* module) {
    if (module && m_schematicWindow && m_schematicWindow->IsVisible()) {
        m_schematicWindow->TakeFocus();
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_NOTIFY, WM_NOTIFY, PM_REMOVE)) DispatchMessage(&msg);
    }
    m_currentModule = module;
}

std::uint16_t CSynth::NextModuleSyncId() {
    if (m_nextSyncId < kSyncIdLimit && !m_syncIdsWrapped) return static_cast<std::uint16_t>(m_nextSyncId++);
    if (m_nextSyncId >= kSyncIdLimit) m_nextSyncId = 1;
    m_syncIdsWrapped = true;
    // One walk of the tree collects the ids in use, so a search over the whole range stays linear.
    std::bitset<kSyncIdLimit> used;
    GetFamilyServices().module.collectSyncIds(*m_rootModule, used);
    int found = 0;
    for (int id = m_nextSyncId; id < kSyncIdLimit && !found; ++id)
        if (!used[static_cast<std::size_t>(id)]) found = id;
    for (int id = 1; id < m_nextSyncId && !found; ++id)
        if (!used[static_cast<std::size_t>(id)]) found = id;
    m_nextSyncId = found + 1;
    return static_cast<std::uint16_t>(found);
}

void CSynth::ClearAllModuleSyncIds() { GetFamilyServices().module.clearSyncIdsRecursive(*m_rootModule); }

ModuleStatistics CSynth::CollectStatistics(bool modules, bool primitives, bool links, bool wireless,
                                           bool syncedModules) {
    ModuleStatistics statistics;
    if (modules || primitives || links || syncedModules)
        ModuleContents(*m_rootModule).CollectStatistics(statistics, modules, primitives, links, syncedModules);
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

// --- Host wrapper

void CSynth::HostParameterEdit(int parameter, bool begin) {
    if (m_pluginWrapper) m_pluginWrapper->EditParameter(parameter, begin);
}

void CSynth::AutomateHostParameter(int parameter, float value) {
    if (m_pluginWrapper) m_pluginWrapper->AutomateParameter(parameter, value);
}

void CSynth::NotifyLatencyChanged(int samples) {
    if (m_pluginWrapper) m_pluginWrapper->SetLatency(samples);
}

void CSynth::OnModuleGuiResized(CInst* gui) {
    if (!gui || !gui->GetParent()) return;
    CInstCustom* module = gui->GetParent();
    // Only a top-level front panel sizes the host's editor.
    if (ModuleAsComponent(*module).GetParent() != m_rootModule) return;
    if (m_pluginWrapper) m_pluginWrapper->ResizeEditor(gui);
}

// --- Window, mouse and redraws

void CSynth::CaptureMouse() {
    if (m_schematicWindow) m_schematicWindow->CaptureMouse();
}

void CSynth::ReleaseMouse() {
    if (m_schematicWindow) m_schematicWindow->ReleaseMouse();
}

void CSynth::ReleaseMouseCaptures() {
    for (CInst* component : m_listeners->GetMouseCaptureComponents()) {
        if (auto* input = dynamic_cast<CConnectorIn*>(component->GetInputConnector(0)))
            input->R2L_ReleaseMouseCapture(component->NextTriggerId());
    }
    m_mouseCaptureHolder = nullptr;
    m_listeners->ClearMouseCaptureComponents();
}

void CSynth::QueueRedraw(CInst* component, const Gdiplus::RectF& area, bool merge) {
    if (!m_schematicWindow || !m_schematicWindow->IsVisible() || m_runtime->m_reading) return;
    CSingleLock queue(&m_runtime->m_redrawMutex, true);
    if (IsEmptyRedrawArea(area)) {
        m_wholeComponentRedraws.insert(component);
        return;
    }
    std::vector<Gdiplus::RectF>& rects = m_runtime->m_rectangleRedraws[component];
    if (merge) {
        bool merged = false;
        for (Gdiplus::RectF& stored : rects) {
            if (!RectsOverlapF(stored, area)) continue;
            stored = CombinedRect(stored, area);
            merged = true;
        }
        if (merged) return;
    }
    rects.push_back(area);
}

void CSynth::DropFromRedrawQueues(CInst* component) {
    CSingleLock queue(&m_runtime->m_redrawMutex, true);
    m_wholeComponentRedraws.erase(component);
    m_runtime->m_rectangleRedraws.erase(component);
}

// --- Folders

CString CSynth::GetSchematicFolder() {
    if (RunMode >= 1 && RunMode <= 3) return GetOwnModuleFolder();
    if (!m_schematicPath.IsEmpty()) return GetFolderPart(m_schematicPath);
    return GetApplicationFolder();
}

// --- Registry walks

void CSynth::NotifyAudioDeviceListChanged() {
    for (IAudioDeviceListener* listener : m_listeners->GetAudioDeviceListeners()) listener->OnDeviceListChanged();
}

void CSynth::RefreshPresetManagers() {
    DepthScope updating(&m_updateDepth);
    // A broadcast may reach code that registers or removes managers: walk a copy.
    const std::list<IPresetProgramBroadcaster*> managers = m_listeners->GetPresetManagers();
    for (IPresetProgramBroadcaster* manager : managers) manager->BroadcastProgramState(true);
}

void CSynth::ResolveWirelessLinks() {
    // Resolving may re-match, which never adds or removes registered outputs.
    const auto& registered = m_listeners->GetWirelessOuts();
    const std::vector<IWirelessOutput*> outputs(registered.begin(), registered.end());
    for (IWirelessOutput* output : outputs) output->ResolveServedPaths();
}

void CSynth::RematchAllWirelessOuts() {
    AudioLock lock;
    const auto& registered = m_listeners->GetWirelessOuts();
    const std::vector<IWirelessOutput*> outputs(registered.begin(), registered.end());
    for (IWirelessOutput* output : outputs) output->RematchWireless();
}
