/*
 * Each function here turns the owner into the engine interface with AsEngine and tests the result
 * before going further, so the window can call them without knowing whether an engine exists. They
 * hold no state of their own. The module and cycles handed back still belong to the engine, while
 * the redraw guard belongs to the caller.
 */
#include "editor/SchematicWindowEngine.h"

#include "asm/CodeFaultRecord.h"
#include "core/IComponentEngine.h"
#include "core/CTimedEventQueue.h"
#include "core/SynthCrashReport.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/win32/Sync.h"

namespace schematic_engine {

// Keep the returned guard in a named variable: as a discarded temporary it would unlock again at
// once. It points at a mutex inside the engine, so it must be released before the engine goes.
std::unique_ptr<CSingleLock> LockRedraw(CSynth* owner) {
    IComponentEngine* synth = AsEngine(owner);
    if (!synth) return nullptr;
    return std::make_unique<CSingleLock>(&synth->Window().PaintingLock(), true);
}

CInstCustom* CurrentModule(CSynth* owner) {
    IComponentEngine* synth = AsEngine(owner);
    return synth ? synth->GetCurrentModule() : nullptr;
}
NavigationCycles* Cycles(CSynth* owner) {
    IComponentEngine* synth = AsEngine(owner);
    return synth ? &synth->Window().Cycles() : nullptr;
}

void SetPanelPictureRefresh(CSynth* owner, bool refresh) {
    IComponentEngine* synth = AsEngine(owner);
    if (synth) synth->Session().SetGuiCacheFlag(refresh);
}

void SetSingleComponentRender(CSynth* owner, bool on) {
    IComponentEngine* synth = AsEngine(owner);
    if (synth) synth->Session().SetPartialRender(on);
}

void RunGuiTimer(CSynth* owner) {
    IComponentEngine* synth = AsEngine(owner);
    if (synth) synth->GetTimedEventQueue().DispatchGuiEvents();
}

void TickRedrawTimerListeners(CSynth* owner) {
    IComponentEngine* synth = AsEngine(owner);
    if (synth) synth->Listeners().TickRedrawTimerListeners();
}

// A record without a fault address counts as no fault.
void CheckCodeFault(CSynth* owner) {
    IComponentEngine* synth = AsEngine(owner);
    const CodeFaultRecord* record = GetCodeFaultRecord();
    if (synth && record && record->faultAddress) synth->CrashReport().ReportStreamCodeCrash();
}

// The comparison keeps a closing window from clearing the registration of another one.
void ForgetWindow(CSynth* owner, ISchematicWindow* window) {
    IComponentEngine* synth = AsEngine(owner);
    if (synth && synth->Window().GetSchematicWindow() == window) synth->Window().SetSchematicWindow(nullptr);
}

}  // namespace schematic_engine
