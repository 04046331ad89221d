#pragma once
// What a component asks of the objects around it: its engine, its module, and the timed events and
// MIDI messages that reach it. The engine's own are defined in core; those of the families above
// (the module, the front panel, the Ruby bridge) reach them through core/FamilyServices.h, or
// through an interface the owner installs (core/RubyEditCleanup.h, core/IMidiInputSelectors.h).
#include <memory>

#include "core/CInst.h"
#include "core/CTimedEventMIDI.h"
#include "core/FamilyServices.h"
#include "core/IMidiInputSelectors.h"
#include "core/RubyEditCleanup.h"

class CBitmapPool;
class CMutex;
class CSchematicControlArea;
class CSynthRuntime;
class ExportSettingsStore;
class ISchematicWindow;
class IPolySectionOwner;
class SynthListenerRegistries;
class SynthMidiSlots;
class SynthSampleClock;
class SynthSessionState;
class SynthTeachingGoals;
class SynthWindowLink;
struct ModuleStatistics;
struct RECT;

// Engine object.
TriggerId SynthNextTriggerId(CSynth& synth);
// The run-time object's trigger-limit mode (1: the high limit; anything else the low one).
int SynthTriggerLimitMode(CSynth& synth);
// False when a load progress is attached and was cancelled; otherwise steps it (if attached) and
// answers true.
bool StepSynthLoadProgress(CSynth& synth);
int SynthFanOutDepth(CSynth& synth);
CInstCustom* SynthCurrentModule(CSynth& synth);
bool SynthIsDestroying(CSynth& synth);
bool SynthIsLoading(CSynth& synth);
void SynthAddLoadedComponent(CSynth& synth, CInst& component);
void SynthDropFromRedrawQueues(CSynth& synth, CInst& component);
// The editor's navigation cycles forget a component that leaves its module or is deleted.
void SynthForgetCycleMember(CSynth& synth, const CInst& component);
// Releases, unrun, every queued timed event aimed at the component or sent through its outputs;
// with force each is deleted at once, also those only the Ruby interpreter thread may delete.
void SynthCancelTimedEvents(CSynth& synth, const CInst& component, bool force = false);
// Seconds on the engine's timed-event clock.
double SynthEventTime(CSynth& synth);
CMutex& SynthArrayMutex(CSynth& synth);
// When the engine has a schematic window, it records an undoable change holding the component, its
// current state (GetStateData) and the state before; otherwise nothing.
void SynthRecordStateChange(CSynth& synth, CInst& component, CStateData* before);
// Queues a copy of the message for the component on the GUI heap, as a MIDI event of connector
// index 99 stamped with the engine's event time.
void SynthPostGuiMidi(CSynth& synth, CInst& target, const MidiMessage& message);
// The view component that last took mouse input; null when none.
CInst* SynthMouseTarget(CSynth& synth);
// The component holding the engine's mouse (the window reads a holder as the engine's capture);
// null when free.
CInst* SynthMouseCaptureHolder(CSynth& synth);
void SynthSetMouseCaptureHolder(CSynth& synth, CInst* holder);
// Set while a poly section is being built: value outputs report their offset inside the voice data.
bool SynthIsPolyPass(CSynth& synth);
bool SynthIsVoicesToPolyRegistered(CSynth& synth, IPolySectionOwner* owner);
// The active audio output's sound process; null when none.
CMonoSoundProcess* SynthMainSoundProcess(CSynth& synth);
CMutex& SynthAudioMutex(CSynth& synth);
CMutex& SynthStateMutex(CSynth& synth);
// Held while the window composes its picture; taken before the audio mutex.
CMutex& SynthRedrawMutex(CSynth& synth);
// The engine's parts, for a component that includes the part's header.
SynthListenerRegistries& SynthRegistries(CSynth& synth);
SynthMidiSlots& SynthMidi(CSynth& synth);
SynthWindowLink& SynthWindow(CSynth& synth);
SynthSessionState& SynthSession(CSynth& synth);
SynthSampleClock& SynthClock(CSynth& synth);
CSynthRuntime& SynthRuntime(CSynth& synth);
ExportSettingsStore& SynthExportSettings(CSynth& synth);
CBitmapPool& SynthBitmapPool(CSynth& synth);
SynthTeachingGoals& SynthGoals(CSynth& synth);
// A device runs, or the host drives the audio.
bool SynthIsAudioActive(CSynth& synth);
void SynthPostTimedEvent(CSynth& synth, std::unique_ptr<CTimedEventBase> event);
// The module the window showed before.
CInstCustom* SynthPreviousModule(CSynth& synth);
void SynthSetPreviousModule(CSynth& synth, CInstCustom* module);
ModuleStatistics SynthCollectStatistics(CSynth& synth, bool modules, bool primitives, bool links, bool wireless,
                                        bool syncedModules);
