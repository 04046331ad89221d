#pragma once
// The window the plug-in editor shows the front panel in: what the editor asks of the schematic
// window (made once, created inside the host's window at every open, hidden and taken out of it at
// close). editor/CSchematicWnd implements it; engine tests use plugin/HeadlessEditorWindow.
#include "core/ISchematicWindow.h"
#include "platform/win32/Types.h"

class CSynth;

class IEditorWindow : public ISchematicWindow {
public:
    // A visible child of the parent (the host's window id; null: the desktop), at (0, 0), in
    // pixels. A parent that does not exist leaves no window.
    virtual void CreateChild(void* parent, int width, int height) = 0;
    // False when it had no window.
    virtual BOOL DestroyWindow() = 0;
    virtual bool HasWindow() const = 0;
    virtual void Hide() = 0;
    // Null makes it a top-level window again.
    virtual void SetParentWindow(void* parent) = 0;
    // Without moving it, redrawing it or changing its order.
    virtual void Resize(int width, int height) = 0;
    virtual void AttachSynth(CSynth* synth) = 0;
    virtual void StartGuiTimer() = 0;
    virtual void StopGuiTimer() = 0;
    virtual void RebuildBackBuffer() = 0;
    // Set by the editor's open and close; the window's next paint rebuilds its picture first and
    // clears it.
    bool refreshPending = false;
};
