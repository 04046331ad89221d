#pragma once
// Something to do at a time on the engine's event clock: deliver itself through an output's links
// or to a component's T_Event. Events are records: the creator fills the fields after construction.
#include <cstdint>

#include "platform/mfc/CString.h"

class CConnectorOut;
class CInst;
class MidiMessage;

class CTimedEventBase {
public:
    // No output, input index 0, the next sequence number.
    explicit CTimedEventBase(CInst* target = nullptr, double time = 0.0);
    virtual ~CTimedEventBase();
    CTimedEventBase(const CTimedEventBase&) = delete;
    CTimedEventBase& operator=(const CTimedEventBase&) = delete;

    virtual std::int32_t GetKind();
    virtual CString GetKindName();
    virtual CInst* GetTarget();
    // Through the output's links when an output is set, else to the target's T_Event with the
    // input index; nothing without either.
    virtual void Execute();
    virtual void ExecuteOnRubyThread();
    // The message the event carries: a MIDI event's, or the one a Ruby value of class "Midi"
    // wraps; null for every other event.
    virtual MidiMessage* GetMidiMessage();

    // The output's owner, else the target: the component a runaway flood is blamed on.
    CInst* GetComponent();

    // Orders events of equal time by creation; taken from one process-wide counter.
    std::int64_t sequence;
    CInst* target;
    double time;  // seconds on the event clock
    CConnectorOut* output = nullptr;
    std::int32_t index = 0;
    // Only the Ruby interpreter thread may delete the event.
    bool deleteOnRubyThread = false;
};

// Event a runs before b: earlier time, or the same time and created earlier.
bool TimedEventRunsBefore(const CTimedEventBase& a, const CTimedEventBase& b);
