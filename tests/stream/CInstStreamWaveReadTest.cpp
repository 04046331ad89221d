/*
 * Runs the components that read samples from a Mem and compares the four lanes they give with
 * values worked out by hand. A MemSection supplies the Mem through its producer and the index
 * lanes through scripted inputs; Build makes the code and Next or Run executes samples. Ramps are
 * used as contents, so an output value tells which frame was read. Several tests swap the Mem
 * between samples, because the running code keeps its old reference until a trigger or a rebuild
 * hands it the new one.
 */
#include "stream/CInstStreamWaveRead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "asm/CVar.h"
#include "asm/CVarMemRef.h"
#include "asm/CompiledCodeUnit.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "stream/CInstStreamWaveArrayRead.h"
#include "stream/CInstStreamWaveReadHop.h"
#include "support/CapturingMessageSink.h"
#include "support/MemSection.h"
#include "support/ScriptedComponent.h"

using qm::test::Lanes;
using qm::test::MemProducer;
using qm::test::MemSection;
using qm::test::Ramp;

namespace {

// Used as an index; the expected values show that it is read as index 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(StreamWaveRead, TextsAssemble) {
    CapturingMessageSink sink;
    for (std::int16_t typeId : {451, 532, 1183, 355, 345, 1184}) {
        MemSection rig(typeId, typeId == 1183 ? 36 : 35);
        ASSERT_NE(rig.primitive->GetCodeUnit(), nullptr) << typeId;
        EXPECT_FALSE(rig.primitive->GetCodeUnit()->IsFailed()) << typeId;
    }
    // The streamed text is evaluated only when the check fails, so at(0) is not reached on an
    // empty list.
    EXPECT_TRUE(sink.DebugOutputs().empty()) << sink.DebugOutputs().at(0).GetString();
}

TEST(StreamWaveRead, IndexIsClampedAndRoundedHalvesToEven) {
    MemSection rig(451);
    rig.Mem(Ramp(10, 100));
    rig.Input(1, {-1.0f, kNaN, 2.5f, 50.0f});
    rig.section.Build();
    // -1 and NaN become 0, 2.5 rounds to the even 2, and 50 is held at the last index 9, which
    // gives 100, 100, 102 and 109.
    EXPECT_EQ(rig.Next(0), (Lanes{100, 100, 102, 109}));
    MemSection odd(451);
    odd.Mem(Ramp(10, 100));
    odd.Input(1, {3.5f, 1.5f, 9.0f, 8.6f});
    odd.section.Build();
    // Here the halves go up to the even neighbour: 3.5 to 4 and 1.5 to 2. 8.6 rounds to 9, the
    // last index.
    EXPECT_EQ(odd.Next(1), (Lanes{104, 102, 109, 109}));
}

TEST(StreamWaveRead, MonoGivesOneSampleOnBothOutputsStereoLeftAndRight) {
    MemSection mono(451);
    mono.Mem(Ramp(4, 10));
    mono.Input(1, {0, 1, 2, 3});
    mono.section.Build();
    mono.section.Run(1);
    EXPECT_EQ(mono.section.sink->lanes.at(0).at(0), (Lanes{10, 11, 12, 13}));
    EXPECT_EQ(mono.section.sink->lanes.at(1).at(0), (Lanes{10, 11, 12, 13}));

    MemSection stereo(451);
    // Six floats in two channels are three frames, so index 7 is held at frame 2, which contains 3
    // and -3.
    stereo.Mem({1, -1, 2, -2, 3, -3}, 2);
    stereo.Input(1, {0, 1, 2, 7});
    stereo.section.Build();
    stereo.section.Run(1);
    EXPECT_EQ(stereo.section.sink->lanes.at(0).at(0), (Lanes{1, 2, 3, 3}));
    EXPECT_EQ(stereo.section.sink->lanes.at(1).at(0), (Lanes{-1, -2, -3, -3}));
}

