/*
 * Tests a filter that lets through MIDI of the channel read from input 1. With channel 2 chosen
 * SysEx is held back; without a link only SysEx passes.
 */
#include "components/midiaudio/CInstMidiChannelFilter.h"

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiChannelFilter : public MidiComponentTest {};

TEST_F(MidiChannelFilter, ChannelFilterPassesItsChannelWithTheIncomingId) {
    auto* filter = Make<CInstMidiChannelFilter>(367);
    ScriptedComponent* channel = Source(*filter, 1, kInt);
    ScriptedComponent* out = Sink(*filter, 0, kMidi);
    // No trigger follows this assignment, so the filter has to pull the channel when a message
    // arrives.
    channel->intValue = 2;
    MidiMessage onTwo = ShortMessage(0x90, 2, 60, 1);
    filter->L2R_Midi(321, &onTwo, 0);
    Play(*filter, 0x90, 3, 60, 1);
    MidiMessage sysex = SysexMessage({0xF0, 0x01, 0xF7});
    Play(*filter, sysex);
    ASSERT_EQ(out->midiPushes.size(), 1u);
    EXPECT_EQ(out->midiPushes[0].id, 321u);
    // Comparing addresses shows that the same object is forwarded, not a copy.
    EXPECT_EQ(out->midiPushes[0].pointer, &onTwo) << "the message itself goes on";
}

TEST_F(MidiChannelFilter, UnlinkedChannelFilterPassesOnlySysex) {
    auto* filter = Make<CInstMidiChannelFilter>(367);
    ScriptedComponent* out = Sink(*filter, 0, kMidi);
    for (int channel = 1; channel <= 16; ++channel) Play(*filter, 0x90, channel, 60, 1);
    Play(*filter, SysexMessage({0xF0, 0x01, 0xF7}));
    ASSERT_EQ(out->midiPushes.size(), 1u);
    EXPECT_EQ(out->midiPushes[0].message.sysexLength, 3u);
}

}  // namespace
