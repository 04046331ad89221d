/*
 * Checks the glide primitive, type 533, which moves its output in a straight line to a new target
 * over a length in samples. It looks at the target only every 256 samples, so a change in between
 * waits for the next hop. A helper renders a target that steps from 0 to 1 at sample 200, and the
 * tests compare the output with the expected line.
 */
#include "stream/CInstStreamGlide.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

// Lane 0 of a glide whose target steps from 0 to 1 at sample 200, over the length.
std::vector<float> GlideFromStep(float length, int frames) {
    StreamSection section;
    auto* glide = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(533, &section.synth, section.Root(), 50, 10)));
    // The text counts samples in n and puts out 1 once n is no longer below 200, otherwise 0; n
    // goes up after the compare, so sample 200 is the first 1.
    qm::test::TextPrimitive* target = section.AddText(
        "GlideTargetStep", "float n=0;float one=1;float at=200;movaps xmm0,n;cmpnltps xmm0,at;andps xmm0,one;"
                           "movaps out0,xmm0;movaps xmm0,n;addps xmm0,one;movaps n,xmm0;");
    section.Link(target, 0, glide, 0);
    section.Link(section.AddConstant(Lanes{length, length, length, length}), 0, glide, 1);
    section.LinkToSink(glide, 0);
    section.Build();
    std::vector<float> out;
    for (const Lanes& sample : section.Run(frames)) out.push_back(sample[0]);
    return out;
}

TEST(StreamGlide, ANewTargetStartsAtTheNextHopAndArrivesAfterTheLength) {
    const std::vector<float> out = GlideFromStep(256, 700);
    for (int n = 0; n < 256; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    // The step at 200 is picked up at 256. That sample already moves by 1/256, and sample 511
    // reaches 256/256 = 1.
    for (int n = 256; n < 512; ++n) ASSERT_NEAR(out[n], (n - 255) / 256.0f, 1e-5f) << n;
    for (int n = 512; n < 700; ++n) ASSERT_EQ(out[n], 1.0f) << n;
}

// Lengths of 1, 0 and below leave no room for a line, so the output jumps to the target at sample
// 256, still waiting for the hop.
TEST(StreamGlide, ShortLengthsSnapAtTheNextHop) {
    for (float length : {1.0f, 0.0f, -5.0f}) {
        SCOPED_TRACE(length);
        const std::vector<float> out = GlideFromStep(length, 300);
        EXPECT_EQ(out[255], 0.0f);
        EXPECT_EQ(out[256], 1.0f);
        EXPECT_EQ(out[299], 1.0f);
    }
}

TEST(StreamGlide, FirstHopTakesTheTargetAtOnce) {
    StreamSection section;
    auto* glide = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(533, &section.synth, section.Root(), 50, 10)));
    section.Link(section.AddConstant(Lanes{0.5f, -2, 3, 4}), 0, glide, 0);
    // With a length of 1000 a glide up from zero would show on the first samples; the first hop
    // must ignore the length instead.
    section.Link(section.AddConstant(Lanes{1000, 1000, 1000, 1000}), 0, glide, 1);
    section.LinkToSink(glide, 0);
    section.Build();
    const auto series = section.OutputSeries<float>(glide, 3);
    for (const Lanes& sample : series) EXPECT_EQ(sample, (Lanes{0.5f, -2, 3, 4}));
}

}  // namespace
