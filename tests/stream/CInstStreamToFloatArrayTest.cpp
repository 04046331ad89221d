// Stream to float array: rings of a settable length sent oldest sample first on a trigger.
#include "stream/CInstStreamToFloatArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "catalogue/ComponentCreation.h"
#include "core/CSynthRuntime.h"
#include "core/SynthSampleClock.h"
#include "streamcode/GlueSnippets.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

using Floats = std::vector<float>;

// A recorder of the type whose every channel records the running frame position, which counts
// 1, 2, 3 ... while the transport plays; its length input has a source.
class ToFloatArrayTest : public ::testing::Test {
protected:
    // The inputs are the channels first, then the length, then the trigger. The clock is set to 1
    // after the build so that the first recorded sample is 1.
    void Make(int typeId) {
        op = static_cast<CInstStreamToFloatArray*>(
            section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
        CInst* position = section.Root()->GetContents().AddComponent(CreateComponent(180, &section.synth, section.Root(), 5, 5));
        for (int c = 0; c < op->GetChannelCount(); ++c) section.Link(position, 0, op, c);
        length = static_cast<ScriptedComponent*>(section.Root()->GetContents().AddComponent(
            std::make_unique<ScriptedComponent>(&section.synth, section.Root())));
        length->AddOutput(3);
        ConnectComponents(*section.Root(), length->Out(0),
                          *static_cast<CConnectorIn*>(op->GetInputForLink(static_cast<std::int16_t>(op->GetChannelCount()))));
        section.Build();
        section.synth.Clock().SetSamplePosition(1);
        section.synth.GetRuntime().SetPlayState(true);
    }
    // The number alone changes nothing: the recorder fetches it from the linked source when its
    // length input is triggered.
    void SetLength(std::int32_t n) {
        length->intValue = n;
        op->L2R_TriggerId(++id, static_cast<WORD>(op->GetChannelCount()));
    }
    // The trigger takes the copy of the rings, and the read that follows returns it for one
    // output.
    Floats Snapshot(WORD output = 0) {
        op->L2R_TriggerId(++id, static_cast<WORD>(op->GetChannelCount() + 1));
        return *op->R2L_GetFloatArray(++id, output);
    }

    StreamSection section;
    CInstStreamToFloatArray* op = nullptr;
    ScriptedComponent* length = nullptr;
    TriggerId id = 100;
};

TEST_F(ToFloatArrayTest, ASnapshotIsTheRingOldestFirst) {
    Make(233);
    EXPECT_EQ(*op->R2L_GetFloatArray(1, 0), Floats(1024, 0.0f));
    SetLength(4);
    // Samples 5 and 6 overwrite the places of 1 and 2, leaving 5, 6, 3, 4 in memory. Reading
    // starts at the next write position, which gives 3, 4, 5, 6.
    section.Run(6);
    EXPECT_EQ(Snapshot(), (Floats{3, 4, 5, 6}));
    section.Run(1);
    EXPECT_EQ(Snapshot(), (Floats{4, 5, 6, 7}));
}

// The ring holds 1, 2, 3, 4 when the length drops to 3. Sample 5 goes to position 0, leaving 5, 2,
// 3, and reading from position 1 gives 2, 3, 5.
TEST_F(ToFloatArrayTest, ALengthChangeRestartsTheRingWithoutClearingIt) {
    Make(233);
    SetLength(4);
    section.Run(4);
    SetLength(3);
    section.Run(1);
    // Position 0 takes the new sample; the others still hold what the longer ring left.
    EXPECT_EQ(Snapshot(), (Floats{2, 3, 5}));
}

TEST_F(ToFloatArrayTest, LengthsAreClampedIntoOneTo44100) {
    Make(233);
    for (auto [given, taken] : {std::pair{0, 1}, {-5, 1}, {100000, 44100}, {44100, 44100}, {7, 7}}) {
        SetLength(given);
        EXPECT_EQ(op->GetLength(), taken) << given;
        // No snapshot is triggered in between, so the length change itself already resizes the
        // array that is handed out.
        EXPECT_EQ(op->R2L_GetFloatArray(1, 0)->size(), static_cast<std::size_t>(taken)) << given;
    }
    section.Run(3);
    // The last length given was 7. After three samples the four places not yet written count as
    // the oldest and read 0.
    EXPECT_EQ(Snapshot(), (Floats{0, 0, 0, 0, 1, 2, 3}));
}

TEST_F(ToFloatArrayTest, TwoChannelsCacheTheirOwnCodeAndTakeTheIntOnTwoAndTheTriggerOnThree) {
    Make(553);
    ASSERT_EQ(op->GetChannelCount(), 2);
    EXPECT_NE(FindCachedCode("CInstStreamToFloatArray2"), nullptr);
    auto* sink = static_cast<ScriptedComponent*>(
        section.Root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&section.synth, section.Root())));
    for (int o = 0; o < 2; ++o) {
        sink->AddInput(9);
        ConnectComponents(*section.Root(), *static_cast<CConnectorOut*>(op->GetOutputForLink(static_cast<std::int16_t>(o))),
                          sink->In(o));
    }
    length->intValue = 2;
    op->L2R_TriggerId(1, 2);
    EXPECT_EQ(op->GetLength(), 2);
    section.Run(3);
    op->L2R_TriggerId(2, 3);
    // Exactly two triggers, one per output in rising order, also show that the earlier length
    // change sent nothing on.
    ASSERT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(sink->triggers[0].index, 0);
    EXPECT_EQ(sink->triggers[1].index, 1);
    EXPECT_EQ(*op->R2L_GetFloatArray(3, 1), (Floats{2, 3}));
    // Two channels have outputs 0 and 1, so an index past them gives null and not an empty array.
    EXPECT_EQ(op->R2L_GetFloatArray(3, 2), nullptr);
}

