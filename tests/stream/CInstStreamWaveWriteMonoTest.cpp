/*
 * Runs the components that write samples into a Mem and inspects the producer's buffer afterwards.
 * Inputs 1 and up carry the index and the values, and the outputs repeat the values whether or not
 * anything was written. The buffers start as zeros, so one comparison of the whole content shows
 * both the expected write and the absence of stray ones. The later tests replace the Mem under
 * running code and let two voices write to the same place.
 */
#include "stream/CInstStreamWaveWriteMono.h"

#include <gtest/gtest.h>

#include <limits>

#include "stream/CInstStreamWaveWriteStereo.h"
#include "support/MemSection.h"
#include "support/PolySection.h"

using qm::test::Lanes;
using qm::test::MemProducer;
using qm::test::MemSection;
using qm::test::PolySection;
using qm::test::Ramp;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<float> Zeros(int n) { return std::vector<float>(static_cast<std::size_t>(n), 0.0f); }

// Copies the first n floats; n must not exceed the length of the producer's buffer.
std::vector<float> Samples(MemProducer& producer, int n) { return {producer.Data(), producer.Data() + n}; }

TEST(StreamWaveWriteMono, WritesOnlyIndexesUpToTheLastSample) {
    struct Case {
        float index;
        int written;  // -1: nothing
    };
    // The last index is 99. An index above it is dropped, not clamped, and is compared before
    // rounding: 99.3 writes nothing though it would round to 99, while 98.6 does write there.
    // Negative values and NaN go to 0, and 2.5 rounds to the even 2.
    for (const Case& c : {Case{99.3f, -1}, Case{98.6f, 99}, Case{-5.0f, 0}, Case{kNaN, 0}, Case{2.5f, 2}, Case{1e10f, -1}}) {
        SCOPED_TRACE(c.index);
        MemSection rig(355);
        rig.Mem(Zeros(100));
        rig.Input(1, {c.index, c.index, c.index, c.index});
        rig.Input(2, {7, 7, 7, 7});
        rig.section.Build();
        EXPECT_EQ(rig.Next(0), (Lanes{7, 7, 7, 7}));
        std::vector<float> expected = Zeros(100);
        if (c.written >= 0) expected[static_cast<std::size_t>(c.written)] = 7;
        EXPECT_EQ(Samples(*rig.producer, 100), expected);
    }
}

TEST(StreamWaveWriteMono, AMonoSectionWritesLaneZeroOnly) {
    MemSection rig(355);
    rig.Mem(Zeros(8));
    rig.Input(1, {1, 2, 3, 4});
    rig.Input(2, {5, 6, 7, 8});
    rig.section.Build();
    rig.Next();
    // Lane 0 puts 5 at index 1. The indexes 2 to 4 of the other lanes stay zero.
    EXPECT_EQ(Samples(*rig.producer, 8), (std::vector<float>{0, 5, 0, 0, 0, 0, 0, 0}));
}

TEST(StreamWaveWriteStereo, WritesPairsWithinTheFloatsWhateverTheChannels) {
    struct Case {
        float index;
        int frame;  // -1: nothing
    };
    // Ten floats hold five pairs although the Mem is mono, so frame 4 is the last and fills floats
    // 8 and 9. 4.4 and 5 lie beyond it and write nothing, and -3 goes to frame 0.
    for (const Case& c : {Case{0, 0}, Case{4, 4}, Case{4.4f, -1}, Case{5, -1}, Case{-3, 0}}) {
        SCOPED_TRACE(c.index);
        MemSection rig(345);
        rig.Mem(Zeros(10));
        rig.Input(1, {c.index, c.index, c.index, c.index});
        rig.Input(2, {1, 1, 1, 1});
        rig.Input(3, {2, 2, 2, 2});
        rig.section.Build();
        rig.section.Run(1);
        EXPECT_EQ(rig.section.sink->lanes.at(0).at(0), (Lanes{1, 1, 1, 1}));
        EXPECT_EQ(rig.section.sink->lanes.at(1).at(0), (Lanes{2, 2, 2, 2}));
        std::vector<float> expected = Zeros(10);
        if (c.frame >= 0) {
            expected[static_cast<std::size_t>(2 * c.frame)] = 1;
            expected[static_cast<std::size_t>(2 * c.frame + 1)] = 2;
        }
        EXPECT_EQ(Samples(*rig.producer, 10), expected);
    }
}

