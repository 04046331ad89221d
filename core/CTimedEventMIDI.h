#pragma once
// A timed event carrying one MIDI message; the target's T_Event reads it.
#include <cstddef>

#include "core/CTimedEventBase.h"
#include "platform/MidiMessage.h"

class CTimedEventMIDI : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 6;

    // Time 0.0 and the empty message.
    explicit CTimedEventMIDI(CInst* target = nullptr);

    // MIDI events come from every thread and are freed on the audio thread, so they live in room
    // taken once for as many as one dispatch runs before its runaway rule, plus one; beyond that
    // they come from the system, as the queue still takes every event.
    static void* operator new(std::size_t size);
    static void operator delete(void* event, std::size_t size) noexcept;
    // Takes that room now, so that no audio block is the first to need it.
    static void ReserveStorage();

    std::int32_t GetKind() override;
    CString GetKindName() override;
    MidiMessage* GetMidiMessage() override;

    MidiMessage message;
};

// A copy of the message, SysEx bytes included, due at the engine's event time and delivered
// through the source's output; nothing without an engine or an output.
void PostMidiFromOutput(CInst& source, CConnectorOut* output, const MidiMessage& message);

enum class TimedEventMidiKind { None, MidiEvent, RubyMidiValue };
// The message a timed event carries: that of a MIDI event, or the one wrapped by a Ruby value of
// class "Midi"; null (kind None) for every other event.
MidiMessage* GetTimedEventMidi(CTimedEventBase& event, TimedEventMidiKind& kind);
