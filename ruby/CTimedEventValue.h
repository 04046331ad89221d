#pragma once
// A Ruby value on its way to a connector at its time on the engine's queue: to a component's own
// input (T_Event with the input index), through a Value output's links, or, for an output of any
// other type, fired on the GUI thread by a CTimedEventTrigger.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/CTimedEventBase.h"
#include "platform/MidiMessage.h"
#include "ruby/RubyValue.h"
#include "ruby/StreamFrameFeed.h"

class CTimedEventValue : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 21;

    explicit CTimedEventValue(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    // Deleted on the interpreter thread, the target drops the value kept under the pending id,
    // delivered or not, unless a Trigger made from the event took the id over.
    ~CTimedEventValue() override;
    // Stream components post one after every audio block, so the events live in room taken once
    // (beyond it they come from the system).
    static void* operator new(std::size_t size);
    static void operator delete(void* event, std::size_t size) noexcept;
    // Takes that room now, so that no audio block is the first to need it.
    static void ReserveStorage();
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;
    MidiMessage* GetMidiMessage() override;

    RubyValue value = kRubyNil;
    std::int32_t outputIndex = 0;
    // The id under which the target (the Ruby component that made the value) keeps it alive; 0
    // for none.
    std::int32_t pendingId = 0;
    // The message of a value of class "Midi", copied when the value is stored, so that the
    // engine's threads read it without the interpreter.
    std::optional<MidiMessage> rubyMidi;
    // The samples of a value of class "Frame", copied likewise.
    std::optional<std::vector<float>> rubyFrame;
    // The samples a stream component sends: the value is its feed's Frame (nil without one), which
    // the interpreter thread refills from the block when the value reaches Ruby.
    FrameBlockRef streamFrame;
    // The elements of an Array value as samples: a Float's value, an Integer's low 32 bits, a
    // String's leading decimal number, 1.0 for true and 0.0 for anything else.
    std::optional<std::vector<float>> rubyArray;

    // The Frame samples the event carries, copied or streamed; false when it carries none.
    bool ReadFrameSamples(const float*& samples, std::int32_t& count) const;

private:
    bool m_pendingHandedOn = false;
};
