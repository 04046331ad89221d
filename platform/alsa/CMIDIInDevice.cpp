/*
 * Moves one input port through closed, opened and recording. Open makes a local port and
 * subscribes it to the source, Start clears the decoder, and Decode then turns events into
 * messages until Stop or Close. The object has no lock of its own and borrows the sequencer
 * handle, which must outlive it.
 */
#include "platform/alsa/CMIDIInDevice.h"

#include <cstdio>

#include "platform/alsa/MidiDeviceErrors.h"

namespace {

// Writable for the subscription we make; hidden from other clients' subscriptions and lists.
constexpr unsigned int kLocalInputCaps = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE |
                                         SND_SEQ_PORT_CAP_NO_EXPORT;
constexpr unsigned int kLocalPortType = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;

}  // namespace

CMIDIInDevice::CMIDIInDevice(snd_seq_t* sequencer, snd_seq_addr_t source)
    : m_sequencer(sequencer), m_source(source) {}

CMIDIInDevice::~CMIDIInDevice() {
    try {
        Close();
    } catch (...) {
    }
}

void CMIDIInDevice::Open(int portIndex) {
    Close();
    m_portIndex = portIndex;
    char name[32];
    std::snprintf(name, sizeof name, "In %d", portIndex);
    const int port = snd_seq_create_simple_port(m_sequencer, name, kLocalInputCaps, kLocalPortType);
    if (port < 0) throw CMIDIInException(port);
    if (const int error = snd_seq_connect_from(m_sequencer, port, m_source.client, m_source.port); error < 0) {
        snd_seq_delete_simple_port(m_sequencer, port);
        throw CMIDIInException(error);
    }
    // Recorded after both steps have succeeded, so a failed Open leaves the object closed.
    m_localPort = port;
    m_state = opened;
}

void CMIDIInDevice::Start() {
    if (m_state != opened) return;
    m_decoder.Reset();
    m_state = recording;
}

void CMIDIInDevice::Stop() {
    if (m_state != recording) return;
    // The port and its subscription stay, so events keep arriving and Decode ignores them.
    m_state = opened;
}

void CMIDIInDevice::Close() {
    Stop();
    if (m_state != opened) return;
    // The source may be gone already, and its subscription with it.
    snd_seq_disconnect_from(m_sequencer, m_localPort, m_source.client, m_source.port);
    const int error = snd_seq_delete_simple_port(m_sequencer, m_localPort);
    // Reset before the throw below, so a second Close does nothing even when the removal failed.
    m_localPort = -1;
    m_state = closed;
    if (error < 0) throw CMIDIInException(error);
}

void CMIDIInDevice::Decode(const snd_seq_event_t& event, std::vector<MidiMessage>& messages) {
    if (m_state == recording) m_decoder.Decode(event, messages);
}
