/*
 * Checks the impulse primitive, type 36, which gives 1 for the first sample after it is
 * initialised and 0 from then on. One test runs it alone in a section and builds twice; the other
 * feeds it into poly code, where starting a voice is what sets it off.
 */
#include "stream/CInstStreamText.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "support/PolySection.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

TEST(StreamImpulse, OneSampleOfOnePerInitialisation) {
    StreamSection section;
    auto* impulse = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(36, &section.synth, section.Root(), 50, 10)));
    section.LinkToSink(impulse, 0);
    section.Build();
    for (int round = 0; round < 2; ++round) {
        const std::vector<qm::test::Lanes> lanes = section.Run(4);
        ASSERT_EQ(lanes.size(), 4u);
        EXPECT_EQ(lanes[0], (qm::test::Lanes{1, 1, 1, 1}));
        for (std::size_t n = 1; n < lanes.size(); ++n) EXPECT_EQ(lanes[n], (qm::test::Lanes{0, 0, 0, 0})) << n;
        // Starts the impulse afresh for the second round; without it that round would begin with
        // 0.
        section.Build();
    }
}

}  // namespace

namespace {

TEST(StreamImpulse, EveryVoiceGetsItsOwnImpulse) {
    qm::test::PolySection poly;
    CInst* impulse = poly.AddType(36);
    qm::test::TextPrimitive* pass = poly.AddPolyText("movaps xmm0,in1;movaps out0,xmm0;", 2);
    CInst* endPoint = poly.AddType(1173);
    // The text never reads in0. This link is there to tie the code to the voices, so that it runs
    // once per voice.
    poly.Link(poly.voices, 1, pass, 0);
    poly.Link(impulse, 0, pass, 1);
    poly.Link(pass, 0, endPoint, 0);
    poly.section.LinkToSink(endPoint, 0);
    poly.section.Build();
    poly.Start(1, 60);
    std::vector<qm::test::Lanes> lanes = poly.section.Run(3);
    EXPECT_EQ(lanes[0][0], 1.0f);
    EXPECT_EQ(lanes[1][0], 0.0f);
    poly.Start(2, 62);
    lanes = poly.section.Run(2);
    // The second voice takes lane 1 and gets its own 1 there, while lane 0, whose voice is already
    // running, stays at 0.
    EXPECT_EQ(lanes[0], (qm::test::Lanes{0, 1, 0, 0}));
    EXPECT_EQ(lanes[1], (qm::test::Lanes{0, 0, 0, 0}));
}

}  // namespace
