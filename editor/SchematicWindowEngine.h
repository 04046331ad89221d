#pragma once
// Everything the schematic window and its view model ask of the engine, in one place. Every call
// takes a null engine and then does nothing (the window without an engine shows backgrounds).
#include <memory>

class CInstCustom;
class CSingleLock;
class CSynth;
class ISchematicWindow;
struct NavigationCycles;

namespace schematic_engine {

// The engine's redraw mutex, held for the guard's life; no lock without an engine.
std::unique_ptr<CSingleLock> LockRedraw(CSynth* synth);
CInstCustom* CurrentModule(CSynth* synth);
NavigationCycles* Cycles(CSynth* synth);
// While cleared, module panels keep their cached pictures (a dragged selection).
void SetPanelPictureRefresh(CSynth* synth, bool refresh);
// Set while only chosen components are drawn: modules then draw their panels live.
void SetSingleComponentRender(CSynth* synth, bool on);
// Timer 101: the GUI-side timed events, then the queued redraws.
void RunGuiTimer(CSynth* synth);
// Timer 100.
void TickRedrawTimerListeners(CSynth* synth);
// Timer 5: reports a fault of the generated code once, when one is recorded.
void CheckCodeFault(CSynth* synth);
// The engine forgets the window when it names it.
void ForgetWindow(CSynth* synth, ISchematicWindow* window);

}  // namespace schematic_engine
