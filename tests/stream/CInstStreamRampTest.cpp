/*
 * Runs the ramp component inside a small stream section and compares its output sample by sample.
 * Input 0 sets the speed and input 1 the sync. A test adds and links the components first, builds
 * the section next and renders last, then reads a lane of the series.
 */
#include "stream/CInstStreamRamp.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

TEST(StreamRamp, RisesByHalfTheFrequencyAndFallsBackOnce) {
    struct Case {
        float in0;
        std::vector<float> expected;
    };
    // The step is half of input 0, and a value that reaches 1 drops by 1, once per sample. With
    // 2.5 the step is 1.25, so sample 4 is 0.75 + 1.25 - 1 = 1.0 and sample 5 is 1.25. Negative
    // values do not wrap.
    const Case cases[] = {
        {0.5f, {0, 0.25f, 0.5f, 0.75f, 0, 0.25f}},
        {2.5f, {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f}},
        {-0.5f, {0, -0.25f, -0.5f, -0.75f, -1.0f, -1.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in0);
        StreamSection section;
        auto* ramp = static_cast<CInstStreamBase*>(
            section.Root()->GetContents().AddComponent(CreateComponent(32, &section.synth, section.Root(), 50, 10)));
        section.Link(section.AddConstant(qm::test::Lanes{c.in0, c.in0, c.in0, c.in0}), 0, ramp, 0);
        section.LinkToSink(ramp, 0);
        section.Build();
        const auto series = section.OutputSeries<float>(ramp, static_cast<int>(c.expected.size()));
        for (std::size_t n = 0; n < series.size(); ++n) EXPECT_EQ(series[n][2], c.expected[n]) << n;
    }
}

// Lane 0 goes on to 0.1 and 0.2 after its restart while sync stays true, so the edge counts and
// not the level.
TEST(StreamRamp, SyncEdgeRestartsOnThatSample) {
    StreamSection section;
    auto* ramp = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(32, &section.synth, section.Root(), 50, 10)));
    // True from sample 3 on in lane 0, never in lane 1.
    qm::test::TextPrimitive* sync = section.AddText(
        "RampSyncPattern", "float n=0;float one=1;float at={3,1000,1000,1000};movaps xmm0,n;cmpnltps xmm0,at;"
                           "movaps out0,xmm0;movaps xmm0,n;addps xmm0,one;movaps n,xmm0;");
    section.Link(section.AddConstant(qm::test::Lanes{0.2f, 0.2f, 0.2f, 0.2f}), 0, ramp, 0);
    section.Link(sync, 0, ramp, 1);
    section.LinkToSink(ramp, 0);
    section.Build();
    const auto series = section.OutputSeries<float>(ramp, 6);
    const float lane0[] = {0, 0.1f, 0.2f, 0, 0.1f, 0.2f};
    for (std::size_t n = 0; n < series.size(); ++n) {
        EXPECT_NEAR(series[n][0], lane0[n], 1e-6f) << n;
        EXPECT_NEAR(series[n][1], 0.1f * n, 1e-6f) << n;
    }
}

}  // namespace
