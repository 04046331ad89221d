/*
 * Exercises a component that hands out the elements of one array on separate outputs, output i
 * answering element i. It mirrors the array builder: the output list grows as links are made,
 * keeps one unlinked spare at the end and pools what it trims. The element type follows the
 * input's source until it is fixed on either side. Triggers are passed on once per id. The
 * remaining tests load records of several versions and check the index tags by their pixels.
 */
#include "components/generic/CInstAllArraySplit.h"

#include <gtest/gtest.h>

#include "components/generic/ArrayElementTypes.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"
#include "tests/platform/gdiplus/Canvas.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

class ArraySplit : public GenericComponentTest {
protected:
    CInstAllArraySplit* split = Make<CInstAllArraySplit>(1063);

    // Outputs as they are, without growing the list as a link would.
    CConnectorOut* Output(int i) { return split->Outputs().At(std::size_t(i)); }
    // Linked outputs are reported as 1000 plus their type, so one list shows both facts: {1000 +
    // kInt, kInt} is a linked Int output followed by an Int spare.
    std::vector<ConnectorTypeId> OutputTypes() {
        std::vector<ConnectorTypeId> types;
        for (std::size_t i = 0; i < split->GetOutputCount(); ++i)
            types.push_back(split->Outputs().HasLinks(i) ? 1000 + Output(int(i))->GetType() : Output(int(i))->GetType());
        return types;
    }
};

TEST_F(ArraySplit, ElementsPastTheArraysEndAnswerTheNeutralValue) {
    ScriptedComponent* source = Source(*split, 0, kFloatArray);
    std::vector<float> floats = {1.5f, 2.5f, 3.5f};
    std::vector<std::int32_t> ints = {4, 5, 6};
    std::vector<CString> texts = {"a", "b", "c"};
    source->floatArray = &floats;
    source->intArray = &ints;
    source->stringArray = &texts;
    EXPECT_EQ(split->R2L_GetFloat(1, 2), 3.5f);
    EXPECT_EQ(split->R2L_GetInt(2, 1), 5);
    EXPECT_STREQ(split->R2L_GetString(3, 0), "a");
    // No output is linked here, so the index need not match an existing output; it only picks the
    // element, and 5 lies past the three values.
    EXPECT_EQ(split->R2L_GetFloat(4, 5), 0.0f);
    EXPECT_EQ(split->R2L_GetInt(5, 5), 0);
    EXPECT_TRUE(split->R2L_GetString(6, 5).IsEmpty());
    source->floatArray = nullptr;
    EXPECT_EQ(split->R2L_GetFloat(7, 0), 0.0f);
}

TEST_F(ArraySplit, OutputsGrowWithTheirLinksAndTheTypeFollowsTheInput) {
    Source(*split, 0, kIntArray);
    EXPECT_EQ(split->GetElementType(), kInt);
    Sink(*split, 0, kInt);
    // Sink leaves its new link in lastLink, and the comma expression saves it before the next Sink
    // call replaces it.
    CLink* second = (Sink(*split, 1, kInt), lastLink);
    EXPECT_EQ(OutputTypes(), (std::vector<ConnectorTypeId>{1000 + kInt, 1000 + kInt, kInt}));
    // A trigger goes out on the element outputs, not the spare, once per id.
    ScriptedComponent* spareSink = Sink(*split, 2, kInt);
    // Linking the spare turns it into an element output and adds a new spare behind it, so three
    // links make four outputs.
    EXPECT_EQ(split->GetOutputCount(), 4u);
    spareSink->triggers.clear();
    split->L2R_TriggerId(90, 0);
    split->L2R_TriggerId(90, 0);
    EXPECT_EQ(spareSink->triggers.size(), 1u);
    Unlink(lastLink);
    Unlink(second);
    EXPECT_EQ(OutputTypes(), (std::vector<ConnectorTypeId>{1000 + kInt, kInt}));
    // Dropping the links on outputs 2 and 1 trims one connector each, from four outputs down to
    // two.
    EXPECT_EQ(split->Outputs().PoolSize(), 2u);

    // Fixing a type on any output locks it; Template frees it again.
    split->SetOutputType(1, kString);
    // Output 1 is the unlinked spare, yet fixing its type changes the whole component, the input
    // included.
    EXPECT_TRUE(split->IsLocked());
    EXPECT_EQ(InputOf(*split, 0).GetType(), kStringArray);
    split->SetInputType(0, kTemplate);
    EXPECT_FALSE(split->IsLocked());
    // The IntArray source is still linked, so freeing the type brings Int back.
    EXPECT_EQ(split->GetElementType(), kInt);
}

