// The components that pass MIDI on: channel filter, note-equal, buffer and the host output.
#include <memory>

#include "components/midiaudio/CInstMidiBuffer.h"
#include "components/midiaudio/CInstMidiChannelFilter.h"
#include "components/midiaudio/CInstMidiNoteEqual.h"
#include "components/midiaudio/CInstMidiVstOutput.h"
#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "support/MidiComponents.h"
#include "support/SynthDoubles.h"
#include "support/SysexBlock.h"

namespace {

using namespace connector_types;

// A complete three-byte SysEx; the length must match the block.
MidiMessage Sysex() {
    MidiMessage message;
    message.InitSysex(SysexBlock({0xF0, 0x01, 0xF7}), 3);
    return message;
}

class MidiRouting : public MidiComponentTest {};

TEST_F(MidiRouting, ChannelFilterPassesItsChannelWithTheIncomingId) {
    auto* filter = Make<CInstMidiChannelFilter>(367);
    ScriptedComponent* channel = Source(*filter, 1, kInt);
    ScriptedComponent* out = Sink(*filter, 0, kMidi);
    channel->intValue = 2;
    MidiMessage onTwo = ShortMessage(0x90, 2, 60, 1);
    // Called directly rather than through Play, so that the test knows the id and the address of
    // the message it expects at the output.
    filter->L2R_Midi(321, &onTwo, 0);
    Play(*filter, 0x90, 3, 60, 1);
    MidiMessage sysex = Sysex();
    // SysEx has no channel 2 to match, so it is held back here as the note on channel 3 is.
    Play(*filter, sysex);
    ASSERT_EQ(out->midiPushes.size(), 1u);
    EXPECT_EQ(out->midiPushes[0].id, 321u);
    EXPECT_EQ(out->midiPushes[0].pointer, &onTwo) << "the message itself goes on";
}

TEST_F(MidiRouting, UnlinkedChannelFilterPassesOnlySysex) {
    auto* filter = Make<CInstMidiChannelFilter>(367);
    ScriptedComponent* out = Sink(*filter, 0, kMidi);
    // An unlinked channel input reads 0, which none of the channels 1 to 16 can equal. That leaves
    // the SysEx, stopped above by a filter set to 2, as the one message that passes.
    for (int channel = 1; channel <= 16; ++channel) Play(*filter, 0x90, channel, 60, 1);
    Play(*filter, Sysex());
    ASSERT_EQ(out->midiPushes.size(), 1u);
    EXPECT_EQ(out->midiPushes[0].message.sysexLength, 3u);
}

TEST_F(MidiRouting, NoteEqualPostsATimedEventAtTheEventTime) {
    auto* equal = Make<CInstMidiNoteEqual>(212);
    Source(*equal, 1, kInt)->intValue = 64;
    ScriptedComponent* out = Sink(*equal, 0, kMidi);
    Play(*equal, 0x90, 1, 63, 100);
    // 63 does not match 64, so the engine's queue must be empty.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr);
    Play(*equal, 0xB0, 1, 64, 100);  // any kind of message with that first data byte
    EXPECT_TRUE(out->midiPushes.empty()) << "not direct";
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(queued, nullptr);
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    // The event is stamped with the engine's current event time, not with a later one, so it is
    // due at once.
    EXPECT_EQ(event.time, synth.GetEventTime());
    EXPECT_EQ(event.output, &OutputOf(*equal, 0));
    EXPECT_EQ(event.message, ShortMessage(0xB0, 1, 64, 100));
}

TEST(MidiNoteEqualAlone, DoesNothingWithoutAnEngine) {
    CInstMidiNoteEqual equal(212, nullptr, nullptr, 0, 0);
    MidiMessage message;
    equal.L2R_Midi(1, &message, 0);  // data1 0 equals the unlinked 0, but there is no engine
}

TEST_F(MidiRouting, BufferSendsOldestFirstThenEmptiesAndSignals) {
    auto* buffer = Make<CInstMidiBuffer>(339);
    ScriptedComponent* out = Sink(*buffer, 0, kMidi);
    ScriptedComponent* sent = Sink(*buffer, 1, kTrigger);
    Play(*buffer, 0x90, 1, 60, 100);
    Play(*buffer, Sysex());
    Play(*buffer, 0x80, 2, 61, 0);
    // A trigger on input 1 sends what is stored; one on input 2 further down throws it away.
    buffer->L2R_TriggerId(1, 1);
    ASSERT_EQ(out->midiPushes.size(), 3u);
    EXPECT_EQ(out->midiPushes[0].message, ShortMessage(0x90, 1, 60, 100));
    // The data block is not stored, yet the SysEx still takes its place in the order and comes out
    // as a message with no length.
    EXPECT_EQ(out->midiPushes[1].message.status, 0) << "a SysEx keeps only its short fields";
    EXPECT_EQ(out->midiPushes[1].message.channel, 16);
    EXPECT_EQ(out->midiPushes[1].message.sysexLength, 0u);
    EXPECT_EQ(out->midiPushes[2].message, ShortMessage(0x80, 2, 61, 0));
    EXPECT_LT(out->midiPushes[0].id, out->midiPushes[1].id);
    EXPECT_EQ(sent->triggers.size(), 1u);
    // The signal takes its id after the last message, so a receiver of the signal can rely on the
    // whole content having been sent.
    EXPECT_GT(sent->triggers[0].id, out->midiPushes[2].id);

    buffer->L2R_TriggerId(2, 1);
    EXPECT_EQ(out->midiPushes.size(), 3u) << "emptied";
    Play(*buffer, 0x90, 1, 62, 1);
    buffer->L2R_TriggerId(3, 2);  // clear
    buffer->L2R_TriggerId(4, 1);
    EXPECT_EQ(out->midiPushes.size(), 3u);
    // Three sends, two of them with nothing stored, give three signals; clearing gives none.
    EXPECT_EQ(sent->triggers.size(), 3u);
}

// The buffer's output feeds its own input: what comes back while it sends waits for the next send.
class LoopBack : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override {
        ScriptedComponent::L2R_Midi(id, message, index);
        // Feeds the message back while the buffer is still in its send loop. A loop that ran over
        // the live list would then grow it at every step and never end.
        if (buffer) buffer->L2R_Midi(id, message, 0);
    }
    CInst* buffer = nullptr;
};

