#pragma once
// The modal dialog of an engine's trigger-limit settings, as the schematic window opens it.
class CSynth;
class CWnd;

class ITriggerLimitDialog {
public:
    virtual ~ITriggerLimitDialog() = default;
    virtual void RunModal(CSynth& synth, CWnd* owner) = 0;
};
