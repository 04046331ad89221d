#pragma once
// Between sequencer events and MIDI messages, for one port. Input events become MIDI bytes through
// the library's MIDI event codec and are parsed as a device's byte stream: running status, real-time
// bytes anywhere, SysEx handed on in pieces of at most kSysexPieceSize bytes, a SysEx cut short by a
// status byte handed on as it stands. Output messages become events the same way.
#include <alsa/asoundlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/MidiMessage.h"

// The size of the buffers a device fills with SysEx bytes.
inline constexpr std::uint32_t kSysexPieceSize = 1000;

// Data bytes after a status byte: 0 for real-time and the one-byte system messages.
int MidiDataByteCount(BYTE statusByte);

class MidiInputDecoder {
public:
    // Throws CMIDIInMemFailure when the codec cannot be made.
    MidiInputDecoder();
    ~MidiInputDecoder();
    MidiInputDecoder(const MidiInputDecoder&) = delete;
    MidiInputDecoder& operator=(const MidiInputDecoder&) = delete;

    // Appends the messages the event completes; events that carry no MIDI add nothing.
    void Decode(const snd_seq_event_t& event, std::vector<MidiMessage>& messages);
    void Feed(const BYTE* bytes, std::size_t count, std::vector<MidiMessage>& messages);
    // Forgets running status and a SysEx begun.
    void Reset();

private:
    void FeedByte(BYTE byte, std::vector<MidiMessage>& messages);
    void HandOnSysex(std::vector<MidiMessage>& messages);

    snd_midi_event_t* m_codec = nullptr;
    BYTE m_status = 0;  // 0 when data bytes have no message to go to
    BYTE m_data[2] = {0, 0};
    int m_dataCount = 0;
    std::vector<BYTE> m_sysex;
    bool m_inSysex = false;
};

class MidiOutputEncoder {
public:
    // Throws CMIDIOutMemFailure when the codec cannot be made.
    MidiOutputEncoder();
    ~MidiOutputEncoder();
    MidiOutputEncoder(const MidiOutputEncoder&) = delete;
    MidiOutputEncoder& operator=(const MidiOutputEncoder&) = delete;

    // The events of one message, without source or destination; valid until the next call. A SysEx
    // block is copied first, so the events do not point into the message. A short message with a
    // SysEx block, and a message without status or block, give none. Throws CMIDIOutMemFailure.
    const std::vector<snd_seq_event_t>& Encode(const MidiMessage& message);

private:
    snd_midi_event_t* m_codec = nullptr;
    std::vector<snd_seq_event_t> m_events;
    std::vector<BYTE> m_sysexCopy;
};
