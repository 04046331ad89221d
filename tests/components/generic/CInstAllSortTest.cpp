/*
 * Feeds arrays to a sorting component and pulls them back in ascending order. The component sorts
 * into an array of its own and keeps it for the current pull id, so the source's data stays as it
 * was and a later change shows only under a new id. Triggers are likewise passed once per id. The
 * last test loads a retired id and saves it in the current form.
 */
#include "components/generic/CInstAllSort.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/ComponentCreation.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

class Sort : public GenericComponentTest {
protected:
    TriggerId NextId() { return sort->NextTriggerId(); }

    CInstAllSort* sort = Make<CInstAllSort>(1169);
};

TEST_F(Sort, ArraysComeOutAscending) {
    ScriptedComponent* floats = Source(*sort, 0, kFloatArray);
    std::vector<float> input = {3, 1, 2};
    floats->floatArray = &input;
    const std::vector<float>* sorted = sort->R2L_GetFloatArray(NextId(), 0);
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(*sorted, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(input, (std::vector<float>{3, 1, 2})) << "the source's array is left alone";

    auto* texts = Make<CInstAllSort>(1169);
    // Order goes by byte value, not by alphabet: "B" (0x42) precedes "a" (0x61), and a prefix
    // precedes the longer text. The byte 0xE9 must come last, so bytes are compared as unsigned;
    // as a signed char it would be negative and come first.
    std::vector<CString> letters = {"b", "B", "a", "ab", "\xE9"};
    Source(*texts, 0, kStringArray)->stringArray = &letters;
    EXPECT_EQ(*texts->R2L_GetStringArray(NextId(), 0), (std::vector<CString>{"B", "a", "ab", "b", "\xE9"}));

    auto* ints = Make<CInstAllSort>(1169);
    // The smallest Int is written as a subtraction because 2147483648 does not fit an int literal.
    // It also rules out comparing by difference, as 5 minus this value overflows.
    std::vector<std::int32_t> numbers = {5, -2147483647 - 1, 0, -1};
    Source(*ints, 0, kIntArray)->intArray = &numbers;
    EXPECT_EQ(*ints->R2L_GetIntArray(NextId(), 0), (std::vector<std::int32_t>{-2147483647 - 1, -1, 0, 5}));
}

TEST_F(Sort, NaNElementsEndLast) {
    const float nan = std::nanf("");
    // A NaN is neither less nor greater than any number, so a plain less-than is no valid ordering
    // for std::sort when NaNs are mixed in. The four numbers must come first in order and the
    // three NaNs fill places 4 to 6.
    std::vector<float> input = {nan, 2, nan, -1, 0, nan, 1};
    Source(*sort, 0, kFloatArray)->floatArray = &input;
    const std::vector<float>& sorted = *sort->R2L_GetFloatArray(NextId(), 0);
    ASSERT_EQ(sorted.size(), input.size());
    EXPECT_EQ(std::vector<float>(sorted.begin(), sorted.begin() + 4), (std::vector<float>{-1, 0, 1, 2}));
    for (std::size_t i = 4; i < sorted.size(); ++i) EXPECT_TRUE(std::isnan(sorted[i])) << i;
}

TEST_F(Sort, UnlinkedButTypedAnswersAnEmptyArrayTemplateAnswersNull) {
    EXPECT_EQ(sort->R2L_GetFloatArray(NextId(), 0), nullptr);
    // A known type is enough to get an array, even if nothing is linked; null is left for a
    // missing or different type.
    sort->SetInputType(0, kIntArray);
    const std::vector<std::int32_t>* sorted = sort->R2L_GetIntArray(NextId(), 0);
    ASSERT_NE(sorted, nullptr);
    EXPECT_TRUE(sorted->empty());
    EXPECT_EQ(sort->R2L_GetFloatArray(NextId(), 0), nullptr) << "a getter of another type";
}

TEST_F(Sort, OnePullIdSortsOnceAndOneTriggerIdPassesOnce) {
    ScriptedComponent* source = Source(*sort, 0, kFloatArray);
    ScriptedComponent* sink = Sink(*sort, 0, kFloatArray);
    std::vector<float> input = {2, 1};
    source->floatArray = &input;
    const TriggerId id = NextId();
    const std::vector<float>* first = sort->R2L_GetFloatArray(id, 0);
    // Changes the vector the source points to. The old id must still answer the first result, {1,
    // 2}, at the same address.
    input = {9, 8, 7};
    EXPECT_EQ(sort->R2L_GetFloatArray(id, 0), first);
    EXPECT_EQ(*first, (std::vector<float>{1, 2}));
    EXPECT_EQ(*sort->R2L_GetFloatArray(NextId(), 0), (std::vector<float>{7, 8, 9}));
    sink->triggers.clear();
    sort->L2R_TriggerId(30, 0);
    sort->L2R_TriggerId(30, 0);
    sort->L2R_TriggerId(31, 0);
    ASSERT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(sink->triggers[0].id, 30u);
}

TEST_F(Sort, ARetiredSortReadsNothingOfItsOwnAndSavesTheTypeRecordAs1169) {
    // Holds the id, the position and an empty label, and then ends. Version 160 would normally
    // bring a type record, but the retired id implies Text arrays and reads none.
    const auto record = ArchiveBytes().U16(277).U16(1).U16(2).U8(0).Get();
    std::unique_ptr<CInst> loaded;
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { loaded = LoadComponent(ar, 160, &synth, root()); }), 0u);
    auto* retired = dynamic_cast<CInstAllSort*>(loaded.get());
    ASSERT_NE(retired, nullptr);
    EXPECT_FALSE(retired->StoresTypes());
    EXPECT_EQ(Types(*retired), (std::vector<ConnectorTypeId>{kStringArray, kStringArray}));
    // Saved under 1169, the id no longer implies the types, so they are written out along with the
    // lock on input 0.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { retired->Save(ar); }),
              ArchiveBytes().U16(1169).U16(1).U16(2).U8(0)
                  .I32(1).I32(kStringArray).I32(1).I32(kStringArray).I32(1).I32(0).I32(0).Get());
}

}  // namespace
