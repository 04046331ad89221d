/*
 * Checks the component that picks between two inputs lane by lane, in its float and double types.
 * A helper links both values and the selector, renders one sample and returns the four lanes. The
 * selector is a float stream for both types.
 */
#include "stream/CInstStreamText.h"

#include <gtest/gtest.h>

#include <cstring>

#include "catalogue/ComponentCreation.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

// Copies the bits unchanged; a cast would convert the number instead. 0xFFFFFFFF is the all-ones
// mask of a true comparison, and a NaN when read as a float.
float Bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

template <typename Value>
std::array<Value, 4> Select(int typeId, const std::array<Value, 4>& in0, const std::array<Value, 4>& in1,
                            const Lanes& selector) {
    StreamSection section;
    auto* op = static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
    section.Link(section.AddConstant(in0), 0, op, 0);
    section.Link(section.AddConstant(in1), 0, op, 1);
    section.Link(section.AddConstant(selector), 0, op, 2);
    section.LinkToSink(op, 0);
    section.Build();
    section.Run(1);
    return section.OutputLanes<Value>(op);
}

TEST(StreamSelect, TrueLanesTakeTheSecondInputAndNegativeZeroIsFalse) {
    const float t = Bits(0xFFFFFFFF);
    const Lanes alternating{t, 0, t, 0};
    EXPECT_EQ(Select<float>(1139, Lanes{1, 2, 3, 4}, Lanes{5, 6, 7, 8}, alternating), (Lanes{5, 2, 7, 4}));
    EXPECT_EQ(Select<double>(1140, DoubleLanes{1, 2, 3, 4}, DoubleLanes{5, 6, 7, 8}, alternating), (DoubleLanes{5, 2, 7, 4}));
    // Being unequal to zero decides, not the sign bit: -0.0f has that bit set and takes input 0,
    // while 1.0f has it clear and takes input 1, giving 8.
    const Lanes zeros{-0.0f, 0, -0.0f, 1.0f};
    EXPECT_EQ(Select<float>(1139, Lanes{1, 2, 3, 4}, Lanes{5, 6, 7, 8}, zeros), (Lanes{1, 2, 3, 8}));
    EXPECT_EQ(Select<double>(1140, DoubleLanes{1, 2, 3, 4}, DoubleLanes{5, 6, 7, 8}, zeros), (DoubleLanes{1, 2, 3, 8}));
}

}  // namespace
