#pragma once
// One MIDI message: a short channel or system message (status kind, channel counted from 1, two
// data bytes) or a SysEx block owned by the record. Channels become 0-based only at the wire edge.
#include <cstdint>
#include <memory>

#include "platform/win32/Types.h"

class MidiMessage {
public:
    // The empty message: InitShort(0, 0, 0, 0), that is status 0 on channel 16.
    MidiMessage();
    // Copies duplicate the SysEx block, so the copy outlives the original.
    MidiMessage(const MidiMessage& other);
    MidiMessage& operator=(const MidiMessage& other);
    MidiMessage(MidiMessage&& other) noexcept = default;
    MidiMessage& operator=(MidiMessage&& other) noexcept = default;
    ~MidiMessage() = default;

    // Out-of-range values are masked, not clamped: data keep their low 7 bits, channel 0 is 16
    // and 17 is 1.
    void InitShort(int status, int channel, int data1, int data2);
    // A full status byte, as for system messages 0xF1 to 0xFF: 0xF8 is status 0xF0, channel 9.
    void InitFromStatusByte(int statusByte, int data1, int data2);
    // Bits 0-7 status byte, 8-15 first data byte, 16-23 second data byte.
    void InitFromPacked(DWORD packed);
    // Takes the block over; the framing bytes 0xF0 and 0xF7 are neither checked nor added.
    void InitSysex(std::unique_ptr<BYTE[]> bytes, std::uint32_t length);
    // A block of length 0 is not copied: the result has no SysEx.
    void CopyFrom(const MidiMessage& other);

    // 0 for a SysEx message.
    BYTE GetStatusByte() const;
    // The packed form of InitFromPacked, bits 24-31 zero.
    DWORD ToShortMsg() const;

    // Same fields and the same SysEx bytes.
    bool operator==(const MidiMessage& other) const;

    BYTE status;   // high nibble only; 0 in a SysEx message
    BYTE channel;  // 1 to 16; for status 0xF0 the low nibble + 1; 0 in a SysEx message
    BYTE data1;
    BYTE data2;
    std::unique_ptr<BYTE[]> sysex;
    std::uint32_t sysexLength = 0;
};

// An independent copy, SysEx bytes included.
std::shared_ptr<MidiMessage> CopyMidiMessage(const MidiMessage& message);
