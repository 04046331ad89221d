// The frame-position primitives: the running sample position of their own engine's main sound
// process.
#include "stream/CInstStreamFramePosition.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "core/CSynthRuntime.h"
#include "core/SynthSampleClock.h"
#include "streamcode/IAudioOutputProcessing.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

// Type 180 gives the position as floats and type 1152 as doubles. Linking it to the sink makes it
// part of the section that gets built.
CInstStreamFramePosition* AddFramePosition(StreamSection& section, int typeId) {
    auto* op = static_cast<CInstStreamFramePosition*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
    section.LinkToSink(op, 0);
    return op;
}

// Lane 0 of the output after each of the frames, rendered in one block.
std::vector<float> Block(StreamSection& section, int frames) {
    std::vector<float> values;
    for (const auto& lanes : section.Run(frames)) values.push_back(lanes[0]);
    return values;
}

// While stopped, all samples of a block show the position set on the clock. While playing, each
// sample adds one and the next block carries on: 1000 to 1003 is followed by 1004.
TEST(StreamFramePosition, StoppedItHoldsTheHostPositionAndPlayingItRisesByOnePerSample) {
    StreamSection section;
    AddFramePosition(section, 180);
    section.Build();
    section.synth.Clock().SetSamplePosition(1000);
    EXPECT_EQ(Block(section, 4), (std::vector<float>{1000, 1000, 1000, 1000}));
    section.synth.GetRuntime().SetPlayState(true);
    EXPECT_EQ(Block(section, 4), (std::vector<float>{1000, 1001, 1002, 1003}));
    EXPECT_EQ(Block(section, 2), (std::vector<float>{1004, 1005}));
}

TEST(StreamFramePosition, PositionsBeyondTwoToTheTwentyFourReadAsTheirFloatInBothForms) {
    StreamSection floats;
    auto* single = AddFramePosition(floats, 180);
    floats.Build();
    // This is 2^24 + 1, the first whole number a float cannot hold; it rounds to 16777216. The
    // double form widens that same float, so it shows the same loss and not the exact position.
    floats.synth.Clock().SetSamplePosition(16777217);
    floats.Run(1);
    EXPECT_EQ(floats.OutputLanes<float>(single)[3], 16777216.0f);
    StreamSection doubles;
    auto* widened = AddFramePosition(doubles, 1152);
    doubles.Build();
    doubles.synth.Clock().SetSamplePosition(16777217);
    doubles.Run(1);
    EXPECT_EQ(doubles.OutputLanes<double>(widened), (std::array<double, 4>{16777216.0, 16777216.0, 16777216.0, 16777216.0}));
}

TEST(StreamFramePosition, WithoutAMainSoundProcessOrAfterStopItReadsZero) {
    StreamSection section;
    auto* op = AddFramePosition(section, 180);
    ASSERT_EQ(section.synth.GetMainSoundProcess(), nullptr);
    // With no sound process to point at, the address still leads to a readable zero, so it can be
    // read before the first build.
    EXPECT_EQ(*op->GetAimedAddress(), 0.0f);
    section.Build();
    section.synth.Clock().SetSamplePosition(77);
    EXPECT_EQ(Block(section, 1), (std::vector<float>{77}));
    // Stopping changes only where the primitive reads from. The clock keeps its 77, which is why
    // Start brings the value back without another build.
    op->Stop();
    EXPECT_EQ(Block(section, 2), (std::vector<float>{0, 0}));
    op->Start();
    EXPECT_EQ(Block(section, 1), (std::vector<float>{77}));
}

// A build can move the sound process's data, so the primitive has to aim again each time. An
// address kept from the first build would point into the old process.
TEST(StreamFramePosition, AfterARebuildItFollowsTheNewProcess) {
    StreamSection section;
    auto* op = AddFramePosition(section, 1152);
    for (int build = 0; build < 2; ++build) {
        section.Build();
        ASSERT_NE(section.sink->Data(), nullptr);
        // The address must be the position field inside the data of the process just built, not a
        // copy of its value.
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(op->GetAimedAddress()), section.sink->Data() + kDataFramePosition);
    }
    section.synth.Clock().SetSamplePosition(9);
    section.Run(1);
    EXPECT_EQ(section.OutputLanes<double>(op)[0], 9.0);
}

// Both engines are alive at once, so a position or an aimed address shared between them would show
// up as the wrong number in one of the two. Stopping the second must zero its output alone.
TEST(StreamFramePosition, TwoEnginesEachReadTheirOwnPositionAndOneStoppingLeavesTheOther) {
    StreamSection first;
    StreamSection second;
    auto* a = AddFramePosition(first, 180);
    auto* b = AddFramePosition(second, 180);
    first.Build();
    second.Build();
    first.synth.Clock().SetSamplePosition(100);
    second.synth.Clock().SetSamplePosition(5000);
    EXPECT_EQ(Block(first, 1), (std::vector<float>{100}));
    EXPECT_EQ(Block(second, 1), (std::vector<float>{5000}));
    b->Stop();
    EXPECT_EQ(Block(first, 1), (std::vector<float>{100}));
    EXPECT_EQ(Block(second, 1), (std::vector<float>{0}));
    (void)a;
}

}  // namespace
