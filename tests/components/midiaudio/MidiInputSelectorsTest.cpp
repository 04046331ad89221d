/*
 * Plays the PC keyboard as a MIDI input through the selector components of a synth. Toggling it
 * selects the first selector, a key press then puts a timed note on the engine's queue, and a
 * second toggle undoes this. The selectors are reached through an installed global interface, and
 * without that the toggle must have no effect.
 */
#include "core/IMidiInputSelectors.h"

#include <memory>

#include "components/midiaudio/CInstMidiInputSelector.h"
#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "support/MidiComponents.h"
#include "support/TimerHeldOff.h"

namespace {

constexpr int kInputSelector = 144;

// One input device behind the PC keyboard.
class PcKeyboardSelector : public MidiComponentTest {
protected:
    PcKeyboardSelector() : MidiComponentTest(1, 0) {}
};

TEST_F(PcKeyboardSelector, TheEnterKeyGivesThePcKeyboardToTheFirstSelectorAndTakesItAway) {
    // Has to outlive the PopDue calls, which expect the events still waiting in the queue.
    const qm::test::TimerHeldOff timerOff;
    auto* first = Make<CInstMidiInputSelector>(kInputSelector);
    auto* second = Make<CInstMidiInputSelector>(kInputSelector);
    synth.Midi().TogglePcKeyboardMidi();
    EXPECT_TRUE(first->IsOptionSelected(0));
    EXPECT_FALSE(second->IsOptionSelected(0));
    EXPECT_TRUE(devices->openedInputs.empty()) << "the keyboard opens no device";

    synth.Midi().OnKeyDown('Q', 1, 0);
    // A time this far ahead makes any queued event due.
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(queued, nullptr);
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    EXPECT_EQ(event.output, &OutputOf(*first, 0));
    // The mask drops the channel and leaves the note-on status.
    EXPECT_EQ(event.message.GetStatusByte() & 0xF0, 0x90);
    EXPECT_EQ(event.message.data1, 60);
    synth.Midi().OnKeyUp('Q', 1, 0);
    // Takes the key's release event out, or it would turn up in the final check that the queue is
    // empty.
    synth.GetTimedEventQueue().PopDue(1e9);

    synth.Midi().TogglePcKeyboardMidi();
    EXPECT_FALSE(first->IsOptionSelected(0));
    EXPECT_FALSE(synth.Midi().IsPcKeyboardMidiActive());
    synth.Midi().OnKeyDown('Q', 1, 0);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
}

TEST_F(PcKeyboardSelector, WithTheSelectorsRemovedTheEnterKeyGivesNothing) {
    IMidiInputSelectors* installed = GetMidiInputSelectors();
    ASSERT_NE(installed, nullptr) << "installed when the engine is assembled";
    auto* selector = Make<CInstMidiInputSelector>(kInputSelector);
    SetMidiInputSelectors(nullptr);
    synth.Midi().TogglePcKeyboardMidi();
    // The installed pointer is global, so it is put back before the checks and later tests find it
    // again.
    SetMidiInputSelectors(installed);
    EXPECT_FALSE(selector->IsOptionSelected(0));
    EXPECT_FALSE(synth.Midi().IsPcKeyboardMidiActive());
}

}  // namespace
