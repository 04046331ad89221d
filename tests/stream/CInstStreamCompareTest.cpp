/*
 * Runs comparison components on two constant float inputs and checks the four 32-bit masks, -1 for
 * true and 0 for false, then checks that ids 322 to 325 yield the components of 318 to 321. The
 * mask test builds a fresh section for each case. The alias test gets by with a synth and its root
 * module, since it compares ids and captions and renders nothing.
 */
#include "stream/CInstStreamCompare.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "catalogue/ComponentCreation.h"
#include "platform/StringUtils.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using Masks = std::array<std::int32_t, 4>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

Masks Compare(int typeId, const Lanes& in0, const Lanes& in1) {
    StreamSection section;
    CInst* op = section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10));
    section.Link(section.AddConstant(in0), 0, op, 0);
    section.Link(section.AddConstant(in1), 0, op, 1);
    section.LinkToSink(op, 0);
    section.Build();
    section.Run(1);
    return section.OutputLanes<std::int32_t>(static_cast<CInstStreamBase*>(op));
}

// Lane 0 less, lane 1 equal, lane 2 greater, lane 3 a NaN in in0.
TEST(StreamCompare, PredicatesPerLaneWithNaNsAndAliases) {
    const Lanes a{1, 2, 3, kNaN}, b{2, 2, 2, 2};
    struct Case {
        int typeId;
        Masks expected;
    };
    // 320 and 321 give -1 in the NaN lane, as the negations of 319 and 318. The rows 322 to 325
    // must repeat the masks of 318 to 321 in the same order.
    const Case cases[] = {
        {318, {-1, 0, 0, 0}}, {319, {-1, -1, 0, 0}}, {320, {0, 0, -1, -1}}, {321, {0, -1, -1, -1}},
        {1123, {0, -1, 0, 0}}, {322, {-1, 0, 0, 0}}, {323, {-1, -1, 0, 0}}, {324, {0, 0, -1, -1}},
        {325, {0, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        EXPECT_EQ(Compare(c.typeId, a, b), c.expected);
    }
}

TEST(StreamCompare, AliasesTakeTheCurrentIdAndItsTexts) {
    CSynth synth;
    // The created component reports an id four below the one asked for: 322 comes back as 318.
    for (int alias = 322; alias <= 325; ++alias) {
        std::unique_ptr<CInst> component = CreateComponent(alias, &synth, synth.GetRootModule(), 0, 0);
        EXPECT_EQ(component->GetTypeId(), alias - 4);
        std::unique_ptr<CInst> current = CreateComponent(alias - 4, &synth, synth.GetRootModule(), 0, 0);
        EXPECT_EQ(component->GetCaption(), current->GetCaption());
    }
    std::unique_ptr<CInst> equal = CreateComponent(1123, &synth, synth.GetRootModule(), 0, 0);
    EXPECT_EQ(equal->GetCaption(), ResourceString(21609));
}

}  // namespace
