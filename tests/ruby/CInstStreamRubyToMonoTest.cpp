// Ruby to mono: Frames and Arrays from Ruby played through a ring of 8192 samples, placed a
// largest block ahead of the read position; the request type asks for each block's samples.
#include "ruby/CInstStreamRubyToMono.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "core/SynthListenerRegistries.h"
#include "ruby/CTimedEventValue.h"
#include "support/StreamSection.h"
#include "support/TimerHeldOff.h"

using qm::test::StreamSection;

namespace {

using Floats = std::vector<float>;

// The values are whole numbers well inside what a float holds exactly, so the tests can compare
// them with ==. Ramp(645, 356) runs from 645 to 1000.
Floats Ramp(float first, int n) {
    Floats values;
    for (int i = 0; i < n; ++i) values.push_back(first + static_cast<float>(i));
    return values;
}

class RubyToMonoTest : public ::testing::Test {
protected:
    RubyToMonoTest() {
        // The root module's contents own the component and op only borrows it. The link to the
        // sink is made before Build, so the section is built with the component already wired in.
        op = static_cast<CInstStreamRubyToMono*>(
            section.Root()->GetContents().AddComponent(CreateComponent(1033, &section.synth, section.Root(), 10, 10)));
        section.LinkToSink(op, 0);
        section.Build();
    }
    // The event goes straight to T_Event without the engine's queue, so the ring can be checked as
    // soon as this returns.
    void SendFrame(const Floats& samples, WORD input = 0) {
        CTimedEventValue event(op);
        event.rubyFrame = samples;
        op->T_Event(&event, input);
    }
    void SendArray(const Floats& elements) {
        CTimedEventValue event(op);
        event.rubyArray = elements;
        op->T_Event(&event, 0);
    }
    // Lane 0 of the played samples; every lane is checked to hold the same.
    Floats Play(int frames) {
        Floats played;
        for (const qm::test::Lanes& lanes : section.Run(frames)) {
            EXPECT_TRUE(lanes[1] == lanes[0] && lanes[2] == lanes[0] && lanes[3] == lanes[0]);
            played.push_back(lanes[0]);
        }
        return played;
    }
    // Copies n samples without wrapping, so from + n must not pass 8192. A stretch across the
    // ring's end is read with two calls.
    Floats Ring(int from, int n) const { return Floats(op->GetRing() + from, op->GetRing() + from + n); }

