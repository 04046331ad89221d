#pragma once
// One MIDI input port of the sequencer: while open, a local port of our client is subscribed to it;
// while recording, the layer's receive thread decodes what arrives there. The layer guards every
// call with its lock.
#include <alsa/asoundlib.h>

#include <vector>

#include "platform/alsa/MidiEventCodec.h"

class IMIDIInReceiver;

class CMIDIInDevice {
public:
    enum State { closed = 0, opened = 1, recording = 2 };

    // Throws CMIDIInMemFailure.
    CMIDIInDevice(snd_seq_t* sequencer, snd_seq_addr_t source);
    // Closes; an error on the way is swallowed.
    ~CMIDIInDevice();
    CMIDIInDevice(const CMIDIInDevice&) = delete;
    CMIDIInDevice& operator=(const CMIDIInDevice&) = delete;

    // Closes first; throws CMIDIInException when the local port cannot be made or subscribed.
    void Open(int portIndex);
    // Opened to recording; a SysEx or running status left from before is forgotten.
    void Start();
    void Stop();
    // Throws CMIDIInException when the local port cannot be removed; the object is closed anyway.
    void Close();

    // In recording state only; otherwise adds nothing.
    void Decode(const snd_seq_event_t& event, std::vector<MidiMessage>& messages);

    int GetState() const { return m_state; }
    int GetPortIndex() const { return m_portIndex; }
    // The local port events arrive on; -1 while closed.
    int GetLocalPort() const { return m_localPort; }
    IMIDIInReceiver* GetReceiver() const { return m_receiver; }
    void SetReceiver(IMIDIInReceiver* receiver) { m_receiver = receiver; }

private:
    snd_seq_t* m_sequencer;
    snd_seq_addr_t m_source;
    MidiInputDecoder m_decoder;
    IMIDIInReceiver* m_receiver = nullptr;
    int m_localPort = -1;
    int m_portIndex = -1;
    int m_state = closed;
};