TEST_F(MidiRouting, MidiLoopedBackWhileSendingIsKeptForTheNextSend) {
    auto* buffer = Make<CInstMidiBuffer>(339);
    auto* loop = AddScripted<LoopBack>();
    loop->AddInput(kMidi);
    loop->buffer = buffer;
    ConnectComponents(*root(), OutputOf(*buffer, 0), loop->In(0));
    Play(*buffer, 0x90, 1, 60, 100);
    Play(*buffer, 0x90, 1, 61, 100);
    buffer->L2R_TriggerId(1, 1);
    // The two stored notes went out once each; their returned copies wait in the buffer.
    EXPECT_EQ(loop->midiPushes.size(), 2u) << "the send in progress is not disturbed";
    // Cuts the loop, so the second send only empties the buffer and its messages can be counted.
    loop->buffer = nullptr;
    buffer->L2R_TriggerId(2, 1);
    ASSERT_EQ(loop->midiPushes.size(), 4u);
    EXPECT_EQ(loop->midiPushes[2].message.data1, 60);
    EXPECT_EQ(loop->midiPushes[3].message.data1, 61);
}

TEST_F(MidiRouting, HostOutputSendsToThePlugin) {
    FakeVstPlugin plugin;
    auto* output = Make<CInstMidiVstOutput>(331);
    // The engine has no plug-in wrapper at this point; the message is dropped, not kept for later,
    // which is why only two arrive in the end.
    Play(*output, 0x90, 1, 60, 100);  // no plug-in yet: nothing to send to
    synth.SetPluginWrapper(&plugin);
    Play(*output, 0x90, 1, 60, 100);
    MidiMessage sysex = Sysex();
    Play(*output, sysex);
    ASSERT_EQ(plugin.sentMidi.size(), 2u);
    EXPECT_EQ(plugin.sentMidi[0], ShortMessage(0x90, 1, 60, 100));
    // The SysEx is compared with the one played, so it has to reach the plug-in as a SysEx and not
    // cut down to short fields.
    EXPECT_EQ(plugin.sentMidi[1], sysex);
    // The plug-in is local to this test while the engine belongs to the fixture and outlives it,
    // so the pointer is taken back before it dangles.
    synth.SetPluginWrapper(nullptr);
}

}  // namespace
