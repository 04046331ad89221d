/*
 * Pulls a component that takes absolute values, with scripted sources feeding its input. Each pull
 * names a trigger id and then an output index. An array result is kept for its id, so a changed
 * source shows only under a new id.
 */
#include "components/generic/CInstAllAbs.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

using AbsTest = GenericComponentTest;

TEST_F(AbsTest, NumbersAndArraysByTheResolvedType) {
    auto* abs = Make<CInstAllAbs>(1166);
    ScriptedComponent* source = Source(*abs, 0, kFloat);
    source->floatValue = -2.5f;
    EXPECT_EQ(abs->R2L_GetFloat(1, 0), 2.5f);
    EXPECT_EQ(abs->R2L_GetInt(1, 0), 0) << "not the output's type";

    auto* ints = Make<CInstAllAbs>(1166);
    Source(*ints, 0, kInt)->intValue = INT_MIN;
    // The magnitude of INT_MIN does not fit in an int, so it must come back unchanged.
    EXPECT_EQ(ints->R2L_GetInt(2, 0), INT_MIN);

    auto* arrays = Make<CInstAllAbs>(1166);
    std::vector<float> values = {-1, 2, -3};
    ScriptedComponent* array = Source(*arrays, 0, kFloatArray);
    array->floatArray = &values;
    EXPECT_EQ(*arrays->R2L_GetFloatArray(3, 0), (std::vector<float>{1, 2, 3}));
    // Kept for the id; a new id pulls again.
    values[0] = -7;
    EXPECT_EQ((*arrays->R2L_GetFloatArray(3, 0))[0], 1.0f);
    EXPECT_EQ((*arrays->R2L_GetFloatArray(4, 0))[0], 7.0f);
    array->floatArray = nullptr;
    // A null source array gives an empty result of the right type; only a pull of another array
    // type gives null.
    EXPECT_TRUE(arrays->R2L_GetFloatArray(5, 0)->empty());
    EXPECT_EQ(arrays->R2L_GetIntArray(6, 0), nullptr);
}

TEST_F(AbsTest, RetiredIdsLockTheirOldTypeAndReadNoTypeRecord) {
    const std::pair<int, ConnectorTypeId> retired[] = {{302, kInt}, {304, kFloat}, {547, kFloatArray}};
    for (const auto& [id, type] : retired) {
        auto* made = Make<CInstAllAbs>(id);
        EXPECT_EQ(made->GetTypeId(), 1166);
        // No bytes are supplied, so the type must come from the id alone.
        EXPECT_EQ(qm::test::LoadFromBytes({}, [&](CArchive& ar) { made->LoadData(ar, 160); }), 0u);
        EXPECT_EQ(Types(*made), (std::vector<ConnectorTypeId>{type, type}));
        EXPECT_EQ(made->GetLockedInputs(), (std::vector<int>{0}));
    }
}

}  // namespace
