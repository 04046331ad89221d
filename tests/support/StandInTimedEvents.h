#pragma once
// Test stand-ins for the MIDI message record and the timed events that reach components, with only
// the fields the component base reads.
#include <optional>
#include <vector>

#include "platform/win32/Types.h"

class CInst;

class MidiMessage {
public:
    BYTE status = 0x90;
    BYTE channel = 1;
    BYTE data1 = 0;
    BYTE data2 = 0;
    std::vector<BYTE> sysex;

    bool operator==(const MidiMessage&) const = default;
};

class CTimedEventBase {
public:
    virtual ~CTimedEventBase() = default;

    CInst* target = nullptr;
    WORD index = 0;
    double time = 0;
};

class CTimedEventMIDI : public CTimedEventBase {
public:
    MidiMessage message;
};

// A Ruby value event; rubyMidi is set when the value is a data object of class "Midi".
class CTimedEventValue : public CTimedEventBase {
public:
    std::optional<MidiMessage> rubyMidi;
};
