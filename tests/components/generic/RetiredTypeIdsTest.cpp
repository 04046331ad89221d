/*
 * Checks that component ids no longer in use still load: each becomes a component of a generic id,
 * with its old input types locked, and is saved under that generic id. Records are built byte by
 * byte from a common part plus, where the retired row says so, a type record, and go through
 * LoadComponent as a stored schematic would. The tests then compare types, locks, unread bytes and
 * the saved form. One of them nests every arithmetic member in a container and saves it, loads it
 * and saves it again.
 */
#include "components/generic/RetiredTypeIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "catalogue/ComponentTypeRegistry.h"
#include "components/generic/CInstAllAdd.h"
#include "components/generic/CInstAllMaths.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Serves both as the filter for the retired rows tested here and as the list of current members
// put into the schematic test, so an id added here widens both.
constexpr std::int16_t kGenericIds[] = {1042, 1043, 1044, 1045, 1046, 1047, 1170, 1194, 1199};

// The rows of the arithmetic family; the other families' rows are tested with their classes.
bool IsMathsRow(const RetiredTypeId& retired) {
    return std::find(std::begin(kGenericIds), std::end(kGenericIds), retired.genericTypeId) != std::end(kGenericIds);
}

// The common component record: position (5, 6) and an empty label.
ArchiveBytes CommonRecord(std::uint16_t typeId) { return ArchiveBytes().U16(typeId).U16(5).U16(6).U8(0); }

class RetiredIds : public GenericComponentTest {
protected:
    // Returns a component that was made with the given parent, or the root, but is not yet in that
    // parent's contents; the caller owns it until it adds it. The optional left receives the
    // number of unread bytes.
    std::unique_ptr<CInst> Load(const Bytes& bytes, std::size_t* left = nullptr, CInstCustom* parent = nullptr) {
        std::unique_ptr<CInst> component;
        const std::size_t remaining = LoadFromBytes(
            bytes, [&](CArchive& ar) { component = LoadComponent(ar, 160, &synth, parent ? parent : root()); });
        if (left) *left = remaining;
        return component;
    }
};

TEST_F(RetiredIds, FloatArrayPlusFloatLoadsLockedWithoutATypeRecordAndSavesAsAdd) {
    // Starts at a value the test does not expect, so the 0 below has to come from the load.
    std::size_t left = 99;
    std::unique_ptr<CInst> component = Load(CommonRecord(359).Get(), &left);
    EXPECT_EQ(left, 0u);
    auto* add = dynamic_cast<CInstAllAdd*>(component.get());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(Types(*add), (std::vector<ConnectorTypeId>{kFloatArray, kFloat, kFloatArray}));
    EXPECT_EQ(add->GetLockedInputs(), (std::vector<int>{0, 1}));
    const Bytes saved = StoreToBytes([&](CArchive& ar) { add->Save(ar); });
    // The save writes what the load had to work out: id 1042 in place of 359, two input types, one
    // output type, locks on inputs 0 and 1, and the closing zero. The old record held none of this
    // after its common part.
    EXPECT_EQ(saved, CommonRecord(1042)
                         .I32(2).I32(kFloatArray).I32(kFloat)
                         .I32(1).I32(kFloatArray)
                         .I32(2).I32(0).I32(1)
                         .I32(0)
                         .Get());
}

// Every retired id makes the class of its generic id, listed under the same class, with its old
// input types locked, and reads a type record exactly where its old records hold one (whose locks
// then replace the constructor's).
TEST_F(RetiredIds, EachMakesItsGenericClassWithItsOldTypesLocked) {
    for (const RetiredTypeId& retired : RetiredTypeIds()) {
        SCOPED_TRACE(retired.typeId);
        EXPECT_STREQ(ComponentClassNameForTypeId(retired.typeId), ComponentClassNameForTypeId(retired.genericTypeId));
        EXPECT_EQ(Make(retired.typeId)->GetTypeId(), retired.genericTypeId);
        // Rows of other families are checked only for class name and resulting id; the steps below
        // need a CInstAllMaths.
        if (!IsMathsRow(retired)) continue;
        auto* made = Make<CInstAllMaths>(retired.typeId);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeId(), retired.genericTypeId);
        std::vector<int> locked;
        for (int i = 0; i < 2; ++i) {
            // A zero means the old id fixed no type for that input, so it is expected to be
            // unlocked. A row with a zero first and a type second gives the locked list {1}.
            if (retired.inputTypes[i] == 0) continue;
            EXPECT_EQ(InputOf(*made, i).GetType(), retired.inputTypes[i]);
            locked.push_back(i);
        }
        EXPECT_EQ(made->GetLockedInputs(), locked);

        ArchiveBytes record = CommonRecord(static_cast<std::uint16_t>(retired.typeId));
        // A type record with no input types, no output types, one lock on input 1 and the closing
        // zero. It differs from a constructor that locks both inputs, so the list {1} below shows
        // that the record's locks won.
        if (retired.readsTypeRecord) record.I32(0).I32(0).I32(1).I32(1).I32(0);
        std::size_t left = 99;
        std::unique_ptr<CInst> loaded = Load(record.Get(), &left);
        auto* maths = dynamic_cast<CInstAllMaths*>(loaded.get());
        ASSERT_NE(maths, nullptr);
        // Checks the choice both ways: a row that skipped its type record would leave 20 bytes
        // unread, and one that looked for a record that is not there would run past the end.
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(maths->ReadsTypeRecord(), retired.readsTypeRecord);
        if (retired.readsTypeRecord) {
            EXPECT_EQ(maths->GetLockedInputs(), (std::vector<int>{1}));
        }
    }
}

