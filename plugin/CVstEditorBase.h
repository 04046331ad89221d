#pragma once
// What every plug-in editor shares: the engine's schematic window, made with the editor (hidden,
// without a native window, so no display is reached before the host opens the editor) and
// created inside the host's window at every open, showing the top module's front panel at the
// window's top-left corner.
#include <memory>

#include "plugin/IEditorWindow.h"

class CInstCustom;
class CSynth;

class CVstEditorBase {
public:
    CVstEditorBase(CSynth* synth, CInstCustom* topModule);
    virtual ~CVstEditorBase();
    CVstEditorBase(const CVstEditorBase&) = delete;
    CVstEditorBase& operator=(const CVstEditorBase&) = delete;

    // The front panel's size in pixels: the panel rectangle times the containing module's zoom.
    void GetSize(int& width, int& height) const;
    // The window object, attached to the engine and sized to the panel, hidden and without parent.
    void MakeHidden();
    // False when the window could not be made inside the parent (the debug output says why).
    bool Open(void* parent);
    void Close();
    IEditorWindow* GetWindow() const { return m_window.get(); }

private:
    std::unique_ptr<IEditorWindow> m_window;
    CInstCustom* m_topModule;
    CSynth* m_synth;
};
