/*
 * Builds, copies, packs and compares MIDI messages. The Init functions set every field, so one
 * record can be reused for a short message or a SysEx block without leftovers. Channels are stored
 * from 1 and turned back into the low status nibble on packing; channel 0 marks SysEx.
 */
#include "platform/MidiMessage.h"

#include <algorithm>

MidiMessage::MidiMessage() { InitShort(0, 0, 0, 0); }

MidiMessage::MidiMessage(const MidiMessage& other) { CopyFrom(other); }

MidiMessage& MidiMessage::operator=(const MidiMessage& other) {
    // CopyFrom replaces the block before reading the source, so copying a SysEx message onto
    // itself would lose its bytes.
    if (this != &other) CopyFrom(other);
    return *this;
}

void MidiMessage::InitShort(int statusValue, int channelValue, int data1Value, int data2Value) {
    // The low nibble is dropped, so the channel comes from channelValue alone: status 0x93 with
    // channel 1 is stored as 0x90, channel 1.
    status = static_cast<BYTE>(statusValue & 0xF0);
    // Wrapped on an 8-bit value, so 0 becomes 16 and 17 becomes 1.
    channel = static_cast<BYTE>((static_cast<BYTE>(static_cast<BYTE>(channelValue) - 1) & 15) + 1);
    data1 = static_cast<BYTE>(data1Value & 0x7F);
    data2 = static_cast<BYTE>(data2Value & 0x7F);
    sysex.reset();
    sysexLength = 0;
}

void MidiMessage::InitFromStatusByte(int statusByte, int data1Value, int data2Value) {
    status = static_cast<BYTE>(statusByte & 0xF0);
    channel = static_cast<BYTE>((statusByte & 0x0F) + 1);
    data1 = static_cast<BYTE>(data1Value & 0x7F);
    data2 = static_cast<BYTE>(data2Value & 0x7F);
    sysex.reset();
    sysexLength = 0;
}

void MidiMessage::InitFromPacked(DWORD packed) {
    // For example, 0x403C91 gives status 0x90, channel 2, data1 0x3C and data2 0x40; ToShortMsg
    // packs these into the same value.
    InitFromStatusByte(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0x7F),
                       static_cast<int>((packed >> 16) & 0x7F));
}

void MidiMessage::InitSysex(std::unique_ptr<BYTE[]> bytes, std::uint32_t length) {
    status = 0;
    channel = 0;
    data1 = 0;
    data2 = 0;
    sysex = std::move(bytes);
    sysexLength = length;
}

void MidiMessage::CopyFrom(const MidiMessage& other) {
    status = other.status;
    channel = other.channel;
    data1 = other.data1;
    data2 = other.data2;
    sysexLength = other.sysexLength;
    if (other.sysex && other.sysexLength != 0) {
        sysex = std::make_unique_for_overwrite<BYTE[]>(other.sysexLength);
        std::copy_n(other.sysex.get(), other.sysexLength, sysex.get());
    } else {
        sysex.reset();
    }
}

BYTE MidiMessage::GetStatusByte() const {
    // Without this test channel 0 would wrap to nibble 15 and a SysEx message would answer 0x0F
    // instead of 0.
    if (channel == 0) return status;
    return static_cast<BYTE>(status | ((channel - 1) & 15));
}

DWORD MidiMessage::ToShortMsg() const {
    return static_cast<DWORD>(GetStatusByte()) | static_cast<DWORD>(data1) << 8 | static_cast<DWORD>(data2) << 16;
}

bool MidiMessage::operator==(const MidiMessage& other) const {
    if (status != other.status || channel != other.channel || data1 != other.data1 || data2 != other.data2 ||
        sysexLength != other.sysexLength || !sysex != !other.sysex)
        return false;
    // Lengths and block presence already match here, so the comparison stays inside both blocks.
    return !sysex || std::equal(sysex.get(), sysex.get() + sysexLength, other.sysex.get());
}

std::shared_ptr<MidiMessage> CopyMidiMessage(const MidiMessage& message) {
    return std::make_shared<MidiMessage>(message);
}
