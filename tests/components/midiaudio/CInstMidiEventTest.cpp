/*
 * Drives the component made as type 199, which builds one short MIDI message from four integer
 * inputs when its fifth input is triggered. The fixture wires a scripted source to inputs 0 to 3
 * and a sink to output 0. A test fills the sources, fires input 4 and reads what the sink
 * recorded.
 */
#include "components/midiaudio/CInstMidiEvent.h"

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiEventBuilder : public MidiComponentTest {
protected:
    MidiEventBuilder() {
        event = Make<CInstMidiEvent>(199);
        for (int i = 0; i < 4; ++i) fields[i] = Source(*event, i, kInt);
        out = Sink(*event, 0, kMidi);
    }
    void Send(int status, int channel, int data1, int data2) {
        const int values[4] = {status, channel, data1, data2};
        for (int i = 0; i < 4; ++i) fields[i]->intValue = values[i];
        // The test looks for this 77 in the push, so the incoming trigger id has to travel on with
        // the message.
        event->L2R_TriggerId(77, 4);
    }

    CInstMidiEvent* event = nullptr;
    ScriptedComponent* fields[4] = {};
    ScriptedComponent* out = nullptr;
};

struct BuiltCase {
    int status, channel;
    int wantStatus, wantChannel;
};

TEST_F(MidiEventBuilder, StatusAndChannelRules) {
    const BuiltCase cases[] = {
        {144, 0, 0x90, 1},     // channel clamped up
        {144, 20, 0x90, 16},   // and down
        {0x95, 3, 0x90, 3},    // the status byte's channel nibble is not used
        {0x30, 2, 0x30, 2},    // below 0x80 is not refused
        {248, 5, 0xF0, 9},     // system: the status byte's own channel, input 1 ignored
        {0x1F8, 1, 0xF0, 9},   // low 8 bits only
    };
    for (const BuiltCase& c : cases) {
        // Emptied for each case, so that entry 0 is this case's message.
        out->midiPushes.clear();
        Send(c.status, c.channel, 60, 100);
        ASSERT_EQ(out->midiPushes.size(), 1u) << c.status;
        const MidiMessage& sent = out->midiPushes[0].message;
        EXPECT_EQ(sent.status, c.wantStatus) << c.status;
        EXPECT_EQ(sent.channel, c.wantChannel) << c.status;
        EXPECT_EQ(sent.data1, 60);
        EXPECT_EQ(sent.data2, 100);
        EXPECT_EQ(out->midiPushes[0].id, 77u);
    }
    // 248 is 0xF8, held as status 0xF0 and channel 9; packed again, 0xF0 plus 9 - 1 gives 0xF8.
    Send(248, 1, 0, 0);
    EXPECT_EQ(out->midiPushes.back().message.ToShortMsg(), 0xF8u);
}

TEST_F(MidiEventBuilder, SysexStartAndEndSendNothing) {
    // 240 and 247 are 0xF0 and 0xF7, the bytes that frame a SysEx, which a short message cannot
    // carry.
    Send(240, 1, 1, 2);
    Send(247, 1, 1, 2);
    EXPECT_TRUE(out->midiPushes.empty());
}

TEST_F(MidiEventBuilder, OnlyInput4Sends) {
    for (WORD i = 0; i < 4; ++i) event->L2R_TriggerId(5, i);
    EXPECT_TRUE(out->midiPushes.empty());
}

}  // namespace
