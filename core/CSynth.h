#pragma once
// The engine object: one loaded schematic and everything that lives as long as it. It owns the
// root module (and through it every component), the timed-event queue, the run-time object, the
// bitmap pool, the CPU load meter and its parts (one header each, reached through one accessor);
// it owns none of the components or listeners registered with them.
//
// Locks, always taken in this order: the state mutex, then the process-wide audio mutex. The
// window link's painting mutex is never waited for while the audio mutex is held; the run-time
// object's redraw-queue mutex and the redraw-timer mutex are leaves.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/CBitmapPool.h"
#include "core/CCpuLoadMeter.h"
#include "core/CInst.h"
#include "core/CModuleContents.h"
#include "core/IComponentEngine.h"
#include "core/ITimedEventQueueHost.h"
#include "platform/win32/Sync.h"

class ExportSettingsStore;
class CSynthRuntime;
class CTimedEventBase;
class CTimedEventQueue;
class IAudioOutputSection;
class IStandaloneAudio;
class SynthOwnerInterface;
class SynthCrashReport;
class SynthHostAudio;
class SynthHostWrapper;
class SynthListenerRegistries;
class SynthSessionState;
class SynthMidiSlots;
class SynthSampleClock;
class SynthTeachingGoals;
class SynthWindowLink;

class CSynth final : public ITimedEventQueueHost, public IComponentEngine {
public:
    // How long closing waits for listeners that stay busy.
    static constexpr DWORD kAboutToCloseWaitMs = 5000;

    explicit CSynth(SynthOwnerInterface* owner = nullptr);
    virtual ~CSynth();
    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    // --- Lifecycle
    // Tells the about-to-close listeners, then pumps timer messages while one is busy, at most maxWaitMs.
    void NotifyAboutToClose(DWORD maxWaitMs = kAboutToCloseWaitMs);
    // Before an export: one warning for each driver library the module's components need (walked
    // in list order, modules inside included), the first time the export meets it, unless the
    // "Hide DLL Warning" preference switched it off. showWarning shows the driver's dialog and
    // answers its check box (> 0: switch this warning off), which is then stored and the
    // preferences saved. Without showWarning nothing is shown or stored. True when a driver was
    // warned about or already switched off.
    bool WarnAboutDriverDlls(CInstCustom& module, const std::function<int(int templateId)>& showWarning);
    void SetModified(bool modified) override;
    bool IsModified() const { return m_modified; }

    // --- Timed events: the queue takes the event
    void PostTimedEvent(std::unique_ptr<CTimedEventBase> event) override;
    void PostGuiTimedEvent(std::unique_ptr<CTimedEventBase> event) override;
    void CancelTimedEvents(const CInst* component, bool force) override;
    // The event clock, seconds; new events are stamped with it.
    double GetEventTime() const override;
    CTimedEventQueue& GetTimedEventQueue() override { return *m_eventQueue; }

    // --- Update bracket: audio may be silenced, recompiles and refreshes wait until the
    // outermost EndUpdate, and one repaint follows. Both ends get the same full and stopAudio.
    void BeginUpdate(bool full, bool stopAudio, bool resetVoices);
    void EndUpdate(bool full, bool stopAudio, bool redraw, bool recompile);
    // Bulk operations raise the depth too (UpdateDepthScope); while above 0 nothing is redrawn.
    int GetUpdateDepth() const override { return m_updateDepth; }
    // For a bracket whose ends lie in different calls (the plug-in shell's load and start-up).
    void RaiseUpdateDepth() { ++m_updateDepth; }
    void LowerUpdateDepth() { --m_updateDepth; }
    int GetLightUpdateDepth() const override { return m_lightUpdateDepth; }
    bool IsRecompileSuspended() const override { return m_recompileSuspended; }
    bool IsRefreshSuspended() const { return m_refreshSuspended; }
    void SetRecompileSuspended(bool suspended) override { m_recompileSuspended = suspended; }

    // --- Stream code
    void RebuildStreamCode() override;
    // False, doing nothing, while the latch of an earlier reset is set.
    bool AllSoundOff();
    void RearmAllSoundOff() override;
    void Recompile() override;
    // Nothing while refreshes are suspended; under the audio mutex, each part when asked: the
    // wireless re-match, the recompile, the components' and the preset managers' refresh.
    void RefreshEngine(bool recompile, bool rematchWireless, bool refreshComponents) override;
    // The active audio output receives L2R_StreamReLink(pass id, 0) once code has been built.
    void RelinkAudioOutput(TriggerId passId) override;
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
    bool IsAudioActive() const override;
    // The active audio output's sound process; null without an output or before its first build.
    CMonoSoundProcess* GetMainSoundProcess() override;
    // The active output's running sample counter; 0 without an output.
    std::uint32_t GetSampleCounter() override;

    // The host's audio thread: frames offset .. offset + frames - 1 of every host output channel.
    void RenderBlock(float** inputs, float** outputs, std::int32_t offset, std::int32_t frames, bool replace);