// A front panel changed its size: a top-level one sizes the host's editor.
void SynthModuleGuiResized(CSynth& synth, CInst* gui);
CInstCustom* SynthRootModule(CSynth& synth);
float SynthSampleRate(CSynth& synth);
// The active output's running sample counter; 0 without an output.
std::uint32_t SynthSampleCounter(CSynth& synth);
// The last trigger id handed out, without raising the counter.
TriggerId SynthTriggerCounter(CSynth& synth);
int SynthUpdateDepth(CSynth& synth);
void SynthSetPolyPass(CSynth& synth, bool polyPass);
void SynthRearmAllSoundOff(CSynth& synth);
void SynthRelinkAudioOutput(CSynth& synth, TriggerId passId);
void SynthRefreshEngine(CSynth& synth, bool recompile, bool rematchWireless, bool refreshComponents);
// Set inside an update bracket (CSynth::BeginUpdate), whose end recompiles once.
bool SynthRecompileSuspended(CSynth& synth);
void SynthRecompile(CSynth& synth);
void SynthPostGuiTimedEvent(CSynth& synth, std::unique_ptr<CTimedEventBase> event);
// Any thread: due at once on the GUI thread, in posting order (the hand-over of worker values).
void SynthPostGuiEventInOrder(CSynth& synth, std::unique_ptr<CTimedEventBase> event);
ISchematicWindow* SynthSchematicWindow(CSynth& synth);
bool SynthGuiLayoutTriggersOn(CSynth& synth);
bool SynthIsPartialRender(CSynth& synth);
// Repaints at once: the component (the whole window for null), or the rectangle in window pixels.
void SynthInvalidateComponent(CSynth& synth, CInst* component, const RECT* rectangle = nullptr);
// An empty area stands for the whole component.
void SynthQueueRedraw(CSynth& synth, CInst& component, const Gdiplus::RectF& area, bool merge);

// Module component.
CInst& ModuleAsComponent(CInstCustom& module);
bool ModuleContains(CInstCustom& module, const CInst& component);
// The list of children that receive the module's Stop and Start.
void ModuleAddStopStartChild(CInstCustom& module, CInst& component);
void ModuleRemoveStopStartChild(CInstCustom& module, CInst& component);
// The module's link list: appends; erases the first occurrence (nothing when absent). Neither
// changes who owns the link.
void ModuleAddLink(CInstCustom& module, CLink& link);
void ModuleRemoveLink(CInstCustom& module, CLink& link);
// Marks the module and every enclosing one as having a link at its depth limit, and the inverse
// (which keeps the mark while another link or component of the module still reports an error).
void ModuleMarkErrorInside(CInstCustom& module);
void ModuleClearErrorInside(CInstCustom& module);
// The component is a module whose excluded-from-export flag is set.
bool IsModuleExcludedFromExport(CInst& component);
float ModuleZoom(CInstCustom& module);
Gdiplus::PointF ModuleViewOffset(CInstCustom& module);
void ModuleArrangeConnectors(CInstCustom& module);
// A link from the source's output to the target's input, made in the module.
void ModuleLinkPins(CInstCustom& module, CInst* source, CInst* target, int outputIndex, int inputIndex);

// Module contents: what the contents of a module reach of the module, the engine and the
// component kinds they treat apart.
class CModuleContents;
class CModulePropertiesLink;
CModuleContents& ModuleContents(CInstCustom& module);
// The module a component is; null for every other component.
CInstCustom* ComponentAsModule(CInst& component);
bool ModuleIsSynced(CInstCustom& module);
// No panel shown, or the shown panel keeps the module frame.
bool ModulePanelHasFrame(CInstCustom& module);
// Set by the export writers while they write the root module and the index paths.
bool SynthExportInProgress(CSynth& synth);
// True when a load progress is attached and was cancelled; steps nothing.
bool SynthLoadCancelled(CSynth& synth);
