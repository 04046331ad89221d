#pragma once
// The plug-in's editor: the host asks it for its size and opens it inside its own window.
// Keys, the wheel and the knob mode are refused, so the host handles them.
#include "platform/vst2/AudioEffectX.h"
#include "plugin/CVstEditorBase.h"

class CVst2Editor : public AEffEditor, public CVstEditorBase {
public:
    // Made once: opened on the desktop and closed again, so the window exists, hidden.
    CVst2Editor(AudioEffect* effect, CSynth* synth, CInstCustom* topModule);

    bool getRect(ERect** rect) override;
    bool open(void* parent) override;
    void close() override;
    // The host's idle call drives the editor's windows: their X events, timers and messages.
    void idle() override;
    bool onKeyDown(VstKeyCode&) override { return false; }
    bool onKeyUp(VstKeyCode&) override { return false; }
    bool onWheel(float) override { return false; }
    bool setKnobMode(VstInt32) override { return false; }

private:
    ERect m_rect{};
};
