#pragma once
// The MIDI devices of the process on the ALSA sequencer. One client, opened by name at the first
// question; its ports are listed then, once, ordered by client and port, leaving out our own
// client, the system client and ports that cannot be subscribed: inputs are the readable ports,
// outputs the writable ones, named "client name:port name". Device objects live in two tables of
// kDeviceTableSize entries. One receive thread, started with the first opened input, decodes what
// arrives and calls the receivers. Without a sequencer there are no devices and every open fails.
#include <alsa/asoundlib.h>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MidiDeviceLayer.h"

class CMIDIInDevice;
class CMIDIOutDevice;

class AlsaMidiDeviceLayer : public IMidiDeviceLayer {
public:
    static constexpr int kDeviceTableSize = 100;

    explicit AlsaMidiDeviceLayer(std::string sequencerName = "default", std::string clientName = "Quillmere");
    // Uninstalls itself when installed, stops the receive thread and closes every port.
    ~AlsaMidiDeviceLayer() override;
    AlsaMidiDeviceLayer(const AlsaMidiDeviceLayer&) = delete;
    AlsaMidiDeviceLayer& operator=(const AlsaMidiDeviceLayer&) = delete;

    int GetMidiInputDeviceCount() override;
    // Read from the sequencer at each call: empty when the port or its client cannot be read.
    CString GetMidiInputDeviceName(int device) override;
    int GetMidiOutputDeviceCount() override;
    CString GetMidiOutputDeviceName(int device) override;
    // False unless the device is below the table size and the count; an object that fails to open
    // is destroyed.
    bool OpenMidiInput(IMIDIInReceiver* receiver, int device) override;
    bool OpenMidiOutput(int device) override;
    // False for an output not open. A failed send is reported once per opening of the port: in a
    // message box, or as debug output on an audio thread or the receive thread.
    bool SendMidiOutput(int device, const MidiMessage& message) override;
    // Returns when no call into the receiver is running any more (unless called from inside one).
    void DetachMidiReceiver(IMIDIInReceiver* receiver) override;

    void CloseAllMidiInputs();
    void CloseAllMidiOutputs();

    // Opens the sequencer if it was not tried yet; -1 when it cannot be opened.
    int GetClientId();
    // Whether a table entry holds a device object.
    bool HasMidiInputDevice(int device);
    bool HasMidiOutputDevice(int device);
    bool IsReceiving();

private:
    void OpenSequencer();
    void ListPorts();
    CString PortName(snd_seq_addr_t address);
    void StartReceiving();
    void StopReceiving();
    void ReceiveLoop();
    void Deliver(const snd_seq_event_t& event, std::vector<MidiMessage>& messages);

    const std::string m_sequencerName;
    const std::string m_clientName;

    // Guards everything below but the output table; the receive thread holds it while it decodes,
    // never while it calls a receiver.
    std::mutex m_mutex;
    bool m_sequencerTried = false;
    snd_seq_t* m_sequencer = nullptr;
    int m_clientId = -1;
    std::vector<snd_seq_addr_t> m_inputPorts;
    std::vector<snd_seq_addr_t> m_outputPorts;
    std::array<std::unique_ptr<CMIDIInDevice>, kDeviceTableSize> m_inputs;
    std::thread m_receiveThread;
    int m_wakeDescriptor = -1;
    IMIDIInReceiver* m_delivering = nullptr;
    std::condition_variable m_deliveryEnded;

    // Taken after m_mutex when both are needed: sends only wait for other sends and for opening.
    std::mutex m_sendMutex;
    std::array<std::unique_ptr<CMIDIOutDevice>, kDeviceTableSize> m_outputs;
};

// Makes the process's layer and installs it, at the first call; later calls do nothing.
void InstallProcessMidiDeviceLayer();
