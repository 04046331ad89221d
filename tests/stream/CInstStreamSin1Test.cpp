/*
 * Compares the sine, cosine and tangent components with the shared sine tables. The phase is in
 * turns: it is scaled by 65536, rounded and masked to 16 bits, and the result indexes the table.
 * Sine and cosine must match their entries exactly, so these tests fix the index arithmetic rather
 * than the accuracy of the functions. Tangent is checked against its known values.
 */
#include "stream/CInstStreamSin1.h"

#include <gtest/gtest.h>

#include <cmath>

#include "asm/WaveTable.h"
#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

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

TEST(StreamTableTrigonometry, TableEntriesAtTheRoundedMaskedIndex) {
    const float* sine = GetSineTable();
    const double* dsine = GetSineTableDouble();
    struct Case {
        int typeId, doubleTypeId;
        int offset;  // into the sine table: 16384 for the cosine
    };
    // Indexes: 0, 16384, 65535 & 65535, and 0.999995 * 65536 = 65535.67, which rounds to 65536 and
    // wraps to 0 (0.99999 itself rounds to 65535).
    const Lanes phases{0.0f, 0.25f, 65535.0f / 65536, 0.999995f};
    const int indexes[] = {0, 16384, 65535, 0};
    // The cosine reads a quarter turn further on without masking again: index 65535 reads entry
    // 81919, so the table has to extend past one full turn.
    for (const Case& c : {Case{42, 1145, 0}, Case{43, 1146, 16384}}) {
        SCOPED_TRACE(c.typeId);
        const Lanes floats = Compute<float>(c.typeId, phases);
        const DoubleLanes doubles = Compute<double>(c.doubleTypeId, DoubleLanes{0.0, 0.25, 65535.0 / 65536, 0.999995});
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(floats[lane], sine[indexes[lane] + c.offset]) << lane;
            EXPECT_EQ(doubles[lane], dsine[indexes[lane] + c.offset]) << lane;
        }
    }
    // Whole turns drop out in the mask, also for negative phases: 1.25 gives 81920 and -0.75 gives
    // -49152, and both mask to 16384, the peak of the sine.
    EXPECT_EQ(Compute<float>(42, Lanes{0.25f, 1.25f, -0.75f, 0.5f}), (Lanes{1, 1, 1, sine[32768]}));
    EXPECT_EQ(Compute<float>(43, Lanes{0, 0, 0, 0})[0], 1.0f);
    EXPECT_EQ(Compute<double>(1146, DoubleLanes{0, 0, 0, 0})[0], 1.0);
}

TEST(StreamTableTrigonometry, TangentIsSineOverCosineOfTheSameEntry) {
    const Lanes floats = Compute<float>(44, Lanes{0.125f, 0.0f, -0.125f, 0.25f});
    EXPECT_NEAR(floats[0], 1.0f, 1e-6f);
    EXPECT_EQ(floats[1], 0.0f);
    EXPECT_NEAR(floats[2], -1.0f, 1e-6f);
    // At a quarter turn the cosine entry is zero or a tiny rounding remainder, so only the
    // magnitude is checked and either sign passes.
    EXPECT_GT(std::fabs(floats[3]), 1e6f);
    const DoubleLanes doubles = Compute<double>(1147, DoubleLanes{0.125, 0.0, -0.125, 0.25});
    EXPECT_NEAR(doubles[0], 1.0, 1e-12);
    EXPECT_EQ(doubles[1], 0.0);
    EXPECT_NEAR(doubles[2], -1.0, 1e-12);
    EXPECT_GT(std::fabs(doubles[3]), 1e12);
}

}  // namespace
