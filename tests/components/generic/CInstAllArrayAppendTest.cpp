/*
 * Drives a component that joins two arrays of one type, with scripted sources on its inputs and a
 * sink recording what it sends. A trigger makes it pull both sources, keep the joined result and
 * send on an id of its own. Later pulls answer from that kept result, so a test that changes a
 * source must trigger before it can see the change. The last test covers how the type is set by
 * retired ids and by saved records.
 */
#include "components/generic/CInstAllArrayAppend.h"

#include <gtest/gtest.h>

#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

class ArrayAppend : public GenericComponentTest {
protected:
    CInstAllArrayAppend* append = Make<CInstAllArrayAppend>(1171);
};

TEST_F(ArrayAppend, JoinsTheFirstArrayThenTheSecond) {
    std::vector<float> first = {1, 2}, empty;
    Source(*append, 0, kFloatArray)->floatArray = &first;
    ScriptedComponent* second = Source(*append, 1, kFloatArray);
    second->floatArray = &empty;
    ASSERT_EQ(Types(*append), (std::vector<ConnectorTypeId>{kFloatArray, kFloatArray, kFloatArray}));
    EXPECT_EQ(*append->R2L_GetFloatArray(append->NextTriggerId(), 0), (std::vector<float>{1, 2}));
    // A null array counts as empty; the result follows each trigger.
    second->floatArray = nullptr;
    first.push_back(3);
    // Changing the source is not enough: without this trigger the pull below could answer the kept
    // {1, 2}.
    append->L2R_TriggerId(append->NextTriggerId(), 0);
    EXPECT_EQ(*append->R2L_GetFloatArray(append->NextTriggerId(), 0), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(append->R2L_GetIntArray(append->NextTriggerId(), 0), nullptr) << "not the output's type";
}

TEST_F(ArrayAppend, UnlinkedInputsGiveAnEmptyArrayOnceTypedAndNoneWhileTemplate) {
    const TriggerId id = append->NextTriggerId();
    EXPECT_EQ(append->R2L_GetFloatArray(id, 0), nullptr);
    EXPECT_EQ(append->R2L_GetIntArray(id, 0), nullptr);
    EXPECT_EQ(append->R2L_GetStringArray(id, 0), nullptr);
    // Typing input 0 also types the output, which is what turns the null answers above into an
    // empty array.
    append->SetInputType(0, kStringArray);
    const std::vector<CString>* joined = append->R2L_GetStringArray(append->NextTriggerId(), 0);
    ASSERT_NE(joined, nullptr);
    EXPECT_TRUE(joined->empty());
    EXPECT_EQ(append->R2L_GetStringArray(append->NextTriggerId(), 1), nullptr) << "no output 1";
}

// The id it sent is the one it drops, so a trigger coming back around a loop ends there.
TEST_F(ArrayAppend, ATriggerRecomputesAndSendsAFreshIdThatItDropsWhenItComesBack) {
    std::vector<std::int32_t> a = {5}, b = {6, 7};
    ScriptedComponent* left = Source(*append, 0, kIntArray);
    left->intArray = &a;
    Source(*append, 1, kIntArray)->intArray = &b;
    ScriptedComponent* sink = Sink(*append, 0, kIntArray);
    // Both records restart here, after the linking, so the one send and one pull counted below
    // belong to the trigger alone.
    sink->triggers.clear();
    left->pulls = 0;
    const TriggerId id = append->NextTriggerId();
    append->L2R_TriggerId(id, 0);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_NE(sink->triggers[0].id, id);
    // The sent id returns on input 1 although the trigger came in on input 0: the drop goes by id,
    // not by input.
    append->L2R_TriggerId(sink->triggers[0].id, 1);
    EXPECT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(left->pulls, 1);
    // Pulls with the sent id, or outside a fan-out, answer the kept result.
    EXPECT_EQ(*append->R2L_GetIntArray(sink->triggers[0].id, 0), (std::vector<std::int32_t>{5, 6, 7}));
    a.push_back(8);
    // A fresh join would be {5, 8, 6, 7}, four elements; three elements and an unchanged pull
    // count show the kept result.
    EXPECT_EQ(append->R2L_GetIntArray(append->NextTriggerId(), 0)->size(), 3u);
    EXPECT_EQ(left->pulls, 1);
}

TEST_F(ArrayAppend, RetiredIdsLockInputZeroAndOldRecordsOnlyFitTheTypes) {
    const std::pair<int, ConnectorTypeId> retired[] = {
        {1010, kFloatArray}, {1011, kStringArray}, {1012, kIntArray}};
    for (const auto& [id, type] : retired) {
        auto* made = Make<CInstAllArrayAppend>(id);
        EXPECT_EQ(made->GetTypeId(), 1171);
        // Below version 152 nothing is read, so even an empty record loads and the type stays as
        // the id set it.
        EXPECT_EQ(LoadFromBytes({}, [&](CArchive& ar) { made->LoadData(ar, 140); }), 0u);
        EXPECT_EQ(Types(*made), (std::vector<ConnectorTypeId>{type, type, type}));
        EXPECT_EQ(made->GetLockedInputs(), (std::vector<int>{0}));
    }
    // From 152 the record holds the type record.
    const Bytes record = ArchiveBytes().I32(2).I32(kIntArray).I32(kIntArray).I32(1).I32(kIntArray).I32(0).I32(0).Get();
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { append->LoadData(ar, 152); }), 0u);
    EXPECT_EQ(OutputOf(*append, 0).GetType(), kIntArray);
    // Saving must give back the loaded bytes, so a change to the reading order needs the same
    // change in the writing.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { append->SaveData(ar); }), record);
}

}  // namespace
