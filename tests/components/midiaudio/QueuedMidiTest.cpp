// The six components that take their timed MIDI on the GUI thread: ReceiveMidi re-posts to the GUI
// heap only the messages each acts on.
#include <memory>
#include <string>

#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "support/MidiComponents.h"

namespace {

struct QueuedCase {
    const char* name;
    int typeId;
    // A function instead of a message, so nothing is built until the test runs. Lambdas without
    // captures convert to this type.
    MidiMessage (*acted)();
    MidiMessage (*ignored)();
};

// Each ignored message is close to what the component might wrongly accept. Aftertouch and
// PitchBend swap theirs, and the Controller pair differs only in the controller number, 0 against
// 1.
const QueuedCase kQueued[] = {
    {"Aftertouch", 234, [] { return ShortMessage(0xD0, 1, 5, 0); }, [] { return ShortMessage(0xE0, 1, 5, 0); }},
    {"PitchBend", 228, [] { return ShortMessage(0xE0, 1, 5, 0); }, [] { return ShortMessage(0xD0, 1, 5, 0); }},
    {"Controller", 166, [] { return ShortMessage(0xB0, 1, 0, 9); }, [] { return ShortMessage(0xB0, 1, 1, 9); }},
    {"Mono", 239, [] { return ShortMessage(0x80, 1, 60, 0); }, [] { return ShortMessage(0xB0, 1, 60, 0); }},
    {"SysexToString", 505, [] { return SysexMessage({0xF0, 0xF7}); }, [] { return ShortMessage(0x90, 1, 60, 1); }},
    {"ToInt", 235, [] { return ShortMessage(0x90, 1, 60, 1); }, [] { return SysexMessage({0xF0, 0xF7}); }},
};

class QueuedMidi : public MidiComponentTest, public ::testing::WithParamInterface<QueuedCase> {};

TEST_P(QueuedMidi, OnlyWhatItActsOnGoesToTheGuiHeap) {
    CInst* component = Make(GetParam().typeId);
    ASSERT_NE(component, nullptr);
    MidiMessage ignored = GetParam().ignored();
    component->ReceiveMidi(&ignored, 0);
    // The ignored message goes first: the GUI heap must still be empty here, so the event found
    // later can only come from the second message.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDueGui(1e9), nullptr);

    MidiMessage acted = GetParam().acted();
    component->ReceiveMidi(&acted, 0);
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDueGui(1e9);
    ASSERT_NE(queued, nullptr);
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    // The event must lead back to the component that received the message, which then handles it
    // on the GUI thread.
    EXPECT_EQ(event.target, component);
    EXPECT_EQ(event.index, 99);
    EXPECT_EQ(event.message, acted);
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr) << "nothing on the engine heap";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(MidiComponents, QueuedMidi, ::testing::ValuesIn(kQueued),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
