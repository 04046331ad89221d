/*
 * Adds up an array at input 0 and answers the total as Float or Int. The sum is kept for the id of
 * the pull, so both getters can share one read of the source, and a missing link gives 0.
 */
#include "components/generic/CInstAllSum.h"

#include <gtest/gtest.h>

#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

using SumTest = GenericComponentTest;

TEST_F(SumTest, AddsInSinglePrecision) {
    auto* floats = Make<CInstAllSum>(1168);
    std::vector<float> halves = {0.5f, 0.25f};
    Source(*floats, 0, kFloatArray)->floatArray = &halves;
    EXPECT_EQ(floats->R2L_GetFloat(1, 0), 0.75f);

    struct Case {
        std::vector<std::int32_t> values;
        std::int32_t sum;
    };
    // 16777217 is no float: the sum is accumulated in one.
    const Case cases[] = {{{1, 2, -4}, -1}, {{16777217, 0}, 16777216}, {{}, 0}};
    TriggerId id = 10;
    for (const Case& c : cases) {
        auto* ints = Make<CInstAllSum>(1168);
        // A copy, because the cases are const and the source takes a pointer to a vector that can
        // be changed. It must live until the pull below.
        std::vector<std::int32_t> values = c.values;
        Source(*ints, 0, kIntArray)->intArray = &values;
        EXPECT_EQ(ints->R2L_GetInt(++id, 0), c.sum);
    }
    auto* unlinked = Make<CInstAllSum>(1168);
    EXPECT_EQ(unlinked->R2L_GetFloat(1, 0), 0.0f);
    EXPECT_EQ(unlinked->R2L_GetInt(2, 0), 0);
}

TEST_F(SumTest, TwoPullsWithOneIdPullTheInputOnce) {
    auto* sum = Make<CInstAllSum>(1168);
    std::vector<float> values = {1, 2};
    ScriptedComponent* source = Source(*sum, 0, kFloatArray);
    source->floatArray = &values;
    // Drops the pulls made while linking, so the counts below belong to this test alone.
    source->pulls = 0;
    EXPECT_EQ(sum->R2L_GetFloat(5, 0), 3.0f);
    // Asks for another type under the same id and still gets 3 without a second pull: one sum
    // serves both getters.
    EXPECT_EQ(sum->R2L_GetInt(5, 0), 3);
    EXPECT_EQ(source->pulls, 1);
    EXPECT_EQ(sum->R2L_GetFloat(6, 0), 3.0f);
    EXPECT_EQ(source->pulls, 2);
}

TEST_F(SumTest, RetiredIdLocksAFloatArrayAndReadsNoTypeRecord) {
    auto* made = Make<CInstAllSum>(148);
    EXPECT_EQ(made->GetTypeId(), 1168);
    // The archive is empty, so any attempt to read a type record would fail, even at version 160.
    EXPECT_EQ(qm::test::LoadFromBytes({}, [&](CArchive& ar) { made->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(Types(*made), (std::vector<ConnectorTypeId>{kFloatArray, kFloat}));
}

}  // namespace
