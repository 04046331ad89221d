#pragma once
// What the engine asks of the plug-in object that hosts it; the plug-in shell hands it to the
// engine before the schematic is read (CSynth::SetPluginWrapper).
#include <cstdint>

class CInstModuleGui;
class MidiMessage;

class IVstPlugin {
public:
    virtual ~IVstPlugin() = default;
    // The version of the plug-in header; the host chunks carry it.
    virtual std::int32_t GetVersion() = 0;
    virtual void SuspendProcessing() = 0;
    virtual void ResumeProcessing() = 0;
    virtual void UpdateDisplay() = 0;
    virtual void EditGesture(int parameter, bool begin) = 0;
    virtual void AutomateParameter(int parameter, float value) = 0;
    virtual void SetLatency(int samples) = 0;
    virtual void ResizeEditor(CInstModuleGui* frontPanel) = 0;
    // Queued for the host after the current block.
    virtual void SendMidi(const MidiMessage& message) = 0;
};
