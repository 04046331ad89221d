/*
 * Checks the double maths primitives by computing one sample for each type. A helper builds a
 * small section around the primitive, feeds constants in and reads the four result lanes. Four
 * doubles need two SSE registers, so the lanes differ to show a fault in either half.
 */
#include "stream/CInstStreamMathDouble.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

DoubleLanes Compute(int typeId, const DoubleLanes& in0, const DoubleLanes& in1) {
    StreamSection section;
    CInst* op = section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
    section.Link(section.AddConstant(in0), 0, op, 0);
    // Operations with one operand have no second input, so in1 is then ignored.
    if (op->GetInputCount() > 1) section.Link(section.AddConstant(in1), 0, op, 1);
    section.LinkToSink(op, 0);
    section.Build();
    section.Run(1);
    return section.OutputLanes<double>(static_cast<CInstStreamBase*>(op));
}

TEST(StreamMathDouble, EachOperationPerLaneInBothRegisterPairs) {
    struct Case {
        int typeId;
        DoubleLanes expected;
    };
    const DoubleLanes a{1.5, -2.0, 8.0, 3.0}, b{0.5, 4.0, -2.0, 3.0};
    const Case cases[] = {
        {522, {2.0, 2.0, 6.0, 6.0}},   {524, {1.0, -6.0, 10.0, 0.0}}, {525, {0.75, -8.0, -16.0, 9.0}},
        {1114, {3.0, -0.5, -4.0, 1.0}}, {1118, {0.5, -2.0, -2.0, 3.0}}, {1119, {1.5, 4.0, 8.0, 3.0}},
        {1132, {1.0 / 1.5, -0.5, 0.125, 1.0 / 3.0}}, {1134, {1.5, 2.0, 8.0, 3.0}},
        {1136, {-1.5, 2.0, -8.0, -3.0}},  {1138, {std::sqrt(1.5), std::nan(""), std::sqrt(8.0), std::sqrt(3.0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        const DoubleLanes result = Compute(c.typeId, a, b);
        for (int lane = 0; lane < 4; ++lane) {
            // A NaN never compares equal, so the root of -2 in lane 1 needs its own check.
            if (std::isnan(c.expected[lane])) EXPECT_TRUE(std::isnan(result[lane])) << lane;
            else EXPECT_EQ(result[lane], c.expected[lane]) << lane;
        }
    }
}

TEST(StreamMathDouble, ReciprocalIsExactAndSignsOfZeroFollowTheTexts) {
    // Equality is meant here: unlike the float form, which is approximate, this one must give the
    // correctly rounded quotient.
    EXPECT_EQ(Compute(1132, {3.0, 3.0, 3.0, 3.0}, {})[0], 1.0 / 3.0);
    // Negation is 0 - x, so +0 stays +0 where flipping the sign bit would give -0. Lanes 2 and 3
    // are used to look at the second register.
    EXPECT_FALSE(std::signbit(Compute(1136, {0.0, 0.0, 0.0, 0.0}, {})[2]));
    EXPECT_FALSE(std::signbit(Compute(1134, {-0.0, -0.0, -0.0, -0.0}, {})[3]));
}

}  // namespace
