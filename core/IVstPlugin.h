#pragma once
// What the engine asks of the plug-in object that hosts it; the plug-in shell hands it to the
// engine before the schematic is read (the HostWrapper() part). Slots in the system's order.
#include <cstdint>

class CInst;
class MidiMessage;

class IVstPlugin {
public:
    virtual ~IVstPlugin() = default;
    // The version of the plug-in header; the host chunks carry it.
    virtual std::int32_t GetVersion() = 0;
    virtual void Reserved() {}
    // The end and the start of an update bracket that stops audio: processing writes silence
    // in between.
    virtual void UnmuteOutput() = 0;
    virtual void MuteOutput() = 0;
    virtual void UpdateDisplay() = 0;
    virtual void ResizeEditor(CInst* frontPanel) = 0;
    virtual void EditParameter(int parameter, bool begin) = 0;
    virtual void AutomateParameter(int parameter, float value) = 0;
    // Queued for the host after the current block.
    virtual void SendMidi(const MidiMessage& message) = 0;
    virtual void SetLatency(int samples) = 0;
};
