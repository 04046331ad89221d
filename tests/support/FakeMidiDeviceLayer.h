/*
 * Replaces the current MIDI device layer with one backed by plain lists. A device number is an
 * index into the name lists, and the same number is looked up in the failing sets to decide
 * whether a call is refused. Successful calls are appended to the records in call order; refused
 * ones leave no trace there.
 */
#pragma once
// A MIDI device layer with the devices a test names: installed for the fixture's lifetime, it
// records what the engine opens and sends, and refuses to open or send to the devices a test marks
// as failing.
#include <set>
#include <utility>
#include <vector>

#include "platform/MidiDeviceLayer.h"
#include "platform/MidiMessage.h"

class FakeMidiDeviceLayer : public IMidiDeviceLayer {
public:
    // The earlier layer is saved before this one takes its place, so nested fakes must be
    // destroyed in reverse order of creation.
    FakeMidiDeviceLayer() : m_previous(GetMidiDeviceLayer()) { SetMidiDeviceLayer(this); }
    ~FakeMidiDeviceLayer() override { SetMidiDeviceLayer(m_previous); }
    // A copy's destructor would reinstall the earlier layer while the original is still in use.
    FakeMidiDeviceLayer(const FakeMidiDeviceLayer&) = delete;
    FakeMidiDeviceLayer& operator=(const FakeMidiDeviceLayer&) = delete;

    // Devices named "In 0", "In 1", ... and "Out 0", ...
    void AddNumberedDevices(int inputs, int outputs) {
        // Names are appended and numbering restarts at 0, so they match the device numbers only if
        // the lists were empty.
        CString name;
        for (int i = 0; i < inputs; ++i) {
            name.Format("In %d", i);
            inputNames.push_back(name);
        }
        for (int i = 0; i < outputs; ++i) {
            name.Format("Out %d", i);
            outputNames.push_back(name);
        }
    }

    int GetMidiInputDeviceCount() override { return static_cast<int>(inputNames.size()); }
    CString GetMidiInputDeviceName(int device) override { return NameOf(inputNames, device); }
    int GetMidiOutputDeviceCount() override { return static_cast<int>(outputNames.size()); }
    CString GetMidiOutputDeviceName(int device) override { return NameOf(outputNames, device); }
    bool OpenMidiInput(IMIDIInReceiver* receiver, int device) override {
        // Only the failing set is consulted: a number beyond the name list still opens.
        if (failingInputs.count(device)) return false;
        openedInputs.push_back({receiver, device});
        return true;
    }
    bool OpenMidiOutput(int device) override {
        if (failingOutputs.count(device)) return false;
        openedOutputs.push_back(device);
        return true;
    }
    bool SendMidiOutput(int device, const MidiMessage& message) override {
        // No earlier open is required for a send to succeed.
        if (failingSends.count(device)) return false;
        sent.push_back({device, message});
        return true;
    }
    // The matching entry in openedInputs remains, as that list is a history and not the current
    // state.
    void DetachMidiReceiver(IMIDIInReceiver* receiver) override { detached.push_back(receiver); }

    std::vector<CString> inputNames;
    std::vector<CString> outputNames;
    std::set<int> failingInputs;
    std::set<int> failingOutputs;
    std::set<int> failingSends;
    std::vector<std::pair<IMIDIInReceiver*, int>> openedInputs;
    std::vector<int> openedOutputs;
    std::vector<std::pair<int, MidiMessage>> sent;
    std::vector<IMIDIInReceiver*> detached;

private:
    static CString NameOf(const std::vector<CString>& names, int device) {
        // The sign is tested before the cast, which would turn -1 into a huge index; numbers out
        // of range give an empty name.
        return device >= 0 && device < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(device)]
                                                                        : CString();
    }

    IMidiDeviceLayer* m_previous;
};
