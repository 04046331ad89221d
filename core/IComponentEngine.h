#pragma once
// What a component, and the editor that works on components, may ask of its engine: the engine's
// parts (one header each), trigger ids, the timed-event queue and its clock, the run state and the
// shown module. CSynth implements it; a component reaches it through CInst::GetEngine. Everything
// else of the engine is core's own.
#include <cstdint>
#include <memory>

#include "core/CInst.h"

class CBitmapPool;
class CCpuLoadMeter;
class CMutex;
class CSynthRuntime;
class CTimedEventQueue;
class ExportSettingsStore;
class IStandaloneAudio;
class SynthCrashReport;
class SynthHostAudio;
class SynthHostWrapper;
class SynthListenerRegistries;
class SynthMidiSlots;
class SynthSampleClock;
class SynthSessionState;
class SynthTeachingGoals;
class SynthWindowLink;
struct ModuleStatistics;

class IComponentEngine {
public:
    // --- The parts
    virtual SynthListenerRegistries& Listeners() = 0;
    virtual SynthMidiSlots& Midi() = 0;
    virtual SynthWindowLink& Window() = 0;
    virtual SynthSessionState& Session() = 0;
    virtual SynthSampleClock& Clock() = 0;
    virtual SynthHostWrapper& HostWrapper() = 0;
    virtual SynthHostAudio& HostAudio() = 0;
    virtual SynthCrashReport& CrashReport() = 0;
    // The stand-alone audio devices (ASIO and DirectSound).
    virtual IStandaloneAudio& AudioDevices() = 0;
    virtual CCpuLoadMeter& GetCpuLoadMeter() = 0;
    virtual CTimedEventQueue& GetTimedEventQueue() = 0;
    virtual CSynthRuntime& GetRuntime() = 0;
    virtual ExportSettingsStore& ExportSettings() = 0;
    virtual CBitmapPool& GetBitmapPool() = 0;
    virtual SynthTeachingGoals& TeachingGoals() = 0;
    // Taken before the audio mutex.
    virtual CMutex& StateMutex() = 0;
    virtual CMutex& ArrayMutex() = 0;
    virtual CMutex& GetAudioMutex() = 0;

    // --- Trigger ids and timed events: the queue takes the event
    // A fresh trigger id or stream-code pass id: the counter, raised first.
    virtual TriggerId NextTriggerId() = 0;
    // The last id handed out, without raising the counter.
    virtual TriggerId GetTriggerCounter() const = 0;
    virtual void PostTimedEvent(std::unique_ptr<CTimedEventBase> event) = 0;
    virtual void PostGuiTimedEvent(std::unique_ptr<CTimedEventBase> event) = 0;
    // Releases, unrun, every queued event aimed at the component or sent through its outputs; with
    // force each is deleted at once, also those only the Ruby interpreter thread may delete.
    virtual void CancelTimedEvents(const CInst* component, bool force) = 0;
    // Seconds on the event clock; new events are stamped with it.
    virtual double GetEventTime() const = 0;
    // Queues a copy of the message for the component on the GUI heap, as a MIDI event of connector
    // index 99 stamped with the event time.
    void PostGuiMidi(CInst& target, const MidiMessage& message);

    // A sync id no module of the schematic carries.
    virtual std::uint16_t NextModuleSyncId() = 0;

    // --- Run state
    virtual bool IsDestroying() const = 0;
    // A device runs, or the host drives the audio.
    virtual bool IsAudioActive() const = 0;
    // Above 0 inside an update bracket or a bulk operation: nothing is redrawn meanwhile.
    virtual int GetUpdateDepth() const = 0;
    // Set inside an update bracket, whose end recompiles once.
    virtual bool IsRecompileSuspended() const = 0;
    // A preset program change clears it under the audio mutex, so that its bracket's end
    // recompiles nothing.
    virtual void SetRecompileSuspended(bool suspended) = 0;
    // Above 0 inside a light update bracket.
    virtual int GetLightUpdateDepth() const = 0;
    // Above 0 while an output sends to more than one link.
    virtual int GetFanOutDepth() const = 0;
    virtual float GetSampleRate() = 0;
    // While above 0 every audio block is silent.
    virtual std::int32_t GetAudioStopCount() = 0;
    // The active output's running sample counter; 0 without an output.
    virtual std::uint32_t GetSampleCounter() = 0;
    // The schematic has changes not saved (the host's or the frame's title shows it).
    virtual void SetModified(bool modified) = 0;
    // The active audio output's sound process; null when none.
    virtual CMonoSoundProcess* GetMainSoundProcess() = 0;
    // Live device components of each kind, kept by their bases: +1 at construction and each Start,
    // -1 at each Stop. Nothing reads them yet.
    virtual int& IoComponentCount() = 0;
    virtual int& ComPortComponentCount() = 0;

    // --- Modules
    virtual CInstCustom* GetRootModule() const = 0;
    virtual CInstCustom* GetCurrentModule() const = 0;
    // The window shows that module from now on.
    virtual void SwitchToModule(CInstCustom* module) = 0;
    // The module the window showed before.
    virtual CInstCustom* GetPreviousModule() const = 0;
    virtual void SetPreviousModule(CInstCustom* module) = 0;
    virtual ModuleStatistics CollectStatistics(bool modules, bool primitives, bool links, bool wireless,
                                               bool syncedModules) = 0;
    // No module of the engine is a synchronised copy any more.
    virtual void ClearAllModuleSyncIds() = 0;

    // --- Stream code
    virtual void RebuildStreamCode() = 0;
    virtual void Recompile() = 0;
    virtual void RefreshEngine(bool recompile, bool rematchWireless, bool refreshComponents) = 0;
    virtual void RelinkAudioOutput(TriggerId passId) = 0;
    virtual void RearmAllSoundOff() = 0;
    // With the update counter raised, every registered preset manager sends its program count and
    // current program to its presets again.
    virtual void RefreshPresetManagers() = 0;

protected:
    ~IComponentEngine() = default;
};

// The engine object as a component sees it; null for null. For the engine handed to a constructor,
// before the component has a parent to find it through.
IComponentEngine* AsEngine(CSynth* synth);
