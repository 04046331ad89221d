#pragma once
// The window the plug-in editor shows the front panel in: what the editor asks of the schematic
// window (made once, created inside the host's window at every open, hidden and taken out of it at
// close). The process makes its windows through one factory; until the schematic window exists
// the factory makes HeadlessEditorWindow.
#include <functional>
#include <memory>

#include "core/ISchematicWindow.h"

class CSynth;

class IEditorWindow : public ISchematicWindow {
public:
    // A visible child of the parent (null: the desktop), at (0, 0), in pixels.
    virtual void CreateChild(void* parent, int width, int height) = 0;
    // Nothing when it has no window.
    virtual void DestroyWindow() = 0;
    virtual bool HasWindow() const = 0;
    virtual void Hide() = 0;
    virtual void SetParent(void* parent) = 0;
    // Without moving it, redrawing it or changing its order.
    virtual void Resize(int width, int height) = 0;
    virtual void AttachSynth(CSynth* synth) = 0;
    virtual void StartGuiTimer() = 0;
    virtual void StopGuiTimer() = 0;
    virtual void RebuildBackBuffer() = 0;
    // Cleared by the window's own paint after a full refresh.
    bool refreshPending = false;
};

using EditorWindowFactory = std::function<std::unique_ptr<IEditorWindow>()>;

// Null puts the headless window back.
void SetEditorWindowFactory(EditorWindowFactory factory);
std::unique_ptr<IEditorWindow> MakeEditorWindow();
