/*
 * Feeds four constant lanes through the rounding components and checks the values, then the
 * captions and the cached code of each type. The float and double types share one helper, which
 * builds a fresh section for each call and renders a single sample. The conversions pass through a
 * 32-bit integer, which shapes the results for ties, the sign of zero and values out of range.
 */
#include "stream/CInstStreamRound.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "asm/CompiledCodeUnit.h"
#include "catalogue/ComponentCreation.h"
#include "streamcode/GlueSnippets.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

// Value must match the type the component works in, since it sets both the constant's lanes and
// how the output is read back.
template <typename Value>
std::array<Value, 4> Compute(int typeId, const std::array<Value, 4>& in0) {
    StreamSection section;
    auto* op = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
    section.Link(section.AddConstant(in0), 0, op, 0);
    section.LinkToSink(op, 0);
    section.Build();
    section.Run(1);
    return section.OutputLanes<Value>(op);
}

TEST(StreamRound, NearestTiesToEvenAndFloorTruncates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Lanes round = Compute<float>(1121, Lanes{0.5f, 1.5f, 2.5f, -0.5f});
    EXPECT_EQ(round, (Lanes{0, 2, 2, 0}));
    // -0.0f == 0 holds, so the comparison above cannot tell the two zeros apart and the sign bit
    // is checked separately.
    EXPECT_FALSE(std::signbit(round[3]));  // through an integer: +0
    // 3e9 is above INT_MAX and NaN has no integer value; the x86 conversion gives INT_MIN for
    // both. -1.7 becomes -1, where a true floor would give -2.
    EXPECT_EQ(Compute<float>(1122, Lanes{1.7f, -1.7f, 3e9f, nan}), (Lanes{1, -1, float(INT_MIN), float(INT_MIN)}));
    EXPECT_EQ(Compute<double>(1120, DoubleLanes{-2.5, 2.5, 1e10, 0.25}), (DoubleLanes{-2, 2, double(INT_MIN), 0}));
    EXPECT_EQ(Compute<double>(523, DoubleLanes{0.5, 1.5, 2.5, -1.7}), (DoubleLanes{0, 2, 2, -2}));
}

TEST(StreamRound, EachIdHasItsKeyAndCaption) {
    CSynth synth;
    std::unique_ptr<CInst> round = CreateComponent(1121, &synth, synth.GetRootModule(), 0, 0);
    std::unique_ptr<CInst> floor = CreateComponent(1122, &synth, synth.GetRootModule(), 0, 0);
    std::unique_ptr<CInst> roundDouble = CreateComponent(523, &synth, synth.GetRootModule(), 0, 0);
    std::unique_ptr<CInst> floorDouble = CreateComponent(1120, &synth, synth.GetRootModule(), 0, 0);
    EXPECT_EQ(round->GetCaption(), "Round");
    EXPECT_EQ(floor->GetCaption(), "Floor");
    EXPECT_NE(floor->GetDescription().Find("truncates"), -1);
    EXPECT_NE(floorDouble->GetDescription().Find("truncates"), -1);
    EXPECT_NE(roundDouble->GetCaption(), floorDouble->GetCaption());
    for (const char* key : {"CInstStreamRound:nearest", "CInstStreamRound:floor", "CInstStreamRoundDouble:nearest",
                            "CInstStreamRoundDouble:floor"}) {
        // The components made above are still alive here, and making them is enough to put their
        // code in the cache; no section is built.
        const CompiledCodeUnit* unit = FindCachedCode(key);
        ASSERT_NE(unit, nullptr) << key;
        EXPECT_FALSE(unit->IsFailed()) << key;
    }
}

}  // namespace
