// The comparing components: the pull form, the trigger form and the operator their type id names.
#include "components/generic/CInstAllCompare.h"

#include <gtest/gtest.h>

#include <cmath>

#include "catalogue/ComponentCreation.h"
#include "components/generic/CInstAllCompareTrigger.h"
#include "platform/StringUtils.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

// One class serves all five operators, and the type id it is made with picks the operator.
constexpr int kEqual = 1048, kLess = 1049, kLessOrEqual = 1050, kGreater = 1051, kGreaterOrEqual = 1052;
constexpr int kAllOperators[] = {kEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual};

// Keeps the sources of the compare built last. Each call of Linked replaces a and b, so their
// values must be set after it and before Result pulls them.
class Compare : public GenericComponentTest {
protected:
    // A compare of that type with both inputs fed from sources of the type.
    CInstAllCompare* Linked(int typeId, ConnectorTypeId type) {
        auto* compare = Make<CInstAllCompare>(typeId);
        a = Source(*compare, 0, type);
        b = Source(*compare, 1, type);
        return compare;
    }
    // The answer is pulled from output 0 under a new id; no trigger has to arrive first.
    bool Result(CInstAllCompare& compare) { return compare.R2L_GetBoolean(compare.NextTriggerId(), 0); }

    ScriptedComponent* a = nullptr;
    ScriptedComponent* b = nullptr;
};

TEST_F(Compare, TextsCompareByteByByteCaseSensitive) {
    struct Case {
        int typeId;
        const char* a;
        const char* b;
        bool holds;
    };
    // Bytes compare as unsigned values with no regard to language: 'a' is 0x61 and 'B' 0x42, so
    // "a" is the greater, and 0xE9 lies above 'z' at 0x7A, which a signed char would turn round. A
    // text that is the beginning of another is the smaller one.
    for (const Case c : {Case{kLess, "a", "B", false}, Case{kGreater, "a", "B", true}, Case{kLess, "a", "ab", true},
                         Case{kEqual, "a", "A", false}, Case{kGreaterOrEqual, "\xE9", "z", true},
                         Case{kLessOrEqual, "", "", true}}) {
        SCOPED_TRACE(testing::Message() << c.typeId << " '" << c.a << "' '" << c.b << "'");
        CInstAllCompare* compare = Linked(c.typeId, kString);
        a->stringValue = c.a;
        b->stringValue = c.b;
        EXPECT_EQ(Result(*compare), c.holds);
    }
}

TEST_F(Compare, NumbersAndBooleans) {
    const float nan = std::nanf("");
    struct Case {
        int typeId;
        ConnectorTypeId type;
        float a, b;
        bool holds;
    };
    // A comparison with NaN is false for each of these operators, so LessOrEqual must not be
    // worked out as "not greater", which would give true for two NaNs.
    for (const Case c : {Case{kLess, kInt, -3, 2, true}, Case{kGreaterOrEqual, kInt, 2, 2, true},
                         Case{kGreater, kBoolean, 1, 0, true}, Case{kLess, kBoolean, 1, 0, false},
                         Case{kEqual, kFloat, 0.1f, 0.1f, true}, Case{kLessOrEqual, kFloat, nan, nan, false},
                         Case{kEqual, kFloat, nan, nan, false}, Case{kGreaterOrEqual, kFloat, 1, nan, false}}) {
        SCOPED_TRACE(testing::Message() << c.typeId << " " << c.type << " " << c.a << " " << c.b);
        CInstAllCompare* compare = Linked(c.typeId, c.type);
        // All three fields are filled from the same pair of floats, and the linked type decides
        // which one is compared: -3 becomes the Int -3, while 1 and 0 become true and false.
        a->floatValue = c.a;
        b->floatValue = c.b;
        a->intValue = static_cast<std::int32_t>(c.a);
        b->intValue = static_cast<std::int32_t>(c.b);
        a->boolValue = c.a != 0;
        b->boolValue = c.b != 0;
        EXPECT_EQ(Result(*compare), c.holds);
    }
}

