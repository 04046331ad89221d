#pragma once
// The engine object: one loaded schematic and everything that lives as long as it. It owns the
// root module (and through it every component), the run-time object, the bitmap pool, the CPU
// load meter and its parts; it owns none of the components or listeners registered with them.
//
// Locks, always taken in this order: the state mutex, then the process-wide audio mutex. The
// redraw mutex (painting) is never waited for while the audio mutex is held: immediate
// invalidation only tries it and otherwise queues the repaint. The run-time object's
// redraw-queue mutex and the redraw-timer mutex are leaves: nothing else is taken inside them.
// Registries that the audio thread walks (SynthListenerRegistries.h) change only under the audio
// mutex, and every walk over them holds it (AssertHeld).
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

#include "core/CBitmapPool.h"
#include "core/CCpuLoadMeter.h"
#include "core/CInst.h"
#include "core/CModuleContents.h"
#include "core/ITimedEventQueueHost.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WindowTypes.h"

class ExportSettingsStore;
class CSynthRuntime;
class CTimedEventBase;
class CTimedEventQueue;
class IAudioOutputSection;
class IStandaloneAudio;
class ISchematicWindow;
class IVstPlugin;
class SynthOwnerInterface;
class SynthHostAudio;
class SynthListenerRegistries;
class SynthSessionState;
class SynthMidiSlots;
class SynthTeachingGoals;
struct PolySectionContext;

class CSynth : public ITimedEventQueueHost {
public:
    // How long closing waits for listeners that stay busy.
    static constexpr DWORD kAboutToCloseWaitMs = 5000;

    explicit CSynth(SynthOwnerInterface* owner = nullptr);
    virtual ~CSynth();
    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    // --- Lifecycle
    // Tells the about-to-close listeners, then pumps the thread's timer messages (at most 10 per
    // pass) while one of them is busy; gives up after maxWaitMs and says so on the debug output.
    void NotifyAboutToClose(DWORD maxWaitMs = kAboutToCloseWaitMs);
    // Before an export: the warning about the driver libraries the module's components need.
    void WarnAboutDriverDlls(CInstCustom& module);
    void SetModified(bool modified);
    bool IsModified() const { return m_modified; }

    // --- Timed events: the queue takes the event
    void PostTimedEvent(std::unique_ptr<CTimedEventBase> event);
    void PostGuiTimedEvent(std::unique_ptr<CTimedEventBase> event);
    void CancelTimedEvents(const CInst* component, bool force);
    // The event clock, seconds; new events are stamped with it.
    double GetEventTime() const;
    CTimedEventQueue& GetTimedEventQueue() { return *m_eventQueue; }

    // --- Update bracket: audio may be silenced, recompiles and refreshes wait until the
    // outermost EndUpdate, and one repaint follows. Both ends get the same full and stopAudio.
    void BeginUpdate(bool full, bool stopAudio, bool resetVoices);
    void EndUpdate(bool full, bool stopAudio, bool redraw, bool recompile);
    // Bulk operations raise the depth too (UpdateDepthScope); while above 0 nothing is redrawn.
    int GetUpdateDepth() const { return m_updateDepth; }
    // For a bracket whose ends lie in different calls (the plug-in shell's load and start-up).
    void RaiseUpdateDepth() { ++m_updateDepth; }
    void LowerUpdateDepth() { --m_updateDepth; }
    int GetLightUpdateDepth() const { return m_lightUpdateDepth; }
    bool IsRecompileSuspended() const { return m_recompileSuspended; }
    bool IsRefreshSuspended() const { return m_refreshSuspended; }
    void SetRecompileSuspended(bool suspended) { m_recompileSuspended = suspended; }

