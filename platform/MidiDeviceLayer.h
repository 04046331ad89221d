#pragma once
// What the engine asks of the process's MIDI device layer: device counts and names, opening ports,
// sending, and a receiver for input. The layer installs itself once per process; until one is
// installed there are no devices and every open fails.
#include "platform/mfc/CString.h"

class MidiMessage;

// Receives MIDI from input ports, on the device layer's callback thread.
class IMIDIInReceiver {
public:
    virtual ~IMIDIInReceiver() = default;
    // The message is valid during the call only.
    virtual void ReceiveMidi(int device, MidiMessage* message) = 0;
    virtual void ReceiveMidiError(int device, MidiMessage* message) { (void)device, (void)message; }
};

class IMidiDeviceLayer {
public:
    virtual ~IMidiDeviceLayer() = default;
    virtual int GetMidiInputDeviceCount() = 0;
    // Empty when the device has no name or does not exist.
    virtual CString GetMidiInputDeviceName(int device) = 0;
    virtual int GetMidiOutputDeviceCount() = 0;
    virtual CString GetMidiOutputDeviceName(int device) = 0;
    virtual bool OpenMidiInput(IMIDIInReceiver* receiver, int device) = 0;
    virtual bool OpenMidiOutput(int device) = 0;
    virtual bool SendMidiOutput(int device, const MidiMessage& message) = 0;
    // Input ports delivering to this receiver stay open and drop their input from then on.
    virtual void DetachMidiReceiver(IMIDIInReceiver* receiver) = 0;
};

// Not owned; null removes the layer.
void SetMidiDeviceLayer(IMidiDeviceLayer* layer);
IMidiDeviceLayer* GetMidiDeviceLayer();

// The installed layer's answers; without a layer: no devices, empty names, false.
int GetMidiInputDeviceCount();
CString GetMidiInputDeviceName(int device);
int GetMidiOutputDeviceCount();
CString GetMidiOutputDeviceName(int device);
bool OpenMidiInput(IMIDIInReceiver* receiver, int device);
bool OpenMidiOutput(int device);
bool SendMidiOutput(int device, const MidiMessage& message);
void DetachMidiReceiver(IMIDIInReceiver* receiver);
