// The component environment over the stand-ins of the engine, the module, the timed events and
// the window areas of views.
#include <algorithm>

#include "core/ComponentEnvironment.h"
#include "support/StandInModule.h"
#include "support/StandInSynth.h"
#include "support/StandInTimedEvents.h"
#include "support/StandInViewWndArea.h"

TriggerId& SynthTriggerCounter(CSynth& synth) { return synth.triggerCounter; }
int SynthTriggerLimitMode(CSynth& synth) { return synth.triggerLimitMode; }

bool StepSynthLoadProgress(CSynth& synth) {
    if (!synth.hasLoadProgress) return true;
    if (synth.loadProgressCancelled) return false;
    ++synth.loadProgressSteps;
    return true;
}

int& SynthUpdateDepth(CSynth& synth) { return synth.updateDepth; }
int& SynthFanOutDepth(CSynth& synth) { return synth.fanOutDepth; }
CInstCustom* SynthCurrentModule(CSynth& synth) { return synth.currentModule; }
bool SynthIsDestroying(CSynth& synth) { return synth.destroying; }
bool SynthIsLoading(CSynth& synth) { return synth.loading; }
void SynthAddLoadedComponent(CSynth& synth, CInst& component) { synth.loadedComponents.push_back(&component); }
void SynthDropFromRedrawQueues(CSynth& synth, CInst& component) {
    synth.droppedFromRedrawQueues.push_back(&component);
}
CMutex& SynthArrayMutex(CSynth& synth) { return synth.arrayMutex; }

void SynthRecordStateChange(CSynth& synth, CInst& component, CStateData* before) {
    if (synth.hasSchematicWindow) synth.stateChanges.push_back({&component, before});
}

void SynthPostGuiMidi(CSynth& synth, CInst& target, const MidiMessage& message) {
    auto event = std::make_unique<CTimedEventMIDI>();
    event->target = &target;
    event->index = 99;
    event->time = synth.eventTime;
    event->message = message;
    synth.guiHeap.push_back(std::move(event));
}

CInst* SynthMouseTarget(CSynth& synth) { return synth.mouseTarget; }

CInst& ModuleAsComponent(CInstCustom& module) { return module; }

bool ModuleContains(CInstCustom& module, const CInst& component) {
    return std::find(module.contents.begin(), module.contents.end(), &component) != module.contents.end();
}

void ModuleAddStopStartChild(CInstCustom& module, CInst& component) {
    module.stopStartChildren.push_back(&component);
}

void ModuleRemoveStopStartChild(CInstCustom& module, CInst& component) {
    auto& list = module.stopStartChildren;
    if (auto it = std::find(list.begin(), list.end(), &component); it != list.end()) list.erase(it);
}

void ModuleAddLink(CInstCustom& module, CLink& link) { module.links.push_back(&link); }

void ModuleRemoveLink(CInstCustom& module, CLink& link) {
    auto& list = module.links;
    if (auto it = std::find(list.begin(), list.end(), &link); it != list.end()) list.erase(it);
}

void ModuleMarkErrorInside(CInstCustom& module) { ++module.errorMarks; }
void ModuleClearErrorInside(CInstCustom& module) { ++module.errorClears; }

bool IsModuleExcludedFromExport(CInst& component) {
    auto* module = dynamic_cast<CInstCustom*>(&component);
    return module && module->excludedFromExport;
}

CInst* WndAreaComponent(CViewWndArea& area) { return area.component; }

MidiMessage* GetTimedEventMidi(CTimedEventBase& event, TimedEventMidiKind& kind) {
    kind = TimedEventMidiKind::None;
    if (auto* midi = dynamic_cast<CTimedEventMIDI*>(&event)) {
        kind = TimedEventMidiKind::MidiEvent;
        return &midi->message;
    }
    if (auto* value = dynamic_cast<CTimedEventValue*>(&event); value && value->rubyMidi) {
        kind = TimedEventMidiKind::RubyMidiValue;
        return &*value->rubyMidi;
    }
    return nullptr;
}

std::shared_ptr<MidiMessage> CopyMidiMessage(const MidiMessage& message) {
    return std::make_shared<MidiMessage>(message);
}