TEST(StreamWaveWrite, WithoutAMemNothingIsWrittenAndValuesPassThrough) {
    for (std::int16_t typeId : {355, 345}) {
        MemSection rig(typeId);
        rig.Input(1, {0, 0, 0, 0});
        rig.Input(2, {3, 3, 3, 3});
        // The stereo writer takes a second value on input 3, which the mono one does not have.
        if (typeId == 345) rig.Input(3, {4, 4, 4, 4});
        rig.section.Build();
        EXPECT_EQ(rig.Next(0), (Lanes{3, 3, 3, 3})) << typeId;
    }
}

// A Mem replaced or removed while blocks run: once the trigger has come, no write lands in the
// old buffer, which the producer keeps alive to show it.
TEST(StreamWaveWrite, AfterTheTriggerNoWriteLandsInTheOldBuffer) {
    for (std::int16_t typeId : {355, 345}) {
        for (bool removed : {false, true}) {
            SCOPED_TRACE(testing::Message() << typeId << (removed ? " removed" : " replaced"));
            MemSection rig(typeId);
            // Set before the first replacement, so that KeptData still points to live memory when
            // the code writes there.
            rig.producer->keepOldBuffers = true;
            rig.Mem(Zeros(8));
            rig.Input(1, {1, 1, 1, 1});
            rig.Input(2, {5, 5, 5, 5});
            if (typeId == 345) rig.Input(3, {6, 6, 6, 6});
            rig.section.Build();
            rig.Next();
            rig.producer->sendOnReplace = false;
            if (removed) {
                rig.producer->Replace(std::nullopt);
            } else {
                rig.Mem(Zeros(8));
            }
            float* old = rig.producer->KeptData(0);
            // Frame 1: float 1 of a mono write, floats 2 and 3 of a stereo one.
            const int at = typeId == 355 ? 1 : 2;
            // Until the trigger the code still writes the old buffer.
            old[at] = 0;
            rig.Next();
            EXPECT_EQ(old[at], 5);
            rig.producer->Resend();
            // Any late write would replace one of these -1 values during the four samples that
            // follow.
            for (int i = 0; i < 8; ++i) old[i] = -1;
            rig.section.Run(4);
            EXPECT_EQ(std::vector<float>(old, old + 8), std::vector<float>(8, -1.0f));
            if (!removed) {
                EXPECT_EQ(rig.producer->Data()[at], 5);
            }
        }
    }
}

TEST(StreamWaveWriteMono, TwoVoicesOnOneIndexLeaveTheHigherLanesValue) {
    PolySection poly;
    MemProducer* producer = poly.section.Add<MemProducer>();
    producer->Replace(MemProducer::Samples{Zeros(4)});
    CInst* write = poly.AddType(355);
    // Each lane gets the constant index 1, so the voices compete for the same float.
    qm::test::TextPrimitive* index = poly.AddPolyText("float one=1;movaps xmm0,one;movaps out0,xmm0;");
    poly.Link(poly.voices, 1, index, 0);
    poly.Link(producer, 0, write, 0);
    poly.Link(index, 0, write, 1);
    poly.Link(poly.AddNoteSixteenths(), 0, write, 2);
    CInst* collect = poly.AddType(1173);
    poly.Link(write, 0, collect, 0);
    poly.section.LinkToSink(collect, 0);
    poly.section.Build();
    poly.Start(1, 4);
    poly.Start(2, 8);
    poly.section.Run(2);
    // The notes 4 and 8 arrive as sixteenths, 0.25 and 0.5. The lanes are written in rising order,
    // so the second voice's 0.5 remains.
    EXPECT_EQ(Samples(*producer, 4), (std::vector<float>{0, 0.5f, 0, 0}));
    // One voice: its lane alone writes.
    poly.Release(2);
    // The released voice leaves its lane at the end of a block, so one sample is run before the
    // float is cleared and the surviving voice is checked alone.
    poly.section.Run(1);
    producer->Data()[1] = 0;
    poly.section.Run(1);
    EXPECT_EQ(Samples(*producer, 4), (std::vector<float>{0, 0.25f, 0, 0}));
    // A new Mem reaches the running voices' data too.
    producer->keepOldBuffers = true;
    producer->Replace(MemProducer::Samples{Zeros(4)});
    float* old = producer->KeptData(0);
    // Clears what earlier samples left in the old buffer; if it is still 0 after the next sample,
    // the write went to the new Mem.
    old[1] = 0;
    poly.section.Run(1);
    EXPECT_EQ(old[1], 0);
    EXPECT_EQ(Samples(*producer, 4), (std::vector<float>{0, 0.25f, 0, 0}));
}

}  // namespace