    // --- Stream code
    void RebuildStreamCode();
    // False, doing nothing, while the latch of an earlier reset is set.
    bool AllSoundOff();
    void RearmAllSoundOff();
    void Recompile();
    // Nothing while refreshes are suspended. Under the audio mutex: the wireless re-match, the
    // recompile, then Refresh of every component of the current module that is not a module and
    // the preset managers' refresh, each when asked.
    void RefreshEngine(bool recompile, bool rematchWireless, bool refreshComponents);
    // The active audio output receives L2R_StreamReLink(pass id, 0) once code has been built.
    void RelinkAudioOutput(TriggerId passId);
    // Takes the audio mutex itself.
    void ClearAllVoices();
    // With the audio mutex held.
    void RebuildPolySections(TriggerId passId);
    void RecompilePolySections(TriggerId passId);
    // The host's audio output (HostAudio()) while there is one, else a running device's.
    CInst* GetActiveAudioOutput();
    IAudioOutputSection* GetActiveOutputProcessing();
    bool IsCodeBuilt() const { return m_codeBuilt; }
    // A device runs (ASIO or DirectSound), or the run mode is one in which the host drives audio.
    bool IsAudioActive() const;
    // The active audio output's sound process; null without an output or before its first build.
    CMonoSoundProcess* GetMainSoundProcess();
    // Set while a voices-to-poly component rebuilds its poly section: value outputs then report
    // their offset inside the voice data.
    bool IsPolyPass() const { return m_polyPass; }
    void SetPolyPass(bool polyPass) { m_polyPass = polyPass; }
    // The active output's running sample counter; 0 without an output.
    std::uint32_t GetSampleCounter();
    // Each registered stream end point in turn, with the same arguments. These walks and the
    // poly-section ones need the audio mutex held.
    void AllocateStreamEndPointOffsets(TriggerId passId, int* offset);
    void CompileStreamEndPoints(TriggerId passId, int stage, char* code, int* writePosition);
    void InitStreamEndPointData(TriggerId passId, CMonoSoundProcess* process);
    void NotifyStreamEndPointsBlockStart(int frames);
    void NotifyStreamEndPointsBlockEnd(int frames);
    void TickBufferedInputs(int frames);

    // --- Host audio (the host's audio thread)
    // Frames offset .. offset + frames - 1 of every host output channel.
    void RenderBlock(float** inputs, float** outputs, std::int32_t offset, std::int32_t frames, bool replace);

    // --- Sample rate and host time
    // False, doing nothing, when force is clear and the rate is the current one.
    bool SetSampleRate(float rate, bool force);
    bool UpdateSampleRateFromDevice(bool force);
    void SetBeatsPerSample(double beatsPerSample) { m_beatsPerSample = beatsPerSample; }
    double GetBeatsPerSample() const { return m_beatsPerSample; }
    std::int32_t GetSamplePosition() const { return m_samplePosition; }
    void SetSamplePosition(std::int32_t position) { m_samplePosition = position; }

    // --- Stream-code faults: reported once, until a device start clears the text
    void ReportStreamCodeCrash();
    void ClearCrashText() { m_crashText.Empty(); }
    // Where a report is published, DirectSound first: the stand-alone audio part sets them as the
    // output selectors register.
    void SetCrashReportSelectors(CInst* directSoundOutput, CInst* asioOutput) {
        m_directSoundOutputSelector = directSoundOutput;
        m_asioOutputSelector = asioOutput;
    }

    // --- Modules
    CInstCustom* GetRootModule() const { return m_rootModule; }
    CInstCustom* GetCurrentModule() const { return m_currentModule; }
    void SwitchToModule(CInstCustom* module);
    void SetCurrentModule(CInstCustom* module);
    // The module the window showed before; a stopping module clears it when it names it.
    CInstCustom* GetPreviousModule() const { return m_previousModule; }
    void SetPreviousModule(CInstCustom* module) { m_previousModule = module; }
    // 1, 2, 3 ...; after 0x7fff the lowest id no module uses; 0 when 1 to 0x7ffe are all taken.
    std::uint16_t NextModuleSyncId();
    void ClearAllModuleSyncIds();
    ModuleStatistics CollectStatistics(bool modules, bool primitives, bool links, bool wireless, bool syncedModules);

