// The MIDI stream primitives: aftertouch, controller and pitch bend into a value block that the
// code copies into the output every sample.
#include "stream/CInstStreamMidiValue.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "platform/MidiMessage.h"
#include "stream/CInstStreamMidiCC.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

// The lanes are compared with exact float equality, so each expected value must be the very float
// the code computes, not merely a close one.
Lanes All(float value) { return Lanes{value, value, value, value}; }

// Messages go straight to the component and GetLanes shows the new value at once, so most checks
// need no compiled code. Those that link a sink, build and run the section show that the same
// value also reaches the output.
class MidiStreamTest : public ::testing::Test {
protected:
    CInstStreamMidiValue* Add(int typeId) {
        return static_cast<CInstStreamMidiValue*>(
            section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
    }

    // Calls the component directly, so the section need not be built or running for a message to
    // arrive.
    void Send(CInst* op, int status, int channel, int data1, int data2) {
        MidiMessage message;
        message.InitShort(status, channel, data1, data2);
        op->L2R_Midi(1, &message, 0);
    }

    // A float source linked to the input.
    ScriptedComponent* Source(CInst* op, int input) {
        auto* source = static_cast<ScriptedComponent*>(
            section.Root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&section.synth, section.Root())));
        // Input 1 is the controller number and takes an output of kind 3, whose value the tests
        // set through intValue. The other inputs take kind 2, set through floatValue.
        source->AddOutput(input == 1 ? 3 : 2);
        ConnectComponents(*section.Root(), source->Out(0),
                          *static_cast<CConnectorIn*>(op->GetInputForLink(static_cast<std::int16_t>(input))));
        return source;
    }

    StreamSection section;
};

TEST_F(MidiStreamTest, AftertouchOnAnyChannelMapsOntoZeroToOneAndPolyphonicPressureIsIgnored) {
    CInstStreamMidiValue* op = Add(1187);
    section.LinkToSink(op, 0);
    section.Build();
    EXPECT_EQ(section.Run(1).at(0), All(0.0f));
    for (int channel = 1; channel <= 16; ++channel) {
        // Each channel sends a different pressure, so a channel that was ignored would leave the
        // previous value standing: channel 5 must give 5/127. Channel 16 sends 127, which leaves
        // exactly 1.0 for the check below.
        Send(op, 0xD0, channel, channel == 16 ? 127 : channel, 0);
        EXPECT_EQ(op->GetLanes(), All(static_cast<float>(channel == 16 ? 127 : channel) / 127.0f)) << channel;
    }
    // If this message were taken, the output would drop from 1.0 to 5/127.
    Send(op, 0xA0, 1, 5, 5);
    EXPECT_EQ(section.Run(1).at(0), All(1.0f));
}

TEST_F(MidiStreamTest, PitchBendCentreIsExactlyZeroAndTheTopStopsShortOfOne) {
    CInstStreamMidiValue* op = Add(1188);
    struct Case {
        int lsb, msb;
        float expected;
    };
    // The two data bytes form a 14-bit number, msb * 128 + lsb, with its centre at 8192. 0x40 and
    // 0 give 8192, hence 0; 0x7F twice gives 16383, hence 8191/8192 = 0.99987793; two zeros give
    // -8192/8192 = -1.
    for (const Case& c : {Case{0x00, 0x40, 0.0f}, Case{0x7F, 0x7F, 0.99987793f}, Case{0, 0, -1.0f}}) {
        Send(op, 0xE0, 9, c.lsb, c.msb);
        EXPECT_EQ(op->GetLanes(), All(c.expected)) << c.lsb << " " << c.msb;
    }
    Send(op, 0x90, 1, 60, 100);
    EXPECT_EQ(op->GetLanes(), All(-1.0f));
}

TEST_F(MidiStreamTest, ControllerScalesIntoItsRangeAndTheInitialValueHoldsOnlyUntilTheFirstChange) {
    auto* cc = static_cast<CInstStreamMidiCC*>(Add(1186));
    ScriptedComponent* number = Source(cc, 1);
    ScriptedComponent* initial = Source(cc, 4);
    number->intValue = 7;
    initial->floatValue = 0.25f;
    // The initial value is picked up here, after both sources have been given their values.
    cc->OnLoaded();
    EXPECT_EQ(cc->GetLanes(), All(0.25f));
    // Another controller and a note change nothing.
    Send(cc, 0xB0, 3, 8, 100);
    Send(cc, 0x90, 3, 7, 100);
    EXPECT_EQ(cc->GetLanes(), All(0.25f));
    // Unlinked minimum and maximum are 0 and 1.
    Send(cc, 0xB0, 16, 7, 64);
    EXPECT_EQ(cc->GetLanes(), All(64.0f / 127.0f));
    initial->floatValue = 0.9f;
    // The arguments are a trigger id and the input that changed. Since controller 7 has already
    // arrived, a new initial value of 0.9 must not replace 64/127.
    cc->L2R_TriggerId(5, 4);
    EXPECT_EQ(cc->GetLanes(), All(64.0f / 127.0f));
}

TEST_F(MidiStreamTest, AMinimumAboveTheMaximumMapsDownwards) {
    auto* cc = static_cast<CInstStreamMidiCC*>(Add(1186));
    Source(cc, 2)->floatValue = 10.0f;
    Source(cc, 3)->floatValue = -2.0f;
    // The sources got their values after being linked, so each input is triggered to have its
    // value read. With minimum 10 and maximum -2, data 0 gives 10 and data 127 gives 10 + 1 * (-2
    // - 10) = -2.
    cc->L2R_TriggerId(1, 2);
    cc->L2R_TriggerId(2, 3);
    Send(cc, 0xB0, 1, 0, 0);
    EXPECT_EQ(cc->GetLanes(), All(10.0f));
    Send(cc, 0xB0, 1, 0, 127);
    EXPECT_EQ(cc->GetLanes(), All(-2.0f));
    section.LinkToSink(cc, 0);
    // Built only after the messages: the last value must survive until the code first runs.
    section.Build();
    EXPECT_EQ(section.Run(1).at(0), All(-2.0f));
}

TEST(MidiStreamAlone, WithoutAnEngineTheValuesStillFollowTheMessages) {
    std::unique_ptr<CInst> op = CreateComponent(1188, nullptr, nullptr, 0, 0);
    ASSERT_NE(op, nullptr);
    MidiMessage message;
    message.InitShort(0xE0, 1, 0, 0x40);
    op->L2R_Midi(1, &message, 0);
    // A null message must be ignored and leave the centre position from the message before.
    op->L2R_Midi(1, nullptr, 0);
    EXPECT_EQ(static_cast<CInstStreamMidiValue*>(op.get())->GetLanes(), All(0.0f));
}

}  // namespace
