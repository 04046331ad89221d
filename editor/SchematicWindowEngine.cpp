#include "editor/SchematicWindowEngine.h"

#include "asm/CodeFaultRecord.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/SynthCrashReport.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/win32/Sync.h"

namespace schematic_engine {

std::unique_ptr<CSingleLock> LockRedraw(CSynth* synth) {
    if (!synth) return nullptr;
    return std::make_unique<CSingleLock>(&synth->Window().PaintingLock(), true);
}

CInstCustom* CurrentModule(CSynth* synth) { return synth ? synth->GetCurrentModule() : nullptr; }
NavigationCycles* Cycles(CSynth* synth) { return synth ? &synth->Window().Cycles() : nullptr; }

void SetPanelPictureRefresh(CSynth* synth, bool refresh) {
    if (synth) synth->Session().SetGuiCacheFlag(refresh);
}

void SetSingleComponentRender(CSynth* synth, bool on) {
    if (synth) synth->Session().SetPartialRender(on);
}

void RunGuiTimer(CSynth* synth) {
    if (synth) synth->GetTimedEventQueue().DispatchGuiEvents();
}

void TickRedrawTimerListeners(CSynth* synth) {
    if (synth) synth->Listeners().TickRedrawTimerListeners();
}

void CheckCodeFault(CSynth* synth) {
    const CodeFaultRecord* record = GetCodeFaultRecord();
    if (synth && record && record->faultAddress) synth->CrashReport().ReportStreamCodeCrash();
}

void ForgetWindow(CSynth* synth, ISchematicWindow* window) {
    if (synth && synth->Window().GetSchematicWindow() == window) synth->Window().SetSchematicWindow(nullptr);
}

}  // namespace schematic_engine
