#include "stream/CInstStreamTableRead.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/MemSection.h"

using qm::test::Lanes;
using qm::test::MemProducer;
using qm::test::MemSection;
using qm::test::Ramp;

namespace {

const CInstStreamTableRead::Geometry& GeometryOf(MemSection& rig) {
    return static_cast<CInstStreamTableRead*>(rig.primitive)->GetGeometry();
}

TEST(StreamTableRead, GeometryFollowsTheFrameSize) {
    struct Case {
        int floats;
        float mul;
        std::int32_t sampleMask, waveMask, bits;
    };
    const Case cases[] = {{131072, 512, 511, 255, 9}, {512, 32, 31, 15, 5}, {1, 0, 0, 0, 0}, {18, 6, 5, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floats);
        MemSection rig(1184);
        rig.Mem(std::vector<float>(static_cast<std::size_t>(c.floats)));
        const auto& g = GeometryOf(rig);
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(g.sampleMul.f[lane], c.mul);
            EXPECT_EQ(g.waveLimit.f[lane], c.waveMask);
            EXPECT_EQ(g.sampleMask.i[lane], c.sampleMask);
            EXPECT_EQ(g.waveMask.i[lane], c.waveMask);
            EXPECT_EQ(g.bits.i[lane], lane == 0 ? c.bits : 0);
        }
    }
    // The rows always fit: the largest b with 8 b^2 within the bytes.
    for (std::int32_t bytes : {0, 7, 8, 31, 32, 2047, 2048, 524288, 2147483647}) {
        const std::int64_t b = CInstStreamTableRead::RowCount(bytes);
        EXPECT_LE(8 * b * b, bytes);
        EXPECT_GT(8 * (b + 1) * (b + 1), bytes);
    }
}

// A table of 256 rows whose float k holds k, so the output tells row and position.
struct Table256 : MemSection {
    Table256() : MemSection(1184) { Mem(Ramp(131072)); }
};

TEST(StreamTableRead, FrequencyPicksTheRowAndPhaseOffsetsThePosition) {
    Table256 rig;
    rig.Input(1, {0.03f, 0.0f, 0.03f, 2.0f});
    rig.Input(2, {0.0f, 0.0f, 0.25f, 0.0f});
    rig.Input(3, {0, 0, 0, 0});
    rig.section.Build();
    const auto lanes = rig.section.Run(3);
    // p + 0.5 interpolated within the row: the ramp starts at 0.
    EXPECT_EQ(lanes[0], (Lanes{33 * 512 + 0.5f, 254 * 512 + 0.5f, 33 * 512 + 128.5f, 0.5f}));
    EXPECT_NEAR(lanes[1][0], 33 * 512 + 0.015f * 512 + 0.5f, 0.01f);
    // A frequency of 2 turns once per sample: the position repeats.
    EXPECT_EQ(lanes[2][3], lanes[0][3]);
}

TEST(StreamTableRead, ARisingResetRestartsItsLaneOnThatSampleOnly) {
    Table256 rig;
    rig.Input(1, {0.03f, 0.03f, 0.03f, 0.03f});
    rig.Input(2, {0, 0, 0, 0});
    // Lane 1 turns true at sample 3 and stays true.
    qm::test::TextPrimitive* reset = rig.section.AddText(
        "TableReadReset", "float n=0;float one=1;float three=3;int m={0,-1,0,0};movaps xmm0,three;cmpleps xmm0,n;"
                          "andps xmm0,m;movaps out0,xmm0;movaps xmm1,n;addps xmm1,one;movaps n,xmm1;");
    rig.section.Link(reset, 0, rig.primitive, 3);
    rig.section.Build();
    const auto lanes = rig.section.Run(6);
    const float row = 33 * 512;
    EXPECT_NEAR(lanes[3][0], row + 3 * 0.015f * 512 + 0.5f, 0.01f);
    EXPECT_EQ(lanes[3][1], row + 0.5f);
    EXPECT_NEAR(lanes[4][1], row + 0.015f * 512 + 0.5f, 0.01f);
    EXPECT_NEAR(lanes[5][1], row + 2 * 0.015f * 512 + 0.5f, 0.01f);
}

TEST(StreamTableRead, WithoutAFrameTheOutputHoldsAndUnfilledBlocksReadEntryZero) {
    MemSection none(1184);
    none.Input(1, {0.03f, 0.03f, 0.03f, 0.03f});
    none.section.Build();
    EXPECT_EQ(none.Next(), (Lanes{0, 0, 0, 0}));

    // Neither the Mem's trigger nor a relink came, or the frame is under 8 bytes.
    for (int floats : {64, 1}) {
        MemSection rig(1184);
        rig.producer->sendOnReplace = floats != 64;
        rig.Mem(Ramp(floats, 42));
        rig.Input(1, {0.03f, 0.5f, 0.001f, 0.03f});
        rig.Input(2, {0.3f, 0.7f, 0, 0});
        rig.section.Build();
        EXPECT_EQ(rig.section.Run(3).back(), (Lanes{42, 42, 42, 42})) << floats;
    }
}

TEST(StreamTableRead, RowsThatAreNoPowerOfTwoStayInsideTheFirstTwoBSquaredFloats) {
    MemSection rig(1184);
    // b = 3: 18 floats of table, then floats the reads must never reach.
    std::vector<float> frame(18, 1.0f);
    frame.push_back(1000.0f);
    frame.push_back(1000.0f);
    rig.Mem(frame);
    rig.Input(1, {0.001f, 0.3f, -0.7f, 7.0f});
    rig.Input(2, {0.9f, -3.3f, 0.49f, 100.0f});
    rig.section.Build();
    for (const Lanes& lanes : rig.section.Run(64))
        for (float value : lanes) EXPECT_EQ(value, 1.0f);
}

}  // namespace
