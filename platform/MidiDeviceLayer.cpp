/*
 * Forwards MIDI device queries, opens and sends to the one layer installed for the process. The
 * shared atomic pointer is loaded afresh on each call, so a newly installed layer serves the next
 * one. A null pointer yields a neutral result instead of a call.
 */
#include "platform/MidiDeviceLayer.h"

#include <atomic>

namespace {

// Read from device threads while the GUI thread may install the layer.
std::atomic<IMidiDeviceLayer*> InstalledLayer{nullptr};

}  // namespace

// The swap does not wait for calls already running in the old layer, so that layer has to stay
// alive until they return.
void SetMidiDeviceLayer(IMidiDeviceLayer* layer) { InstalledLayer.store(layer); }
IMidiDeviceLayer* GetMidiDeviceLayer() { return InstalledLayer.load(); }

int GetMidiInputDeviceCount() {
    // One load serves both the test and the call, so removing the layer in between cannot make
    // this pointer null.
    IMidiDeviceLayer* layer = GetMidiDeviceLayer();
    return layer ? layer->GetMidiInputDeviceCount() : 0;
}

CString GetMidiInputDeviceName(int device) {
    IMidiDeviceLayer* layer = GetMidiDeviceLayer();
    return layer ? layer->GetMidiInputDeviceName(device) : CString();
}

int GetMidiOutputDeviceCount() {
    IMidiDeviceLayer* layer = GetMidiDeviceLayer();
    return layer ? layer->GetMidiOutputDeviceCount() : 0;
}

CString GetMidiOutputDeviceName(int device) {
    IMidiDeviceLayer* layer = GetMidiDeviceLayer();
    return layer ? layer->GetMidiOutputDeviceName(device) : CString();
}

bool OpenMidiInput(IMIDIInReceiver* receiver, int device) {
    IMidiDeviceLayer* layer = GetMidiDeviceLayer();
    return layer && layer->OpenMidiInput(receiver, device);
}

bool OpenMidiOutput(int device) {
    IMidiDeviceLayer* layer = GetMidiDeviceLayer();
    return layer && layer->OpenMidiOutput(device);
}

bool SendMidiOutput(int device, const MidiMessage& message) {
    IMidiDeviceLayer* layer = GetMidiDeviceLayer();
    return layer && layer->SendMidiOutput(device, message);
}

void DetachMidiReceiver(IMIDIInReceiver* receiver) {
    if (IMidiDeviceLayer* layer = GetMidiDeviceLayer()) layer->DetachMidiReceiver(receiver);
}
