/*
 * Tests a component that stores MIDI until a trigger on input 1 sends it, oldest first, and then
 * signals on its second output; input 2 clears the store. The sinks record messages and ids, so
 * both order and content can be checked. The loop-back test feeds the output into the input to
 * show that a send covers only what was stored when it began.
 */
#include "components/midiaudio/CInstMidiBuffer.h"

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiBuffer : public MidiComponentTest {};

TEST_F(MidiBuffer, BufferSendsOldestFirstThenEmptiesAndSignals) {
    auto* buffer = Make<CInstMidiBuffer>(339);
    ScriptedComponent* out = Sink(*buffer, 0, kMidi);
    ScriptedComponent* sent = Sink(*buffer, 1, kTrigger);
    Play(*buffer, 0x90, 1, 60, 100);
    Play(*buffer, SysexMessage({0xF0, 0x01, 0xF7}));
    Play(*buffer, 0x80, 2, 61, 0);
    buffer->L2R_TriggerId(1, 1);
    ASSERT_EQ(out->midiPushes.size(), 3u);
    EXPECT_EQ(out->midiPushes[0].message, ShortMessage(0x90, 1, 60, 100));
    EXPECT_EQ(out->midiPushes[1].message.status, 0) << "a SysEx keeps only its short fields";
    EXPECT_EQ(out->midiPushes[1].message.channel, 16);
    EXPECT_EQ(out->midiPushes[1].message.sysexLength, 0u);
    EXPECT_EQ(out->midiPushes[2].message, ShortMessage(0x80, 2, 61, 0));
    EXPECT_LT(out->midiPushes[0].id, out->midiPushes[1].id);
    EXPECT_EQ(sent->triggers.size(), 1u);
    // The signal has to come after the last message, which its larger id shows.
    EXPECT_GT(sent->triggers[0].id, out->midiPushes[2].id);

    buffer->L2R_TriggerId(2, 1);
    EXPECT_EQ(out->midiPushes.size(), 3u) << "emptied";
    Play(*buffer, 0x90, 1, 62, 1);
    buffer->L2R_TriggerId(3, 2);  // clear
    buffer->L2R_TriggerId(4, 1);
    EXPECT_EQ(out->midiPushes.size(), 3u);
    // One signal for each of the three send triggers, though two found the buffer empty; the clear
    // adds none.
    EXPECT_EQ(sent->triggers.size(), 3u);
}

// The buffer's output feeds its own input: what comes back while it sends waits for the next send.
class LoopBack : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override {
        ScriptedComponent::L2R_Midi(id, message, index);
        // Runs inside the buffer's own send, so the buffer is re-entered before its loop has
        // ended.
        if (buffer) buffer->L2R_Midi(id, message, 0);
    }
    CInst* buffer = nullptr;
};

TEST_F(MidiBuffer, MidiLoopedBackWhileSendingIsKeptForTheNextSend) {
    auto* buffer = Make<CInstMidiBuffer>(339);
    auto* loop = AddScripted<LoopBack>();
    loop->AddInput(kMidi);
    loop->buffer = buffer;
    ConnectComponents(*root(), OutputOf(*buffer, 0), loop->In(0));
    Play(*buffer, 0x90, 1, 60, 100);
    Play(*buffer, 0x90, 1, 61, 100);
    buffer->L2R_TriggerId(1, 1);
    EXPECT_EQ(loop->midiPushes.size(), 2u) << "the send in progress is not disturbed";
    // With the loop cut, the second send only drains the two messages that came back, still in the
    // order 60, 61.
    loop->buffer = nullptr;
    buffer->L2R_TriggerId(2, 1);
    ASSERT_EQ(loop->midiPushes.size(), 4u);
    EXPECT_EQ(loop->midiPushes[2].message.data1, 60);
    EXPECT_EQ(loop->midiPushes[3].message.data1, 61);
}

}  // namespace
