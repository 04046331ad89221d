/*
 * Checks the components that gather four streams into the lanes of one and spread one stream over
 * four, in float and double. Each test feeds constants, links the components to the sink, builds
 * and runs the section, and then reads the components' own outputs instead of the sink.
 */
#include "stream/CInstStreamText.h"

#include <gtest/gtest.h>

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

TEST(StreamPack, PackGathersLaneZeroOfEachInput) {
    StreamSection section;
    CInstStreamBase* pack = Add(section, 205);
    CInstStreamBase* packDouble = Add(section, 1130);
    for (int i = 0; i < 4; ++i) {
        const float v = static_cast<float>(i + 1);
        // Input i carries i + 1 in lane 0 and 9 elsewhere, so a 9 in the result would mean that a
        // wrong lane was read.
        section.Link(section.AddConstant(Lanes{v, 9, 9, 9}), 0, pack, i);
        section.Link(section.AddConstant(DoubleLanes{v, 9, 9, 9}), 0, packDouble, i);
    }
    section.LinkToSink(pack, 0);
    // Sharing sink input 0 with the float form does no harm, because the sum at the sink is not
    // examined.
    section.Link(packDouble, 0, section.sink, 0);
    section.Build();
    section.Run(1);
    EXPECT_EQ(section.OutputLanes<float>(pack), (Lanes{1, 2, 3, 4}));
    EXPECT_EQ(section.OutputLanes<double>(packDouble), (DoubleLanes{1, 2, 3, 4}));
}

TEST(StreamPack, UnpackSpreadsTheLanesAndLeavesTheOthersZero) {
    // Four sink inputs, one for each output of the unpacking components.
    StreamSection section(4);
    CInstStreamBase* unpack = Add(section, 206);
    CInstStreamBase* unpackDouble = Add(section, 1131);
    section.Link(section.AddConstant(Lanes{1, 2, 3, 4}), 0, unpack, 0);
    section.Link(section.AddConstant(DoubleLanes{1, 2, 3, 4}), 0, unpackDouble, 0);
    for (int i = 0; i < 4; ++i) {
        section.LinkToSink(unpack, i, i);
        section.LinkToSink(unpackDouble, i, i);
    }
    section.Build();
    section.Run(2);
    for (std::size_t i = 0; i < 4; ++i) {
        const float v = static_cast<float>(i + 1);
        // Output i holds input lane i in its own lane 0: output 2 must be {3, 0, 0, 0}.
        EXPECT_EQ(section.OutputLanes<float>(unpack, i), (Lanes{v, 0, 0, 0})) << i;
        EXPECT_EQ(section.OutputLanes<double>(unpackDouble, i), (DoubleLanes{v, 0, 0, 0})) << i;
    }
}

}  // namespace