TEST_F(ArraySplit, RecordsOfEveryVersionAddTheirOutputs) {
    struct Case {
        std::int16_t version;
        Bytes fields;
        std::size_t outputs;
        bool locked;
        ConnectorTypeId type;
    };
    // The count moves between layouts: last at version 160, between an ignored number and the type
    // at 140, and first at 120. Each gives one output more than it says, for the spare. Without a
    // locked byte, the version 120 record loads unlocked.
    const Case cases[] = {
        {160, ArchiveBytes().U8(1).I32(kString).I32(2).Get(), 3, true, kString},
        {140, ArchiveBytes().U8(1).I32(99).I32(1).I32(kInt).Get(), 2, true, kInt},
        {120, ArchiveBytes().I32(3).I32(kFloat).Get(), 4, false, kFloat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto* loaded = Make<CInstAllArraySplit>(1063);
        EXPECT_EQ(LoadFromBytes(c.fields, [&](CArchive& ar) { loaded->LoadData(ar, c.version); }), 0u);
        EXPECT_EQ(loaded->GetOutputCount(), c.outputs);
        EXPECT_EQ(loaded->IsLocked(), c.locked);
        EXPECT_EQ(loaded->GetElementType(), c.type);
        EXPECT_EQ(loaded->GetInputConnector(0)->GetType(), ArrayTypeOf(c.type));
    }
    auto* refused = Make<CInstAllArraySplit>(1063);
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().I32(-3).I32(kFloat).Get(), [&](CArchive& ar) { refused->LoadData(ar, 120); }),
                 CArchiveException);
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().U8(0).I32(kFloat).I32(300).Get(),
                               [&](CArchive& ar) { refused->LoadData(ar, 160); }),
                 CArchiveException);
    // Both refused records went to the same object, and neither may leave extra outputs behind.
    EXPECT_EQ(refused->GetOutputCount(), 1u);
}

TEST_F(ArraySplit, IndexTagsEndTwoUnitsLeftOfTheBodysRightEdgeRoundOnTheLeft) {
    // Cleared only around the drawing and then set back to 1, because other tests share this
    // global.
    ComponentShadowFlag = 0;
    LoadFromBytes(ArchiveBytes().U8(1).I32(kFloat).I32(2).Get(), [&](CArchive& ar) { split->LoadData(ar, 160); });
    constexpr float kZoom = 10;
    gdiplus_test::Canvas canvas(120, 120);
    split->Draw(&canvas.graphics, 1, 1, kZoom, nullptr);
    ComponentShadowFlag = 1;
    const auto at = [&](float gx, float gy) {
        return canvas.At(static_cast<int>(gx * kZoom), static_cast<int>(gy * kZoom));
    };
    // Tag 1 from x 4 to 7 (body width 8, minus 3, minus 2, at x 1), y 5.2 to 6.8.
    EXPECT_EQ(at(5.9f, 6.5f), 0xff808080u);
    EXPECT_EQ(at(4.1f, 5.25f), 0xff606060u) << "the round end is on the left";
    // On the tag's middle line the round end reaches almost to x 4, so this point is grey although
    // the corner above it is not.
    EXPECT_EQ(at(4.3f, 6.0f), 0xff808080u);
    EXPECT_NE(at(7.2f, 6.0f), 0xff808080u);
}

}  // namespace