TEST(StreamWaveRead, WithoutAMemOrAFrameTheOutputsHold) {
    // No Mem, a Mem without samples, and one float in two channels, which is less than a whole
    // frame. In each case the outputs stay at their initial 0.
    const std::optional<MemProducer::Samples> cases[] = {std::nullopt, MemProducer::Samples{{}, 1},
                                                         MemProducer::Samples{{5.0f}, 2}};
    for (const auto& samples : cases) {
        MemSection rig(451);
        rig.producer->Replace(samples);
        rig.Input(1, {0, 0, 0, 0});
        rig.section.Build();
        EXPECT_EQ(rig.Next(0), (Lanes{0, 0, 0, 0}));
    }
}

TEST(StreamWaveRead, ANewMemTakesEffectOnTheTriggerAndTheOldOneIsLeft) {
    MemSection rig(451);
    rig.Mem(Ramp(4, 10));
    rig.Input(1, {1, 1, 1, 1});
    rig.section.Build();
    EXPECT_EQ(rig.Next()[0], 11);
    // The code goes on reading the old buffer until the trigger, so the producer has to keep it
    // alive. With sendOnReplace off, a replacement is announced only by Resend.
    rig.producer->keepOldBuffers = true;
    rig.producer->sendOnReplace = false;
    rig.Mem(Ramp(4, 20));
    EXPECT_EQ(rig.Next()[0], 11);
    rig.producer->Resend();
    EXPECT_EQ(rig.Next()[0], 21);
    // A rebuild writes the Mem there is.
    rig.Mem(Ramp(4, 30));
    EXPECT_EQ(rig.Next()[0], 21);
    rig.section.Build();
    EXPECT_EQ(rig.Next()[0], 31);
    // Without a Mem the output holds.
    rig.producer->Replace(std::nullopt);
    rig.producer->Resend();
    EXPECT_EQ(rig.Next()[0], 31);
}

// While a block holds the audio mutex, a new Mem waits: the code never sees half a block.
TEST(StreamWaveRead, ARefreshWaitsForTheRunningBlock) {
    MemSection rig(451);
    rig.Mem(Ramp(4, 10));
    rig.Input(1, {1, 1, 1, 1});
    rig.section.Build();
    const std::int32_t offset = rig.primitive->GetCodeUnit()->FindVariable("mem")->GetDataOffset();
    // Copies the reference block out of the sink's raw data, at the offset of the variable "mem",
    // to see which address the code would read.
    auto published = [&] {
        MemRefBlock block;
        std::memcpy(&block, rig.section.sink->Data() + offset, sizeof block);
        return block.addr;
    };
    const std::uint64_t before = published();
    // Declared outside the locked scope because it can be joined only after the lock is gone: the
    // thread waits for the mutex, and joining inside would deadlock.
    std::thread producer;
    {
        CSingleLock block(&AudioMutex, true);
        producer = std::thread([&] { rig.Mem(Ramp(8, 20)); });
        // Gives the thread time to reach the mutex, so that an unchanged address means it is
        // waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(published(), before);
    }
    producer.join();
    EXPECT_EQ(published(), reinterpret_cast<std::uintptr_t>(rig.producer->Data()));
    EXPECT_EQ(rig.Next()[0], 21);
}