    qm::test::TimerHeldOff timerOff;
    StreamSection section;
    CInstStreamRubyToMono* op = nullptr;
};

TEST_F(RubyToMonoTest, AFrameEndsALargestBlockAfterTheReadPositionAndPlaysAtOnce) {
    Play(100);
    ASSERT_EQ(op->GetReadCounter(), 100);
    // Only 100 samples were played, yet the largest block already counts as 256. The 256 values
    // therefore start at 100 + 256 - 256 = 100, right at the read position, and the first one is
    // the next sample played.
    ASSERT_EQ(op->GetLargestBlock(), 256);
    SendFrame(Ramp(1, 256));
    EXPECT_EQ(Ring(100, 256), Ramp(1, 256));
    EXPECT_EQ(Play(256), Ramp(1, 256));

    // 1000 samples at read position 100 start at 100 + 256 - 1000 + 8192 = 7548 and pass the
    // ring's end into its start.
    for (int block = 0; block < 31; ++block) section.Run(256);
    // The counter stood at 356 after the two plays, and 356 + 31 * 256 = 8292 wraps to 100.
    ASSERT_EQ(op->GetReadCounter(), 100);
    SendFrame(Ramp(1, 1000));
    // From 7548 to the ring's end there is room for 8192 - 7548 = 644 values. The other 356 go on
    // from place 0.
    EXPECT_EQ(Ring(7548, 644), Ramp(1, 644));
    EXPECT_EQ(Ring(0, 356), Ramp(645, 356));
    // A Frame leaves the write index where it was, even when its samples wrap. Only an Array moves
    // it, as a later test shows.
    EXPECT_EQ(op->GetWriteIndex(), 0);
}

TEST_F(RubyToMonoTest, WithoutNewDataTheRingRepeatsEvery8192Samples) {
    SendFrame(Ramp(1, 8192));
    const Floats first = Play(8192);
    // At read counter 0 a whole ring starts at 0 + 256 - 8192, which wraps to 256, so the value 1
    // is heard after 256 samples.
    EXPECT_EQ(first[256], 1.0f);
    // Playing does not clear what it has read, so a second round gives the same samples.
    EXPECT_EQ(Play(8192), first);
    EXPECT_EQ(op->GetReadCounter(), 0);
}

TEST_F(RubyToMonoTest, OnlyTheFirst8192ValuesOfALongerFrameOrArrayAreWritten) {
    for (bool array : {false, true}) {
        SCOPED_TRACE(array);
        const Floats values = Ramp(1, 9000);
        // The last 808 of the 9000 values are dropped. The start is worked out from the 8192 that
        // remain, not from 9000.
        array ? SendArray(values) : SendFrame(values);
        // Read counter 0: the first value lands at 0 + 256 - 8192, brought to 256.
        EXPECT_EQ(Ring(256, 7936), Ramp(1, 7936));
        // The 7936 values before the ring's end leave 256 for its start, 7937 to 8192.
        EXPECT_EQ(Ring(0, 256), Ramp(7937, 256));
    }
}

TEST_F(RubyToMonoTest, AnArrayMovesTheWriteIndexPastItsLastValue) {
    Play(10);
    SendArray(Floats{0.5f, 2.0f, 0.25f, 1.0f, 0.0f});
    // Five values end a largest block after read position 10, so they fill 261 to 265 and the
    // index stops one past them, at 266.
    EXPECT_EQ(Ring(10 + 256 - 5, 5), (Floats{0.5f, 2.0f, 0.25f, 1.0f, 0.0f}));
    EXPECT_EQ(op->GetWriteIndex(), 266);
    // An empty Array places the index and writes nothing.
    SendArray(Floats{});
    // With no values the place is 10 + 256 - 0 = 266, the same as after the five values.
    EXPECT_EQ(op->GetWriteIndex(), 266);
    EXPECT_EQ(Ring(261, 5), (Floats{0.5f, 2.0f, 0.25f, 1.0f, 0.0f}));
}

TEST_F(RubyToMonoTest, OtherValuesKindsAndInputsAreIgnored) {
    CTimedEventValue integer(op);
    integer.value = RubyFixnum(5);
    op->T_Event(&integer, 0);
    // The samples are ones, so a Frame wrongly taken from input 1 would show up in the zeroed
    // ring.
    SendFrame(Floats(300, 1.0f), 1);
    CTimedEventBase notValue(op);
    op->T_Event(&notValue, 0);
    op->T_Event(nullptr, 0);
    EXPECT_EQ(Ring(0, 8192), Floats(8192, 0.0f));
}

TEST_F(RubyToMonoTest, TheLargestBlockGrowsWithTheBlocksAndPlacesLaterFrames) {
    // The 128 frames come after the 512 to show that a smaller block does not lower the largest
    // one.
    for (int frames : {64, 512, 128}) section.RenderInto(frames, true);
    EXPECT_EQ(op->GetLargestBlock(), 512);
    const std::int32_t read = op->GetReadCounter();
    SendFrame(Ramp(1, 4));
    // The 512 now sets the distance. With read at 704, for instance, the four samples fill 1212 to
    // 1215.
    EXPECT_EQ(Ring(read + 512 - 4, 4), Ramp(1, 4));
}

TEST_F(RubyToMonoTest, PullsReadTheReadCounterAndTwoFixedSamples) {
    Floats samples(8192, 0.0f);
    samples[0] = -2.75f;
    // After the turn, the old sample 256 comes first and lands on place 256, while the old sample
    // 0 sits at 7936 and lands on 256 + 7936 - 8192 = 0. Each sample ends up in the ring at its
    // own index.
    samples[200] = 7.5f;
    // At read counter 0 a whole ring lands from 256 on, so it is sent turned by 256.
    std::rotate(samples.begin(), samples.begin() + 256, samples.end());
    SendFrame(samples);
    Play(3);
    struct Case {
        WORD output;
        float floatValue;
        std::int32_t intValue;
    };
    // Output 1 answers an int request with the read counter, 3 after three samples, but a float
    // request with sample 200. Output 2 reads sample 0, whose int form is cut towards zero: -2.75
    // gives -2, not -3. Output 3 answers like output 0.
    const Case cases[] = {{0, 7.5f, 7}, {1, 7.5f, 3}, {2, -2.75f, -2}, {3, 7.5f, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(op->R2L_GetFloat(1, c.output), c.floatValue);
        EXPECT_EQ(op->R2L_GetInt(1, c.output), c.intValue);
    }
}

TEST_F(RubyToMonoTest, ItIsABufferedInputWhileStarted) {
    const auto& inputs = section.synth.Listeners().GetBufferedInputs();
    // The list holds interface pointers, so op is converted to that base before comparing.
    // Counting instead of searching would also reveal a double entry.
    auto registered = [&] { return std::count(inputs.begin(), inputs.end(), static_cast<IBufferedInput*>(op)); };
    EXPECT_EQ(registered(), 1);
    op->Stop();
    EXPECT_EQ(registered(), 0);
    op->ReattachLinks();
    op->Start();
    EXPECT_EQ(registered(), 1);
}

TEST(RubyToMonoRequest, EveryBlockStartSendsTheBlocksFrameCount) {
    qm::test::TimerHeldOff timerOff;
    StreamSection section;
    CInst* op =
        section.Root()->GetContents().AddComponent(CreateComponent(1035, &section.synth, section.Root(), 10, 10));
    struct Receiver : AddedConnectors<CInst> {
        Receiver(CSynth* synth, CInstCustom* parent) : AddedConnectors<CInst>(14, synth, parent, 0, 0) { AddIn(51); }
        void T_Event(CTimedEventBase* event, WORD) override {
            auto* value = dynamic_cast<CTimedEventValue*>(event);
            // A value that is not a Fixnum is left out of counts, so the final comparison also
            // proves the kind of value sent.
            std::int64_t n = -1;
            if (value && RubyFixnumValue(value->value, n)) counts.push_back(n);
        }
        std::vector<std::int64_t> counts;
    };
    auto* receiver = section.Add<Receiver>();
    section.Root()->LinkPins(op, receiver, 0, 0);
    section.Build();
    for (int block = 0; block < 3; ++block) section.RenderInto(512, true);
    // The limit of 1e9 makes whatever is still queued due, including the event of the last block,
    // which no later block start would run.
    while (std::unique_ptr<CTimedEventBase> event = section.synth.GetTimedEventQueue().PopDue(1e9)) {
        event->Execute();
        ReleaseTimedEventToRuby(std::move(event), false);
    }
    EXPECT_EQ(receiver->counts, (std::vector<std::int64_t>{512, 512, 512}));
}

}  // namespace
