/*
 * Checks the conversions between float and double streams, with both components in one section and
 * one rendered sample. Each gets its own sink position, so a single run yields both results.
 */
#include "stream/CInstStreamText.h"

#include <gtest/gtest.h>

#include <limits>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

CInstStreamBase* Add(StreamSection& section, int typeId) {
    return static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
}

TEST(StreamConversion, ConversionWidensExactlyAndNarrowsToInfinity) {
    StreamSection section(2);
    CInstStreamBase* toDouble = Add(section, 520);
    CInstStreamBase* toFloat = Add(section, 521);
    // 16777217 has no float representation and is already 16777216 here, so the widened lanes are
    // compared with the stored floats. 1e-40f is denormal and would come out as 0 if denormals
    // were flushed.
    const Lanes floats{0.1f, -3.5f, 16777217.0f, 1e-40f};
    section.Link(section.AddConstant(floats), 0, toDouble, 0);
    section.Link(section.AddConstant(DoubleLanes{1e300, -1e300, 0.1, 1.0 / 3}), 0, toFloat, 0);
    section.LinkToSink(toDouble, 0, 0);
    section.LinkToSink(toFloat, 0, 1);
    section.Build();
    section.Run(1);
    const DoubleLanes widened = section.OutputLanes<double>(toDouble);
    for (int lane = 0; lane < 4; ++lane) EXPECT_EQ(widened[lane], static_cast<double>(floats[lane])) << lane;
    const Lanes narrowed = section.OutputLanes<float>(toFloat);
    // 1e300 is beyond the largest float, about 3.4e38, and overflows to infinity with its sign
    // kept.
    EXPECT_EQ(narrowed[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(narrowed[1], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(narrowed[2], 0.1f);
    EXPECT_EQ(narrowed[3], static_cast<float>(1.0 / 3));
}

}  // namespace
