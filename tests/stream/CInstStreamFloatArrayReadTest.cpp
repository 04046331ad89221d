// Float array read: a table of 2048 entries from the value side, read with a stream index.
#include "stream/CInstStreamFloatArrayRead.h"

#include <gtest/gtest.h>

#include <limits>

#include "catalogue/ComponentCreation.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using Floats = std::vector<float>;

// Each value is its own index plus the start, so a result shows directly which entry was read.
Floats Ramp(std::size_t size, float start = 0.0f) {
    Floats values(size);
    for (std::size_t i = 0; i < size; ++i) values[i] = start + static_cast<float>(i);
    return values;
}

// Links a scripted array source to input 0 and the output to the sink. A test first gives an
// array, which copies it into the table, and then reads with a constant index.
class FloatArrayReadTest : public ::testing::Test {
protected:
    FloatArrayReadTest() {
        op = static_cast<CInstStreamFloatArrayRead*>(section.Root()->GetContents().AddComponent(
            CreateComponent(CInstStreamFloatArrayRead::kTypeId, &section.synth, section.Root(), 50, 10)));
        array = static_cast<ScriptedComponent*>(section.Root()->GetContents().AddComponent(
            std::make_unique<ScriptedComponent>(&section.synth, section.Root())));
        array->AddOutput(23);
        ConnectComponents(*section.Root(), array->Out(0), *static_cast<CConnectorIn*>(op->GetInputForLink(0)));
        section.LinkToSink(op, 0);
    }
    void Give(Floats* values) {
        array->floatArray = values;
        // Changing the source's pointer does nothing by itself; the trigger at input 0 makes the
        // primitive fetch the array.
        op->L2R_TriggerId(1, 0);
    }
    Lanes Read(const Lanes& index) {
        section.Link(section.AddConstant(index), 0, op, 1);
        section.Build();
        return section.Run(1).at(0);
    }

    StreamSection section;
    CInstStreamFloatArrayRead* op = nullptr;
    ScriptedComponent* array = nullptr;
};

TEST_F(FloatArrayReadTest, IndexesRoundHalvesToEvenAndWrapIntoTheTable) {
    Floats ramp = Ramp(2048);
    Give(&ramp);
    // -1 wraps to 2047. 2048.4 rounds to 2048 and wraps to 0. 2.5 and 3.5 both lie halfway and go
    // to the even neighbours, 2 and 4.
    EXPECT_EQ(Read(Lanes{-1.0f, 2048.4f, 2.5f, 3.5f}), (Lanes{2047, 0, 2, 4}));
}

TEST_F(FloatArrayReadTest, NaNAndHugeIndexesStayInsideTheTable) {
    // Starting at 1 keeps entry 0 apart from a plain zero output. Index 4095 masks to 2047, whose
    // value is 2048.
    Floats ramp = Ramp(2048, 1.0f);
    Give(&ramp);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Out of int range converts to 0x80000000, which the mask takes to entry 0.
    EXPECT_EQ(Read(Lanes{nan, 1e20f, -1e20f, 4095.0f}), (Lanes{1, 1, 1, 2048}));
}

TEST_F(FloatArrayReadTest, AnUnlinkedIndexReadsEntryZero) {
    Floats ramp = Ramp(2048, 5.0f);
    Give(&ramp);
    section.Build();
    EXPECT_EQ(section.Run(1).at(0), (Lanes{5, 5, 5, 5}));
}

// From 3000 values the first 2048 are kept. The ten short ones then replace entries 0 to 9, so
// entry 10 still holds 11 from the long array.
TEST_F(FloatArrayReadTest, ALongArrayFillsTheTableAndAShortOneReplacesOnlyItsEntries) {
    Floats long_ = Ramp(3000, 1.0f);
    Give(&long_);
    EXPECT_EQ(Floats(op->GetTable(), op->GetTable() + 2048), Ramp(2048, 1.0f));
    Floats short_(10, -1.0f);
    Give(&short_);
    EXPECT_EQ(op->GetTable()[9], -1.0f);
    EXPECT_EQ(op->GetTable()[10], 11.0f);
    // An empty array and a null pointer both leave the table as it was, so the earlier values are
    // still expected at both ends.
    Floats empty;
    Give(&empty);
    Give(nullptr);
    EXPECT_EQ(op->GetTable()[0], -1.0f);
    EXPECT_EQ(op->GetTable()[2047], 2048.0f);
}

}  // namespace
