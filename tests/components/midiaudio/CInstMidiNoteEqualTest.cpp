/*
 * Checks that a message whose first data byte equals the number on input 1 is put on the engine's
 * timed queue instead of being pushed to the output at once. The test plays one message that
 * differs and one that matches, then takes the event off the queue itself and inspects it.
 */
#include "components/midiaudio/CInstMidiNoteEqual.h"

#include <memory>

#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "support/MidiComponents.h"
#include "support/TimerHeldOff.h"

namespace {

using namespace connector_types;

class MidiNoteEqual : public MidiComponentTest {};

TEST_F(MidiNoteEqual, NoteEqualPostsATimedEventAtTheEventTime) {
    const qm::test::TimerHeldOff timerOff;
    auto* equal = Make<CInstMidiNoteEqual>(212);
    Source(*equal, 1, kInt)->intValue = 64;
    ScriptedComponent* out = Sink(*equal, 0, kMidi);
    Play(*equal, 0x90, 1, 63, 100);
    // 63 is not 64, so nothing may be waiting.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
    Play(*equal, 0xB0, 1, 64, 100);  // any kind of message with that first data byte
    EXPECT_TRUE(out->midiPushes.empty()) << "not direct";
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(queued, nullptr);
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    EXPECT_EQ(event.time, synth.GetEventTime());
    // The event names the output it is to leave by, so the message can be sent later without
    // asking the component again.
    EXPECT_EQ(event.output, &OutputOf(*equal, 0));
    EXPECT_EQ(event.message, ShortMessage(0xB0, 1, 64, 100));
}

TEST(MidiNoteEqualAlone, DoesNothingWithoutAnEngine) {
    CInstMidiNoteEqual equal(212, nullptr, nullptr, 0, 0);
    MidiMessage message;
    equal.L2R_Midi(1, &message, 0);  // data1 0 equals the unlinked 0, but there is no engine
}

}  // namespace