// All channels record the same position stream, so their arrays are equal only if they were copied
// at the same moment. A copy that let the audio thread write between two channels would show them
// shifted.
TEST_F(ToFloatArrayTest, AnEightChannelSnapshotIsOneMomentWhileAnotherThreadRenders) {
    Make(555);
    ASSERT_EQ(op->GetChannelCount(), 8);
    SetLength(64);
    section.sink->recordLanes = false;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int block = 0; block < 400; ++block) section.RenderInto(32, true);
        done = true;
    });
    int snapshots = 0;
    // The second condition ensures at least one comparison even if the audio thread finishes
    // before the loop starts.
    while (!done || snapshots == 0) {
        Snapshot();
        for (WORD c = 1; c < 8; ++c) ASSERT_EQ(*op->R2L_GetFloatArray(1, c), *op->R2L_GetFloatArray(1, 0)) << c;
        ++snapshots;
    }
    // The thread uses the section and the flag by reference, so it has to end before they are
    // destroyed.
    audio.join();
}

}  // namespace

namespace {

// A null synth means no code unit and no recording. The length input has no source here, and
// triggering it gives 1, the lower limit. The snapshot is then a single zero, read from the last
// of the four channels.
TEST(ToFloatArrayAlone, WithoutAnEngineTheLengthAndTheSnapshotStillWork) {
    std::unique_ptr<CInst> made = CreateComponent(554, nullptr, nullptr, 0, 0);
    auto* op = static_cast<CInstStreamToFloatArray*>(made.get());
    ASSERT_EQ(op->GetChannelCount(), 4);
    EXPECT_EQ(op->GetCodeUnit(), nullptr);
    op->L2R_TriggerId(1, 4);
    EXPECT_EQ(op->GetLength(), 1);
    op->L2R_TriggerId(2, 5);
    EXPECT_EQ(*op->R2L_GetFloatArray(3, 3), (std::vector<float>{0.0f}));
}

}  // namespace