    // --- Host wrapper (each does nothing without one)
    void SetPluginWrapper(IVstPlugin* wrapper) { m_pluginWrapper = wrapper; }
    IVstPlugin* GetPluginWrapper() const { return m_pluginWrapper; }
    void HostParameterEdit(int parameter, bool begin);
    void AutomateHostParameter(int parameter, float value);
    void NotifyLatencyChanged(int samples);
    void OnModuleGuiResized(CInst* gui);

    // --- Window, mouse and redraws
    void SetSchematicWindow(ISchematicWindow* window) { m_schematicWindow = window; }
    ISchematicWindow* GetSchematicWindow() const { return m_schematicWindow; }
    CMutex& RedrawMutex() { return m_redrawMutex; }
    void CaptureMouse();
    // Gives the window's mouse capture back.
    void ReleaseMouse();
    // Every listed component's first input releases the capture; then the holder and list clear.
    void ReleaseMouseCaptures();
    CInst* GetMouseCaptureHolder() const { return m_mouseCaptureHolder; }
    void SetMouseCaptureHolder(CInst* holder) { m_mouseCaptureHolder = holder; }
    CInst* GetMouseTarget() const { return m_mouseTarget; }
    void SetMouseTarget(CInst* target) { m_mouseTarget = target; }
    // An empty rectangle (width or height at most the float epsilon) stands for the whole component.
    void QueueRedraw(CInst* component, const Gdiplus::RectF& area, bool merge);
    void DropFromRedrawQueues(CInst* component);
    // Dropped without a visible window or inside an update bracket; null repaints the window.
    void RedrawQueuedArea(CInst* component, const Gdiplus::RectF& area);
    // Repaints at once; the rectangle is in window pixels before the view origin is taken off.
    void InvalidateComponent(CInst* component, bool rectangleGiven, const RECT* rectangle, bool refreshNavigator,
                             bool refreshWholeNavigator);
    // GUI thread only; no lock and no visibility test.
    void RedrawComponentNow(CInst* component, bool flag, bool refreshNavigator);
    // Navigator thumbnails after a repaint, as "Navigator Updates" says: 0 all, 1 the current, 2 none.
    void RefreshNavigatorAfterRepaint();
    const std::set<CInst*>& GetWholeComponentRedraws() const { return m_wholeComponentRedraws; }

    // --- Folders
    void SetSchematicPath(const CString& path) { m_schematicPath = path; }
    const CString& GetSchematicPath() const { return m_schematicPath; }
    // Exported run modes: this library's folder; otherwise the schematic's, else the application's.
    CString GetSchematicFolder();

    // --- Walks over the registries that need the engine: the audio mutex, the update bracket or
    // the device side
    void NotifyAudioDeviceListChanged();
    // With the update counter raised, every registered manager sends its program count and
    // current program to its presets again; a preset's order or editing flag changed.
    void RefreshPresetManagers();
    // After a plug-in schematic was read, with the loading flag still set: every registered
    // output connects the inputs its record names, in registration order.
    void ResolveWirelessLinks();
    // Every registered output matches again, under the audio mutex.
    void RematchAllWirelessOuts();

