/*
 * Checks the float maths primitives: their results per lane, their edge cases, their older type
 * ids and the sharing of their code. A helper builds a section around one primitive and runs a
 * single sample. The last two tests need no section, because creating a component is enough to
 * settle its type id and to put its assembled code into the cache.
 */
#include "stream/CInstStreamMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "asm/Assembler.h"
#include "catalogue/ComponentCreation.h"
#include "streamcode/GlueSnippets.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The lanes a float maths primitive of the type computes from the two inputs (the second only
// when it has one).
Lanes Compute(int typeId, const Lanes& in0, const Lanes& in1) {
    StreamSection section;
    CInst* op = section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
    section.Link(section.AddConstant(in0), 0, op, 0);
    // For operations with one operand the second set of lanes is ignored, which is why callers may
    // pass an empty one.
    if (op->GetInputCount() > 1) section.Link(section.AddConstant(in1), 0, op, 1);
    section.LinkToSink(op, 0);
    section.Build();
    section.Run(1);
    return section.OutputLanes<float>(static_cast<CInstStreamBase*>(op));
}

TEST(StreamMath, EachOperationPerLane) {
    struct Case {
        int typeId;
        Lanes expected;
    };
    // The lanes mix signs and a zero, so swapped operands show up: lane 1 gives -2 - 4 = -6 and -2
    // / 4 = -0.5.
    const Lanes a{1.5f, -2.0f, 8.0f, 0.0f}, b{0.5f, 4.0f, -2.0f, 3.0f};
    const Case cases[] = {
        {15, {2.0f, 2.0f, 6.0f, 3.0f}},     {20, {0.75f, -8.0f, -16.0f, 0.0f}},
        {294, {3.0f, -0.5f, -4.0f, 0.0f}},  {295, {1.0f, -6.0f, 10.0f, -3.0f}},
        {85, {1.5f, 4.0f, 8.0f, 3.0f}},     {86, {0.5f, -2.0f, -2.0f, 0.0f}},
        {1133, {1.5f, 2.0f, 8.0f, 0.0f}},   {1135, {-1.5f, 2.0f, -8.0f, 0.0f}},
        {1137, {std::sqrt(1.5f), kNaN, std::sqrt(8.0f), 0.0f}},
        // Aliases compute their current id's operation.
        {298, {2.0f, 2.0f, 6.0f, 3.0f}},    {78, {0.75f, -8.0f, -16.0f, 0.0f}},
        {296, {3.0f, -0.5f, -4.0f, 0.0f}},  {297, {1.0f, -6.0f, 10.0f, -3.0f}},
        {308, {1.5f, 4.0f, 8.0f, 3.0f}},    {307, {0.5f, -2.0f, -2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        const Lanes result = Compute(c.typeId, a, b);
        for (int lane = 0; lane < 4; ++lane) {
            // NaN is unequal to itself and needs its own check. The equality below also takes +0
            // and -0 as the same, so signs of zero are left to the next test.
            if (std::isnan(c.expected[lane])) EXPECT_TRUE(std::isnan(result[lane])) << lane;
            else EXPECT_EQ(result[lane], c.expected[lane]) << lane;
        }
    }
}

TEST(StreamMath, SignsNaNsAndTheApproximateReciprocal) {
    const Lanes inv = Compute(1135, {0.0f, -0.0f, 1.0f, 0.0f}, {});
    EXPECT_FALSE(std::signbit(inv[0]));  // 0 - (+0) is +0
    const Lanes abs = Compute(1133, {-0.0f, -kNaN, -1.0f, 2.0f}, {});
    EXPECT_FALSE(std::signbit(abs[0]));
    EXPECT_TRUE(std::isnan(abs[1]));
    // The absolute value clears the sign bit even of a NaN, and the result is still a NaN.
    EXPECT_FALSE(std::signbit(abs[1]));
    // Maximum and minimum give the second operand when the first is a NaN.
    EXPECT_EQ(Compute(85, {kNaN, 1, 1, 1}, {5, 1, 1, 1})[0], 5.0f);
    EXPECT_EQ(Compute(86, {kNaN, 1, 1, 1}, {5, 1, 1, 1})[0], 5.0f);
    // The reciprocal is an estimate with a relative error of up to 1.5 * 2^-12, about 0.00037, so
    // for 3 the result may be off from 1/3 by about 0.00012. The bound is scaled by each exact
    // value, since 1e-10 would pass almost any fixed one.
    const Lanes rcp = Compute(38, {3.0f, -0.25f, 1.0f, 1e10f}, {});
    const float exact[] = {1.0f / 3.0f, -4.0f, 1.0f, 1e-10f};
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_LE(std::fabs(rcp[lane] - exact[lane]), std::fabs(exact[lane]) * 1.5f * std::ldexp(1.0f, -12)) << lane;
}

// A component made from an older id reports the current one, so that is the id it carries from
// then on. Changing a pair here would change what existing schematics load as.
TEST(StreamMath, AliasesLoadAndSaveUnderTheirCurrentId) {
    const std::pair<int, int> aliases[] = {{298, 15}, {78, 20}, {296, 294}, {297, 295}, {307, 86}, {308, 85}};
    CSynth synth;
    for (const auto& [alias, current] : aliases) {
        SCOPED_TRACE(alias);
        std::unique_ptr<CInst> component = CreateComponent(alias, &synth, synth.GetRootModule(), 0, 0);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->GetTypeId(), current);
        EXPECT_EQ(component->GetInputCount(), 2u);
        std::unique_ptr<CInst> canonical = CreateComponent(current, &synth, synth.GetRootModule(), 0, 0);
        EXPECT_EQ(component->GetCaption(), canonical->GetCaption());
        // Two empty captions would also be equal, so the comparison above needs this.
        EXPECT_FALSE(component->GetCaption().IsEmpty());
    }
}

TEST(StreamMath, EachOperationIsAssembledOnceUnderItsKey) {
    CSynth synth;
    std::unique_ptr<CInst> first = CreateComponent(15, &synth, synth.GetRootModule(), 0, 0);
    // The key names the operation and not the type id. That lets 298, an alias of 15, find the
    // same entry, and the equal pointer below shows that it was not assembled again.
    const CompiledCodeUnit* cached = FindCachedCode("CInstStreamMath:add");
    ASSERT_NE(cached, nullptr);
    std::unique_ptr<CInst> second = CreateComponent(298, &synth, synth.GetRootModule(), 0, 0);
    EXPECT_EQ(FindCachedCode("CInstStreamMath:add"), cached);
    std::unique_ptr<CInst> other = CreateComponent(1137, &synth, synth.GetRootModule(), 0, 0);
    EXPECT_NE(FindCachedCode("CInstStreamMath:sqrt"), nullptr);
    // Assembling the expected text separately and comparing the bytes of stage 1 ties the cached
    // entry to the exact instructions, not just to a correct sum.
    const std::unique_ptr<CompiledCodeUnit> expected = Assemble("movaps xmm0,in0;addps xmm0,in1;movaps out0,xmm0;", 2);
    EXPECT_EQ(std::vector<std::uint8_t>(cached->GetStageData(1), cached->GetStageData(1) + cached->GetStageLength(1)),
              std::vector<std::uint8_t>(expected->GetStageData(1), expected->GetStageData(1) + expected->GetStageLength(1)));
}

}  // namespace