TEST_F(Compare, ArraysHoldPairByPairOnlyAtEqualLengths) {
    std::vector<float> empty, emptyToo, two = {1, 2}, three = {1, 2, 3};
    // With no pair to break the operator, even Less holds for two empty arrays. Different lengths
    // fail whatever the shared part says: {1, 2} and {1, 2, 3} agree on two pairs and are still
    // false for LessOrEqual. A null array is a failure too and is not treated as an empty one.
    for (int op : kAllOperators) {
        SCOPED_TRACE(op);
        CInstAllCompare* compare = Linked(op, kFloatArray);
        a->floatArray = &empty;
        b->floatArray = &emptyToo;
        EXPECT_TRUE(Result(*compare)) << "two empty arrays";
        a->floatArray = &two;
        b->floatArray = &three;
        EXPECT_FALSE(Result(*compare)) << "lengths 2 and 3";
        b->floatArray = nullptr;
        EXPECT_FALSE(Result(*compare)) << "one missing";
    }
    // A pair that breaks the operator fails it; a NaN pair fails equal only.
    const float nan = std::nanf("");
    // For Less, 1 against 2 holds and the NaN pair does not break it, although two single NaNs
    // never compare as less. Greater and GreaterOrEqual already fail on the first pair.
    std::vector<float> low = {1, nan}, high = {2, nan};
    struct Case {
        int typeId;
        bool holds;
    };
    for (const Case c : {Case{kEqual, false}, Case{kLess, true}, Case{kLessOrEqual, true}, Case{kGreater, false},
                         Case{kGreaterOrEqual, false}}) {
        SCOPED_TRACE(c.typeId);
        CInstAllCompare* compare = Linked(c.typeId, kFloatArray);
        a->floatArray = &low;
        b->floatArray = &high;
        EXPECT_EQ(Result(*compare), c.holds);
    }
    // Texts inside arrays follow the same byte order as single ones: "a" equals "a", and 'b'
    // (0x62) lies above 'B' (0x42), so GreaterOrEqual holds on both pairs.
    std::vector<CString> lower = {"a", "b"}, upper = {"a", "B"};
    CInstAllCompare* texts = Linked(kGreaterOrEqual, kStringArray);
    a->stringArray = &lower;
    b->stringArray = &upper;
    EXPECT_TRUE(Result(*texts));
    std::vector<std::int32_t> ints = {4, 5};
    CInstAllCompare* numbers = Linked(kEqual, kIntArray);
    a->intArray = &ints;
    b->intArray = &ints;
    EXPECT_TRUE(Result(*numbers));
}

TEST_F(Compare, EqualWithInput0FixedToFloatAndNothingLinkedIsTrue) {
    auto* compare = Make<CInstAllCompare>(kEqual);
    // Fixing input 0 types input 1 as well, through the row. Two unlinked Float inputs deliver
    // equal values, so Equal holds. A compare still on Template has no type to compare by and
    // answers false, even for Equal.
    compare->SetInputType(0, kFloat);
    EXPECT_EQ(Types(*compare), (std::vector<ConnectorTypeId>{kFloat, kFloat, kBoolean}));
    EXPECT_TRUE(Result(*compare));
    auto* unresolved = Make<CInstAllCompare>(kEqual);
    EXPECT_FALSE(Result(*unresolved)) << "Template compares as false";
}

TEST_F(Compare, TriggersPassOnOncePerId) {
    auto* compare = Make<CInstAllCompare>(kLess);
    ScriptedComponent* sink = Sink(*compare, 0, kBoolean);
    sink->triggers.clear();
    // Both inputs share one memory of the id: 7 at input 1 is a repeat of 7 at input 0, and 8 gets
    // through. No input is linked, so a trigger is passed on without any value to compare.
    compare->L2R_TriggerId(7, 0);
    compare->L2R_TriggerId(7, 1);
    compare->L2R_TriggerId(8, 1);
    ASSERT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(sink->triggers[0].id, 7u);
}