TEST_F(RetiredIds, OldDivideTakesItsTypesFromTheLinksOnceLoaded) {
    std::unique_ptr<CInst> loaded = Load(CommonRecord(174).Get());
    auto* divide = static_cast<CInstAllMaths*>(root()->GetContents().AddComponent(std::move(loaded)));
    auto* source = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    source->AddOutput(kInt);
    // Makes the link without a notice, so the component has not reacted to it when the types are
    // checked next.
    ConnectComponents(*root(), source->Out(0), InputOf(*divide, 1));
    EXPECT_EQ(Types(*divide), (std::vector<ConnectorTypeId>{kTemplate, kTemplate, kTemplate}));
    // The types are taken from the links only now. The single Int source on input 1 is enough to
    // turn both inputs and the output into Int.
    divide->OnLoaded();
    EXPECT_EQ(Types(*divide), (std::vector<ConnectorTypeId>{kInt, kInt, kInt}));
    // Another Divide keeps the types it loaded.
    auto* plain = Make<CInstAllMaths>(66);
    ConnectComponents(*root(), source->Out(0), InputOf(*plain, 0));
    plain->OnLoaded();
    EXPECT_EQ(InputOf(*plain, 0).GetType(), kFloat);
}

// Retired ids come from old schematics only: each is loaded from its old record.
TEST_F(RetiredIds, SchematicOfEveryMemberAndRetiredIdSavesIdenticallyTwice) {
    CInstCustom top(1, &synth, nullptr, 40, 50);
    for (std::int16_t id : kGenericIds) top.GetContents().AddComponent(CreateComponent(id, &synth, &top, 3, 4));
    for (const RetiredTypeId& retired : RetiredTypeIds()) {
        if (!IsMathsRow(retired)) continue;
        ArchiveBytes record = CommonRecord(static_cast<std::uint16_t>(retired.typeId));
        // Four zeros are the shortest type record: no inputs, no outputs, no locks and the closing
        // zero.
        if (retired.readsTypeRecord) record.I32(0).I32(0).I32(0).I32(0);
        // Loaded with top as its parent because that is the container it is added to; the default
        // would have been the root.
        std::unique_ptr<CInst> component = Load(record.Get(), nullptr, &top);
        ASSERT_NE(component, nullptr) << retired.typeId;
        top.GetContents().AddComponent(std::move(component));
    }
    const Bytes first = StoreToBytes([&](CArchive& ar) { top.Save(ar); });
    std::unique_ptr<CInst> copy;
    EXPECT_EQ(LoadFromBytes(first, [&](CArchive& ar) { copy = LoadComponent(ar, 160, &synth, nullptr); }), 0u);
    ASSERT_NE(copy, nullptr);
    // The first save already holds generic ids only, so loading and saving it again must change
    // nothing.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { copy->Save(ar); }), first);
}

TEST_F(RetiredIds, CutShortTypeRecordRaisesTheArchiveErrorAndLeavesNothing) {
    // Announces two input types but ends after the first, so the read fails in the middle of the
    // type record.
    const Bytes cut = CommonRecord(1042).I32(2).I32(kFloat).Get();
    std::unique_ptr<CInst> component;
    EXPECT_THROW(LoadFromBytes(cut, [&](CArchive& ar) { component = LoadComponent(ar, 160, &synth, root()); }),
                 CArchiveException);
    // The assignment in the lambda runs only if LoadComponent returns, so after the throw the
    // pointer is still null and no half-loaded component reaches the caller.
    EXPECT_EQ(component, nullptr);
}

}  // namespace
