#pragma once
// A timed event carrying one MIDI message; the target's T_Event reads it.
#include "components/midiaudio/MidiMessage.h"
#include "core/CTimedEventBase.h"

class CTimedEventMIDI : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 6;

    // Time 0.0 and the empty message.
    explicit CTimedEventMIDI(CInst* target = nullptr);

    std::int32_t GetKind() override;
    CString GetKindName() override;
    MidiMessage* GetMidiMessage() override;

    MidiMessage message;
};

// A copy of the message, SysEx bytes included, due at the engine's event time and delivered
// through the source's output; nothing without an engine or an output.
void PostMidiFromOutput(CInst& source, CConnectorOut* output, const MidiMessage& message);