TEST_F(Compare, RetiredIdsLoadAsTheirOperatorWithInput0Fixed) {
    struct Case {
        std::uint16_t retired;
        int typeId;
        CompareOperator op;
        ConnectorTypeId type;
    };
    // A record of version 127 holds no types, so the operand type has to follow from the retired
    // id: 208 stands for Less and for Float at once. The type arrives as a lock on input 0, and
    // the row then types input 1.
    for (const Case c : {Case{314, kEqual, CompareOperator::Equal, kString},
                         Case{208, kLess, CompareOperator::Less, kFloat},
                         Case{312, kGreaterOrEqual, CompareOperator::GreaterOrEqual, kInt}}) {
        SCOPED_TRACE(c.retired);
        EXPECT_EQ(MapLegacyCompareType(c.retired), c.typeId);
        // The id leads the record and decides which class is built, so it has to be mapped before
        // the component exists.
        const auto record = ArchiveBytes().U16(c.retired).U16(1).U16(2).U8(0).Get();
        std::unique_ptr<CInst> loaded;
        EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { loaded = LoadComponent(ar, 127, &synth, root()); }), 0u);
        auto* compare = dynamic_cast<CInstAllCompare*>(loaded.get());
        ASSERT_NE(compare, nullptr);
        EXPECT_EQ(compare->GetTypeId(), c.typeId);
        EXPECT_EQ(compare->GetOperator(), c.op);
        EXPECT_EQ(Types(*compare), (std::vector<ConnectorTypeId>{c.type, c.type, kBoolean}));
        EXPECT_EQ(compare->GetLockedInputs(), (std::vector<int>{0}));
    }
    // Ids the mapping does not know come back unchanged, so it can be applied to an id before its
    // class is known.
    EXPECT_EQ(MapLegacyCompareType(kLess), kLess);
    EXPECT_EQ(MapLegacyCompareType(97), 97) << "a retired id of another class";
}

TEST_F(Compare, RecordsOf148To151CarryTheTypeLayoutOf147) {
    // The two ends of the version range are tried. A byte and one type are the whole record: Int
    // goes to the inputs, and the output remains Boolean.
    for (std::int16_t version : {148, 151}) {
        auto* compare = Make<CInstAllCompare>(kEqual);
        const auto record = ArchiveBytes().U8(1).I32(kInt).Get();
        EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { compare->LoadData(ar, version); }), 0u);
        EXPECT_EQ(Types(*compare), (std::vector<ConnectorTypeId>{kInt, kInt, kBoolean})) << version;
    }
}

TEST_F(Compare, CaptionAndDescriptionFollowTheOperator) {
    auto* greater = Make<CInstAllCompare>(kGreater);
    EXPECT_EQ(greater->GetCaption(), ResourceString(20096));
    EXPECT_EQ(greater->GetDescription(), ResourceString(20091) + " " + ResourceString(20092));
    auto* trigger = Make<CInstAllCompareTrigger>(623);
    EXPECT_EQ(trigger->GetCaption(), ResourceString(20297));
    EXPECT_EQ(trigger->GetDescription(), ResourceString(20292) + " " + ResourceString(20294));
    // If the string resources were missing, two empty texts would compare equal above, so one
    // caption is also checked for content.
    EXPECT_FALSE(greater->GetCaption().IsEmpty());
}

TEST_F(Compare, CompareTriggerPassesEachNewIdWhileItHoldsAndDropsARepeatBeforeComparing) {
    auto* gate = Make<CInstAllCompareTrigger>(625);
    // The trigger form has type ids of its own; 625 names the operator that 1051 names for the
    // pull form.
    EXPECT_EQ(gate->GetOperator(), CompareOperator::Greater);
    ScriptedComponent* left = Source(*gate, 0, kInt);
    ScriptedComponent* right = Source(*gate, 1, kInt);
    ScriptedComponent* sink = Sink(*gate, 0, kTrigger);
    sink->triggers.clear();
    left->intValue = 5;
    right->intValue = 3;
    gate->L2R_TriggerId(20, 0);
    gate->L2R_TriggerId(21, 1);
    // Taken after ids 20 and 21 have been compared. If the repeat of 21 were dropped only after
    // comparing, this count would rise.
    const int pulls = left->pulls;
    gate->L2R_TriggerId(21, 0);
    EXPECT_EQ(left->pulls, pulls) << "the repeat compared nothing";
    ASSERT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(sink->triggers[1].id, 21u);
    // 3 > 3 is false, so the new ids 22 and 23 are held back at either input and the sink stays at
    // two triggers.
    left->intValue = 3;
    gate->L2R_TriggerId(22, 0);
    gate->L2R_TriggerId(23, 1);
    EXPECT_EQ(sink->triggers.size(), 2u);
}

}  // namespace
