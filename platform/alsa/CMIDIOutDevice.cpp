/*
 * Sends messages to one sequencer port through a local port subscribed to it. Open makes the port
 * and the subscription, Send encodes a message into events and addresses each to the destination,
 * and Close undoes both. Callers must serialise the calls, as the state, encoder and report flag
 * carry no lock.
 */
#include "platform/alsa/CMIDIOutDevice.h"

#include <cstdio>

#include "platform/alsa/MidiDeviceErrors.h"

namespace {

constexpr unsigned int kLocalOutputCaps = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                          SND_SEQ_PORT_CAP_NO_EXPORT;
constexpr unsigned int kLocalPortType = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;

}  // namespace

CMIDIOutDevice::CMIDIOutDevice(snd_seq_t* sequencer, snd_seq_addr_t destination)
    : m_sequencer(sequencer), m_destination(destination) {}

CMIDIOutDevice::~CMIDIOutDevice() { Close(); }

void CMIDIOutDevice::Open(int portIndex) {
    Close();
    m_portIndex = portIndex;
    char name[32];
    std::snprintf(name, sizeof name, "Out %d", portIndex);
    const int port = snd_seq_create_simple_port(m_sequencer, name, kLocalOutputCaps, kLocalPortType);
    if (port < 0) throw CMIDIOutException(port);
    if (const int error = snd_seq_connect_to(m_sequencer, port, m_destination.client, m_destination.port);
        error < 0) {
        snd_seq_delete_simple_port(m_sequencer, port);
        throw CMIDIOutException(error);
    }
    m_localPort = port;
    m_state = opened;
    m_failureReported = false;
}

void CMIDIOutDevice::Close() {
    if (m_state != opened) return;
    snd_seq_disconnect_to(m_sequencer, m_localPort, m_destination.client, m_destination.port);
    snd_seq_delete_simple_port(m_sequencer, m_localPort);
    m_localPort = -1;
    m_state = closed;
}

void CMIDIOutDevice::Send(const MidiMessage& message) {
    if (m_state != opened) return;
    // Each event is a copy, so the addressing does not alter what the encoder returned. When a
    // message becomes several events, a failure throws at once, after the earlier ones have gone
    // out.
    for (snd_seq_event_t event : m_encoder.Encode(message)) {
        snd_seq_ev_set_source(&event, m_localPort);
        snd_seq_ev_set_dest(&event, m_destination.client, m_destination.port);
        // Direct events skip the scheduling queue, and the output call below skips the library's
        // buffer, so an error belongs to this very event.
        snd_seq_ev_set_direct(&event);
        if (const int error = snd_seq_event_output_direct(m_sequencer, &event); error < 0)
            throw CMIDIOutException(error);
    }
}

// True for the first call after an opening, false for the rest until Open succeeds again.
bool CMIDIOutDevice::TakeFailureReport() {
    if (m_failureReported) return false;
    m_failureReported = true;
    return true;
}
