// The engine's half of the component environment.
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "core/ComponentEnvironment.h"
#include "core/ILoadProgress.h"
#include "core/ISchematicWindow.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"

// The functions from here on are plain forwards: they add no lock and no check, so whatever the
// engine's method requires, the caller must see to.
TriggerId SynthNextTriggerId(CSynth& synth) { return synth.NextTriggerId(); }
// The limit mode is kept by the runtime part, not by the engine object itself.
int SynthTriggerLimitMode(CSynth& synth) { return synth.GetRuntime().GetTriggerLimitMode(); }

// Load state belongs to the session: stepping here, and the loading and cancelled questions
// further down, ask the same object.
bool StepSynthLoadProgress(CSynth& synth) { return synth.Session().StepLoadProgress(); }

int SynthFanOutDepth(CSynth& synth) { return synth.GetFanOutDepth(); }
CInstCustom* SynthCurrentModule(CSynth& synth) { return synth.GetCurrentModule(); }
bool SynthIsDestroying(CSynth& synth) { return synth.IsDestroying(); }
bool SynthIsLoading(CSynth& synth) { return synth.Session().IsLoading(); }
// The registry receives the component's address; ownership stays where it was.
void SynthAddLoadedComponent(CSynth& synth, CInst& component) { synth.Listeners().AddLoadedComponent(&component); }
void SynthDropFromRedrawQueues(CSynth& synth, CInst& component) { synth.Window().DropFromRedrawQueues(&component); }
void SynthForgetCycleMember(CSynth& synth, const CInst& component) { synth.Window().ForgetCycleMember(&component); }
// The component serves only to pick out its events; it is passed as const and not changed here.
void SynthCancelTimedEvents(CSynth& synth, const CInst& component, bool force) {
    synth.CancelTimedEvents(&component, force);
}
double SynthEventTime(CSynth& synth) { return synth.GetEventTime(); }
// Handed out unlocked, like the other mutexes below; the caller takes the lock and holds it as
// long as needed.
CMutex& SynthArrayMutex(CSynth& synth) { return synth.ArrayMutex(); }
bool SynthIsPolyPass(CSynth& synth) { return synth.GetRuntime().IsPolyPass(); }
bool SynthIsVoicesToPolyRegistered(CSynth& synth, IPolySectionOwner* owner) {
    return synth.Listeners().IsVoicesToPolyRegistered(owner);
}
CMonoSoundProcess* SynthMainSoundProcess(CSynth& synth) { return synth.GetMainSoundProcess(); }
CMutex& SynthAudioMutex(CSynth& synth) { return synth.GetAudioMutex(); }
CMutex& SynthStateMutex(CSynth& synth) { return synth.StateMutex(); }
// Taken straight from the runtime's member, as the engine is not asked through a method of its
// own.
CMutex& SynthRedrawMutex(CSynth& synth) { return synth.GetRuntime().m_redrawMutex; }
// A reference to the engine's own part, not a copy, so changes made through it take effect in the
// engine. The same goes for the parts that follow.
SynthListenerRegistries& SynthRegistries(CSynth& synth) { return synth.Listeners(); }
SynthMidiSlots& SynthMidi(CSynth& synth) { return synth.Midi(); }
SynthWindowLink& SynthWindow(CSynth& synth) { return synth.Window(); }
SynthSessionState& SynthSession(CSynth& synth) { return synth.Session(); }
SynthSampleClock& SynthClock(CSynth& synth) { return synth.Clock(); }
CSynthRuntime& SynthRuntime(CSynth& synth) { return synth.GetRuntime(); }
ExportSettingsStore& SynthExportSettings(CSynth& synth) { return synth.ExportSettings(); }
CBitmapPool& SynthBitmapPool(CSynth& synth) { return synth.GetBitmapPool(); }
SynthTeachingGoals& SynthGoals(CSynth& synth) { return synth.TeachingGoals(); }
// True with a running output device, and also in an exported run mode, where no such device is
// needed.
bool SynthIsAudioActive(CSynth& synth) { return synth.IsAudioActive(); }
// The event is taken by value and moved on, so the caller's pointer is empty after the call.
void SynthPostTimedEvent(CSynth& synth, std::unique_ptr<CTimedEventBase> event) { synth.PostTimedEvent(std::move(event)); }
CInstCustom* SynthPreviousModule(CSynth& synth) { return synth.GetPreviousModule(); }
void SynthSetPreviousModule(CSynth& synth, CInstCustom* module) { synth.SetPreviousModule(module); }
// Five flags of one type in a row: a swapped pair would still compile, so keep the order the same
// here and in CollectStatistics.
ModuleStatistics SynthCollectStatistics(CSynth& synth, bool modules, bool primitives, bool links, bool wireless,
                                        bool syncedModules) {
    return synth.CollectStatistics(modules, primitives, links, wireless, syncedModules);
}
void SynthModuleGuiResized(CSynth& synth, CInst* gui) { synth.HostWrapper().OnModuleGuiResized(gui); }
CInstCustom* SynthRootModule(CSynth& synth) { return synth.GetRootModule(); }
float SynthSampleRate(CSynth& synth) { return synth.GetSampleRate(); }
// Gives 0 while there is no active output section, so 0 does not prove that a stream has just
// started.
std::uint32_t SynthSampleCounter(CSynth& synth) { return synth.GetSampleCounter(); }
// For reading the counter. A new walk over the links should take its id from SynthNextTriggerId,
// because components stop at an id they have just handled.
TriggerId SynthTriggerCounter(CSynth& synth) { return synth.GetTriggerCounter(); }
int SynthUpdateDepth(CSynth& synth) { return synth.GetUpdateDepth(); }
// Sets the state that SynthIsPolyPass reads; it lies in the runtime and so holds for the whole
// engine, not for one component.
void SynthSetPolyPass(CSynth& synth, bool polyPass) { synth.GetRuntime().SetPolyPass(polyPass); }
// Lets the next all-sound-off run again; until then AllSoundOff returns false without doing
// anything.
void SynthRearmAllSoundOff(CSynth& synth) { synth.RearmAllSoundOff(); }
// The pass id comes from the caller, so the relink can belong to a pass already under way.
void SynthRelinkAudioOutput(CSynth& synth, TriggerId passId) { synth.RelinkAudioOutput(passId); }
void SynthRefreshEngine(CSynth& synth, bool recompile, bool rematchWireless, bool refreshComponents) {
    synth.RefreshEngine(recompile, rematchWireless, refreshComponents);
}
bool SynthRecompileSuspended(CSynth& synth) { return synth.IsRecompileSuspended(); }
// This forward does not ask SynthRecompileSuspended itself.
void SynthRecompile(CSynth& synth) { synth.Recompile(); }
void SynthPostGuiTimedEvent(CSynth& synth, std::unique_ptr<CTimedEventBase> event) {
    synth.PostGuiTimedEvent(std::move(event));
}
// Goes directly to the event queue, whereas SynthPostGuiTimedEvent goes through the engine's own
// method.
void SynthPostGuiEventInOrder(CSynth& synth, std::unique_ptr<CTimedEventBase> event) {
    synth.GetTimedEventQueue().PostGuiInOrder(std::move(event));
}
ISchematicWindow* SynthSchematicWindow(CSynth& synth) { return synth.Window().GetSchematicWindow(); }
bool SynthGuiLayoutTriggersOn(CSynth& synth) { return synth.Session().AreGuiLayoutTriggersOn(); }
bool SynthIsPartialRender(CSynth& synth) { return synth.Session().IsPartialRender(); }
// Both pointers are handed on untested, null included.
void SynthInvalidateComponent(CSynth& synth, CInst* component, const RECT* rectangle) {
    synth.Window().InvalidateComponent(component, rectangle);
}
void SynthQueueRedraw(CSynth& synth, CInst& component, const Gdiplus::RectF& area, bool merge) {
    synth.Window().QueueRedraw(&component, area, merge);
}

// The earlier state is neither copied nor freed at this point.
void SynthRecordStateChange(CSynth& synth, CInst& component, CStateData* before) {
    synth.Window().RecordStateChange(component, before);
}

void SynthPostGuiMidi(CSynth& synth, CInst& target, const MidiMessage& message) { synth.PostGuiMidi(target, message); }

CInst* SynthMouseTarget(CSynth& synth) { return synth.Window().GetMouseTarget(); }
CInst* SynthMouseCaptureHolder(CSynth& synth) { return synth.Window().GetMouseCaptureHolder(); }
// Replaces the holder that SynthMouseCaptureHolder reports; the window part receives a bare
// pointer and no ownership.
void SynthSetMouseCaptureHolder(CSynth& synth, CInst* holder) { synth.Window().SetMouseCaptureHolder(holder); }
// Answered from the session's saving state.
bool SynthExportInProgress(CSynth& synth) { return synth.Session().IsExportSaving(); }

bool SynthLoadCancelled(CSynth& synth) { return synth.Session().IsLoadCancelled(); }