    // --- Modules
    CInstCustom* GetRootModule() const override { return m_rootModule; }
    CInstCustom* GetCurrentModule() const override { return m_currentModule; }
    void SwitchToModule(CInstCustom* module) override;
    void SetCurrentModule(CInstCustom* module);
    // The module the window showed before; a stopping module clears it when it names it.
    CInstCustom* GetPreviousModule() const override { return m_previousModule; }
    void SetPreviousModule(CInstCustom* module) override { m_previousModule = module; }
    // 1, 2, 3 ...; after 0x7fff the lowest id no module uses; 0 when 1 to 0x7ffe are all taken.
    std::uint16_t NextModuleSyncId() override;
    void ClearAllModuleSyncIds() override;
    ModuleStatistics CollectStatistics(bool modules, bool primitives, bool links, bool wireless,
                                       bool syncedModules) override;

    // With the update counter raised, every registered manager sends its program count and
    // current program to its presets again; a preset's order or editing flag changed.
    void RefreshPresetManagers() override;

    // --- State the components share
    CSynthRuntime& GetRuntime() override { return *m_runtime; }
    CBitmapPool& GetBitmapPool() override { return m_bitmapPool; }
    CCpuLoadMeter& GetCpuLoadMeter() override { return m_cpuLoadMeter; }
    CMutex& StateMutex() override { return m_stateMutex; }
    CMutex& ArrayMutex() override { return m_arrayMutex; }
    SynthTeachingGoals& TeachingGoals() override { return *m_teachingGoals; }
    ExportSettingsStore& ExportSettings() override { return *m_exportSettings; }
    SynthMidiSlots& Midi() override { return *m_midi; }
    const SynthMidiSlots& Midi() const { return *m_midi; }
    SynthListenerRegistries& Listeners() override { return *m_listeners; }
    SynthHostAudio& HostAudio() override { return *m_hostAudio; }
    SynthSessionState& Session() override { return *m_session; }
    SynthWindowLink& Window() override { return *m_window; }
    SynthSampleClock& Clock() override { return *m_clock; }
    SynthCrashReport& CrashReport() override { return *m_crashReport; }
    SynthHostWrapper& HostWrapper() override { return *m_hostWrapper; }
    IStandaloneAudio& AudioDevices() override { return *m_audioDevices; }
    // A fresh trigger id or stream-code pass id: the counter, raised first.
    TriggerId NextTriggerId() override { return ++m_triggerCounter; }
    TriggerId GetTriggerCounter() const override { return m_triggerCounter; }
    void SetTriggerCounter(TriggerId counter) { m_triggerCounter = counter; }
    // Raised by FanOutScope while an output sends to more than one link.
    int GetFanOutDepth() const override { return m_fanOutDepth; }
    bool IsDestroying() const override { return m_destroying; }
    int& IoComponentCount() override { return m_ioComponentCount; }
    int& ComPortComponentCount() override { return m_comPortComponentCount; }

    // --- What the timed-event queue asks of its engine (the block calls with the audio mutex held)
    float GetSampleRate() override;
    // While above 0 every audio block is silent.
    std::int32_t GetAudioStopCount() override { return m_audioStopCounter.load(); }
    void RenderHostOutput(float** outputs, std::int32_t start, std::int32_t frames, bool replace) override;
    void RetireFinishedVoices() override;
    CMutex& GetAudioMutex() override;
    CSyncObject* GetPaintingLock() override;
    CMutex* GetStateMutex() override { return &m_stateMutex; }
    void SwitchOffRubyComponent(CInst& component) override;
    void ReleaseTimedEvent(std::unique_ptr<CTimedEventBase> event, bool force) override;
    void FlushRedrawQueue() override;

private:
    friend class FanOutScope;

    SynthOwnerInterface* m_owner;
    CMutex m_stateMutex;
    CMutex m_arrayMutex;
    std::unique_ptr<CInst> m_root;
    CInstCustom* m_rootModule = nullptr;  // m_root
    CInstCustom* m_currentModule = nullptr;
    CInstCustom* m_previousModule = nullptr;
    int m_nextSyncId = 1;
    bool m_syncIdsWrapped = false;
    CCpuLoadMeter m_cpuLoadMeter;
    std::unique_ptr<CTimedEventQueue> m_eventQueue;
    std::unique_ptr<CSynthRuntime> m_runtime;
    std::unique_ptr<SynthTeachingGoals> m_teachingGoals;
    std::unique_ptr<ExportSettingsStore> m_exportSettings;
    std::unique_ptr<SynthMidiSlots> m_midi;
    std::unique_ptr<SynthListenerRegistries> m_listeners;
    std::unique_ptr<IStandaloneAudio> m_audioDevices;
    std::unique_ptr<SynthHostAudio> m_hostAudio;
    std::unique_ptr<SynthSessionState> m_session;
    std::unique_ptr<SynthWindowLink> m_window;
    std::unique_ptr<SynthSampleClock> m_clock;
    std::unique_ptr<SynthCrashReport> m_crashReport;
    std::unique_ptr<SynthHostWrapper> m_hostWrapper;
    bool m_modified = false;
    bool m_destroying = false;
    std::atomic<int> m_audioStopCounter{0};
    bool m_recompileSuspended = false;
    bool m_refreshSuspended = false;
    int m_updateDepth = 0;
    int m_lightUpdateDepth = 0;
    int m_fanOutDepth = 0;
    CBitmapPool m_bitmapPool;
    // Atomic: the GUI thread, a host thread and the audio thread each take ids.
    std::atomic<TriggerId> m_triggerCounter{0};
    bool m_codeBuilt = false;
    int m_ioComponentCount = 0;
    int m_comPortComponentCount = 0;
};
