/*
 * Runs one comparison component on two constant double inputs and checks its output as four 32-bit
 * masks, -1 where the comparison holds and 0 where it fails. Each call of the helper builds a
 * fresh section and renders one sample, so the cases share no state.
 */
#include "stream/CInstStreamCompareDouble.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::StreamSection;

namespace {

using Masks = std::array<std::int32_t, 4>;

Masks Compare(int typeId, const std::array<double, 4>& in0, const std::array<double, 4>& in1) {
    StreamSection section;
    CInst* op = section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
    section.Link(section.AddConstant(in0), 0, op, 0);
    section.Link(section.AddConstant(in1), 0, op, 1);
    section.LinkToSink(op, 0);
    section.Build();
    section.Run(1);
    return section.OutputLanes<std::int32_t>(static_cast<CInstStreamBase*>(op));
}

TEST(StreamCompareDouble, MasksOfBothPairsArePackedIntoOneBooleanValue) {
    const std::array<double, 4> a{1, 2, 3, std::nan("")}, b{2, 2, 2, 2};
    struct Case {
        int typeId;
        Masks expected;
    };
    // Lane 3 compares a NaN with 2. 1127 and 1128 still give -1 there, so they act as the
    // negations of 1126 and 1125, not as ordered comparisons.
    const Case cases[] = {
        {1125, {-1, 0, 0, 0}}, {1126, {-1, -1, 0, 0}}, {1127, {0, 0, -1, -1}}, {1128, {0, -1, -1, -1}},
        {1124, {0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        EXPECT_EQ(Compare(c.typeId, a, b), c.expected);
    }
    EXPECT_EQ(Compare(1125, {1, 2, 3, 4}, {2, 2, 2, 2}), (Masks{-1, 0, 0, 0}));
}

}  // namespace