    // --- State the components share
    CSynthRuntime& GetRuntime() { return *m_runtime; }
    CBitmapPool& GetBitmapPool() { return m_bitmapPool; }
    CCpuLoadMeter& GetCpuLoadMeter() { return m_cpuLoadMeter; }
    CMutex& StateMutex() { return m_stateMutex; }
    CMutex& ArrayMutex() { return m_arrayMutex; }
    SynthTeachingGoals& TeachingGoals() { return *m_teachingGoals; }
    ExportSettingsStore& ExportSettings() { return *m_exportSettings; }
    SynthMidiSlots& Midi() { return *m_midi; }
    const SynthMidiSlots& Midi() const { return *m_midi; }
    SynthListenerRegistries& Listeners() { return *m_listeners; }
    const SynthListenerRegistries& Listeners() const { return *m_listeners; }
    SynthHostAudio& HostAudio() { return *m_hostAudio; }
    SynthSessionState& Session() { return *m_session; }
    const SynthSessionState& Session() const { return *m_session; }
    IStandaloneAudio& AudioDevices() { return *m_audioDevices; }
    const IStandaloneAudio& AudioDevices() const { return *m_audioDevices; }
    // A fresh trigger id or stream-code pass id: the counter, raised first.
    TriggerId NextTriggerId() { return ++m_triggerCounter; }
    TriggerId GetTriggerCounter() const { return m_triggerCounter; }
    void SetTriggerCounter(TriggerId counter) { m_triggerCounter = counter; }
    // Raised by FanOutScope while an output sends to more than one link.
    int GetFanOutDepth() const { return m_fanOutDepth; }
    const CString& GetCrashText() const { return m_crashText; }
    bool IsDestroying() const { return m_destroying; }

    // --- What the timed-event queue asks of its engine (the block calls with the audio mutex held)
    float GetSampleRate() override { return m_sampleRate; }
    // While above 0 every audio block is silent.
    std::int32_t GetAudioStopCount() override { return m_audioStopCounter.load(); }
    void RenderHostOutput(float** outputs, std::int32_t start, std::int32_t frames, bool replace) override;
    void RetireFinishedVoices() override;
    CMutex& GetAudioMutex() override;
    void SwitchOffRubyComponent(CInst& component) override;
    void ReleaseTimedEvent(std::unique_ptr<CTimedEventBase> event, bool force) override;
    void FlushRedrawQueue() override;

private:
    friend class FanOutScope;

    SynthOwnerInterface* m_owner;
    CMutex m_stateMutex;
    CMutex m_redrawMutex;
    CMutex m_arrayMutex;
    std::unique_ptr<CInst> m_root;
    CInstCustom* m_rootModule = nullptr;  // m_root
    CInstCustom* m_currentModule = nullptr;
    CInstCustom* m_previousModule = nullptr;
    IVstPlugin* m_pluginWrapper = nullptr;
    int m_nextSyncId = 1;
    bool m_syncIdsWrapped = false;
    CCpuLoadMeter m_cpuLoadMeter;
    std::set<CInst*> m_wholeComponentRedraws;
    std::unique_ptr<CTimedEventQueue> m_eventQueue;
    std::unique_ptr<CSynthRuntime> m_runtime;
    std::unique_ptr<SynthTeachingGoals> m_teachingGoals;
    std::unique_ptr<ExportSettingsStore> m_exportSettings;
    std::unique_ptr<SynthMidiSlots> m_midi;
    std::unique_ptr<SynthListenerRegistries> m_listeners;
    std::unique_ptr<IStandaloneAudio> m_audioDevices;
    std::unique_ptr<SynthHostAudio> m_hostAudio;
    std::unique_ptr<SynthSessionState> m_session;
    bool m_modified = false;
    bool m_destroying = false;
    std::atomic<int> m_audioStopCounter{0};
    float m_sampleRate = 44100.0f;
    ISchematicWindow* m_schematicWindow = nullptr;
    CInst* m_mouseCaptureHolder = nullptr;
    CInst* m_mouseTarget = nullptr;
    bool m_recompileSuspended = false;
    bool m_refreshSuspended = false;
    int m_updateDepth = 0;
    int m_lightUpdateDepth = 0;
    int m_fanOutDepth = 0;
    CBitmapPool m_bitmapPool;
    CString m_schematicPath;
    TriggerId m_triggerCounter = 0;
    bool m_codeBuilt = false;
    bool m_polyPass = false;
    CString m_crashText;
    double m_beatsPerSample = 0.0;
    std::int32_t m_samplePosition = 0;
    CInst* m_directSoundOutputSelector = nullptr;
    CInst* m_asioOutputSelector = nullptr;
};