TEST(StreamWaveReadHop, OutputsChangeOnlyOnMultiplesOfTheHop) {
    struct Case {
        std::int32_t hop;
        int period;
    };
    // The period is two to the power of the hop, with the hop held between 0 and 12: 3 gives 8, 20
    // gives 4096, and -1 and 0 give 1, a change on each sample.
    for (const Case& c : {Case{3, 8}, Case{20, 4096}, Case{-1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.hop);
        MemSection rig(532);
        ScriptedComponent* hop = rig.section.Add<ScriptedComponent>();
        hop->AddOutput(3);
        hop->intValue = c.hop;
        rig.section.Link(hop, 0, rig.primitive, 2);
        rig.Mem(Ramp(10000));
        // The index follows the sample counter.
        qm::test::TextPrimitive* counter = rig.section.AddText(
            "WaveReadHopCounter", "float n=0;float one=1;movaps xmm0,n;movaps out0,xmm0;addps xmm0,one;movaps n,xmm0;");
        rig.section.Link(counter, 0, rig.primitive, 1);
        rig.section.Build();
        rig.primitive->L2R_TriggerId(1, 2);
        EXPECT_EQ(static_cast<CInstStreamWaveReadHop*>(rig.primitive)->GetHopMask(), c.period - 1);
        // The first change with a period of 4096 comes at sample 4096, so 4097 samples are needed.
        // Twenty are enough for the others: a period of 8 changes at 8 and 16.
        const auto lanes = rig.section.Run(c.period == 4096 ? 4097 : 20);
        for (std::size_t j = 1; j < lanes.size(); ++j) {
            const bool changed = lanes[j][0] != lanes[j - 1][0];
            EXPECT_EQ(changed, j % static_cast<std::size_t>(c.period) == 0) << j;
        }
    }
}

TEST(StreamWaveArrayRead, WaveIndexPicksTheMemAndFrameIsClampedToIt) {
    MemSection rig(1183, 36);
    rig.producer->ReplaceArray({MemProducer::Samples{Ramp(4, 10)}, MemProducer::Samples{Ramp(4, 20)},
                                MemProducer::Samples{{30, -30, 31, -31}, 2}});
    rig.Input(1, {7.2f, -1.0f, 1.5f, kNaN});
    rig.Input(2, {1.0f, 9.0f, 5.0f, 1.0f});
    rig.section.Build();
    rig.section.Run(1);
    // The wave indexes become 2, 0, 2 and 0. Frame 1 of the last Mem is 31 and -31, frame 9 is
    // held at 3 in the first Mem (13), frame 5 at 1 in the last, and the NaN lane reads frame 1 of
    // the first (11).
    EXPECT_EQ(rig.section.sink->lanes.at(0).at(0), (Lanes{31, 13, 31, 11}));
    EXPECT_EQ(rig.section.sink->lanes.at(1).at(0), (Lanes{-31, 13, -31, 11}));
}

TEST(StreamWaveArrayRead, AMissingMemHoldsThatLaneAndTheLanesBelow) {
    MemSection rig(1183, 36);
    rig.producer->ReplaceArray({MemProducer::Samples{Ramp(4, 10)}, std::nullopt, MemProducer::Samples{Ramp(4, 30)}});
    rig.Input(1, {0, 0, 1, 2});
    rig.Input(2, {0, 0, 0, 0});
    rig.section.Build();
    // Lane 2 picks the missing Mem. Lanes 0 and 1 hold 0 although their own Mem starts with 10,
    // while lane 3 still reads 30.
    EXPECT_EQ(rig.Next(), (Lanes{0, 0, 0, 30}));
    MemSection empty(1183, 36);
    empty.producer->ReplaceArray({});
    empty.Input(1, {0, 0, 0, 0});
    empty.section.Build();
    EXPECT_EQ(empty.Next(), (Lanes{0, 0, 0, 0}));
}

TEST(StreamWaveArrayRead, ANewArrayTakesEffectOnTheTrigger) {
    MemSection rig(1183, 36);
    rig.producer->ReplaceArray({MemProducer::Samples{Ramp(4, 10)}});
    rig.Input(1, {0, 0, 0, 0});
    rig.Input(2, {2, 2, 2, 2});
    rig.section.Build();
    EXPECT_EQ(rig.Next()[0], 12);
    // sendOnReplace was not switched off, so the replacement reaches the code without a Resend.
    rig.producer->ReplaceArray({MemProducer::Samples{Ramp(4, 40)}});
    EXPECT_EQ(rig.Next()[0], 42);
}

}  // namespace
