#pragma once
// One MIDI output port of the sequencer: while open, a local port of our client is subscribed to
// it (which opens a hardware port) and messages go from there to the port itself, so a port that
// disappears makes sends fail. The layer guards every call with its send lock.
#include <alsa/asoundlib.h>

#include "platform/alsa/MidiEventCodec.h"

class CMIDIOutDevice {
public:
    enum State { closed = 0, opened = 1 };

    // Throws CMIDIOutMemFailure.
    CMIDIOutDevice(snd_seq_t* sequencer, snd_seq_addr_t destination);
    ~CMIDIOutDevice();
    CMIDIOutDevice(const CMIDIOutDevice&) = delete;
    CMIDIOutDevice& operator=(const CMIDIOutDevice&) = delete;

    // Closes first; throws CMIDIOutException. A send failure may be reported again afterwards.
    void Open(int portIndex);
    void Close();
    // Nothing unless open. Throws CMIDIOutException when the sequencer refuses an event (the
    // events before it are gone), CMIDIOutMemFailure when the SysEx copy cannot be made.
    void Send(const MidiMessage& message);

    // True once per opening: whether a failed send is the first since the port was opened.
    bool TakeFailureReport();

    int GetState() const { return m_state; }
    int GetPortIndex() const { return m_portIndex; }

private:
    snd_seq_t* m_sequencer;
    snd_seq_addr_t m_destination;
    MidiOutputEncoder m_encoder;
    int m_localPort = -1;
    int m_portIndex = -1;
    int m_state = closed;
    bool m_failureReported = false;
};
