/*
 * Exercises a component that gathers single values into one array and keeps exactly one unlinked
 * spare input after its last linked one. Linking grows the input list, and removing a link trims
 * it into a pool from which an undo takes the same connectors back. The element type is inferred
 * from the links, or from the output's target when no input is linked, until the user or a retired
 * id fixes it. The output has the matching array type. Further tests cover the record layouts, the
 * limit on the input count, and the index tags, checked by reading pixels from a canvas.
 */
#include "components/generic/CInstAllArrayBuilder.h"

#include <gtest/gtest.h>

#include "components/generic/ArrayConnectorDrawing.h"
#include "components/generic/ArrayElementTypes.h"
#include "core/IModule.h"
#include "support/ArchiveBytes.h"
#include "support/FakeTextMeasurer.h"
#include "support/GenericComponents.h"
#include "tests/platform/gdiplus/Canvas.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

class ArrayBuilder : public GenericComponentTest {
protected:
    // Built anew for each test, untyped and with only its spare input.
    CInstAllArrayBuilder* builder = Make<CInstAllArrayBuilder>(1059);

    // Inputs as they are, without growing the list as a link would.
    CConnectorIn* Input(int i) { return static_cast<CConnectorIn*>(builder->GetInputConnector(i)); }
    std::vector<bool> Linked() {
        std::vector<bool> linked;
        for (std::size_t i = 0; i < builder->GetInputCount(); ++i) linked.push_back(!Input(int(i))->GetLinks().empty());
        return linked;
    }
    std::vector<ConnectorTypeId> InputTypes() {
        std::vector<ConnectorTypeId> types;
        for (std::size_t i = 0; i < builder->GetInputCount(); ++i) types.push_back(Input(int(i))->GetType());
        return types;
    }
    // Takes a link out as the editor does, keeping it for an undo that puts it back.
    static void Remove(CLink* link) { link->Disconnect(true); }
};

TEST_F(ArrayBuilder, LinkingTheSpareAddsOneAndRemovingTrimsToOneSpareAfterTheLastLink) {
    ASSERT_EQ(builder->GetInputCount(), 1u);
    for (int i = 0; i < 3; ++i) {
        Source(*builder, i, kFloat);
        EXPECT_EQ(builder->GetInputCount(), std::size_t(i) + 2) << "one spare behind input " << i;
    }
    EXPECT_EQ(Linked(), (std::vector<bool>{true, true, true, false}));
    // A link to an index past the spare fills the gap and still leaves one spare.
    Source(*builder, 5, kFloat);
    EXPECT_EQ(Linked(), (std::vector<bool>{true, true, true, false, false, true, false}));
    // The last link sat on input 5. With it gone the last linked input is 2, so the list shrinks
    // from seven to four and the gap inputs 3 and 4 go too.
    Unlink(lastLink);
    EXPECT_EQ(Linked(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(ArrayBuilder, UndoneRemovalsBringBackTheSameConnectorsAtTheirOldIndices) {
    // Sources the factory makes, so that the schematic reads back.
    CLink* links[3];
    for (int i = 0; i < 3; ++i) {
        CInst* source = Make(1172);
        links[i] = ConnectAndNotify(*root(), OutputOf(*source, 0), InputOf(*builder, i));
    }
    // The connectors themselves are remembered, because a kept link goes back onto the connector
    // it was taken from; an equal count of new ones would not do.
    const std::vector<CConnectorIn*> before = {Input(0), Input(1), Input(2), Input(3)};
    Remove(links[2]);
    Remove(links[1]);
    EXPECT_EQ(Linked(), (std::vector<bool>{true, false}));
    // Removing link 2 trims input 3, and removing link 1 then trims input 2, so two connectors
    // wait in the pool.
    EXPECT_EQ(builder->Inputs().PoolSize(), 2u);
    // Undone in the other order: the link goes back onto a pooled connector first.
    links[2]->Reattach();
    EXPECT_EQ(Linked(), (std::vector<bool>{true, false, true, false}));
    links[1]->Reattach();
    ASSERT_EQ(builder->GetInputCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Input(i), before[std::size_t(i)]) << i;
        EXPECT_EQ(Input(i)->GetIndex(), i);
    }

    // The links name the inputs by index, and read back onto the same ones.
    const Bytes saved = StoreToBytes([&](CArchive& ar) { root()->Save(ar); });
    CSynth other;
    std::unique_ptr<CInst> copy;
    LoadFromBytes(saved, [&](CArchive& ar) { copy = LoadComponent(ar, 160, &other, nullptr); });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { copy->Save(ar); }), saved);
    auto& contents = AsModule(*copy)->GetContents();
    auto* loaded = dynamic_cast<CInstAllArrayBuilder*>(contents.GetComponent(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetInputCount(), 4u);
    for (int i = 0; i < 3; ++i) {
        const auto& linksIn = static_cast<CConnectorIn*>(loaded->GetInputConnector(i))->GetLinks();
        ASSERT_EQ(linksIn.size(), 1u) << i;
        // The fixture made the builder first and the sources followed in order, so source i sits
        // at index i + 1 of the contents.
        EXPECT_EQ(linksIn[0]->GetSource()->GetOwner(), contents.GetComponent(i + 1)) << i;
    }
}

TEST_F(ArrayBuilder, ElementTypeFollowsTheLinksUntilTheUserFixesIt) {
    Source(*builder, 0, kFloat);
    EXPECT_EQ(builder->GetElementType(), kFloat);
    EXPECT_EQ(OutputOf(*builder, 0).GetType(), kFloatArray);
    // A second element type among the sources leaves the types as they were.
    Source(*builder, 1, kInt);
    EXPECT_EQ(InputTypes(), (std::vector<ConnectorTypeId>{kFloat, kFloat, kFloat}));

    // Setting one input sets them all, and the output with them, since the builder has a single
    // element type.
    builder->SetInputType(1, kInt);
    EXPECT_TRUE(builder->IsLocked());
    EXPECT_EQ(InputTypes(), (std::vector<ConnectorTypeId>{kInt, kInt, kInt}));
    EXPECT_EQ(OutputOf(*builder, 0).GetType(), kIntArray);
    // This takes out the Int source and leaves only the Float one, so the inference after
    // unlocking has a different answer from the fixed type.
    Unlink(lastLink);
    EXPECT_EQ(builder->GetElementType(), kInt) << "a fixed type ignores the links";

    // Template on the output frees the type just as a real type fixes it, and the links are
    // consulted again at once.
    builder->SetOutputType(0, kTemplate);
    EXPECT_FALSE(builder->IsLocked());
    EXPECT_EQ(builder->GetElementType(), kFloat) << "re-inferred from the Float source";
    // Types outside the lists are ignored.
    builder->SetInputType(0, kFloatArray);
    // Inputs accept only element types and the output only array types, so Float is as wrong here
    // as FloatArray is on an input.
    builder->SetOutputType(0, kFloat);
    EXPECT_FALSE(builder->IsLocked());
}

TEST_F(ArrayBuilder, TheOutputsTargetDecidesAnUnlinkedBuilder) {
    Sink(*builder, 0, kStringArray);
    // With no source linked the type is inferred backwards: a StringArray target gives String,
    // which the spare input takes as well.
    EXPECT_EQ(builder->GetElementType(), kString);
    EXPECT_EQ(InputTypes(), (std::vector<ConnectorTypeId>{kString}));
}

TEST_F(ArrayBuilder, PullsCollectEveryElementInputAndTriggersPassOnOnce) {
    Source(*builder, 0, kString)->stringValue = "a";
    Source(*builder, 1, kString)->stringValue = "b";
    EXPECT_EQ(*builder->R2L_GetStringArray(1, 0), (std::vector<CString>{"a", "b"}));
    // Pulling another array type still gives one entry per element input. The length is 2, not 3,
    // because the spare is left out.
    EXPECT_EQ(builder->R2L_GetFloatArray(2, 0)->size(), 2u);
    ScriptedComponent* sink = Sink(*builder, 0, kStringArray);
    sink->triggers.clear();
    builder->L2R_TriggerId(77, 1);
    // The same id arriving through another input is dropped; the first arrival was passed on with
    // its id unchanged.
    builder->L2R_TriggerId(77, 0);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sink->triggers[0].id, 77u);
}

// Records: byte locked, int32 element type, int32 count (without the spare) from 148; an ignored
// int32 after them from 128; below, count, ignored, type, and the count leaves out one more.
TEST_F(ArrayBuilder, RecordsOfEveryVersionAddTheirInputs) {
    struct Case {
        std::int16_t version;
        Bytes fields;
        std::size_t inputs;
        bool locked;
        ConnectorTypeId type;
    };
    // Worked counts: a stored 2 at version 160 gives 2 + 1 spare = 3 inputs, while at version 120
    // it gives 2 + 1 left out + 1 spare = 4. The version 120 layout has no locked byte, yet its
    // type loads as fixed. The unknown type 77 falls back to Template.
    const Case cases[] = {
        {160, ArchiveBytes().U8(1).I32(kInt).I32(2).Get(), 3, true, kInt},
        {140, ArchiveBytes().U8(0).I32(kString).I32(1).I32(99).Get(), 2, false, kString},
        {120, ArchiveBytes().I32(2).I32(99).I32(kFloat).Get(), 4, true, kFloat},
        {160, ArchiveBytes().U8(0).I32(77).I32(0).Get(), 1, false, kTemplate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto* loaded = Make<CInstAllArrayBuilder>(1059);
        EXPECT_EQ(LoadFromBytes(c.fields, [&](CArchive& ar) { loaded->LoadData(ar, c.version); }), 0u);
        EXPECT_EQ(loaded->GetInputCount(), c.inputs);
        EXPECT_EQ(loaded->IsLocked(), c.locked);
        EXPECT_EQ(loaded->GetElementType(), c.type);
        for (std::size_t i = 0; i < loaded->GetInputCount(); ++i)
            EXPECT_EQ(loaded->GetInputConnector(int(i))->GetType(), c.type);
        EXPECT_EQ(loaded->GetOutputForLink(0)->GetType(), c.type == kTemplate ? kTemplate : ArrayTypeOf(c.type));
    }
    // The untouched builder has one input but saves a count of 0, as the spare is not stored.
    const Bytes saved = StoreToBytes([&](CArchive& ar) { builder->SaveData(ar); });
    EXPECT_EQ(saved, ArchiveBytes().U8(0).I32(kTemplate).I32(0).Get());
}

TEST_F(ArrayBuilder, CountsBeyondWhatALinkCanAddressAreRefused) {
    // The most a record may hold is 255 elements, which with the spare makes 256 inputs. A stored
    // 255 at version 120 is already too many, since it stands for 256 elements.
    const std::pair<std::int16_t, Bytes> refused[] = {
        {160, ArchiveBytes().U8(0).I32(kInt).I32(-1).Get()},
        {160, ArchiveBytes().U8(0).I32(kInt).I32(256).Get()},
        {160, ArchiveBytes().U8(0).I32(kInt).I32(0x7fffffff).Get()},
        {120, ArchiveBytes().I32(255).I32(0).I32(kInt).Get()},
    };
    for (const auto& [version, record] : refused) {
        auto* loaded = Make<CInstAllArrayBuilder>(1059);
        EXPECT_THROW(LoadFromBytes(record, [&](CArchive& ar) { loaded->LoadData(ar, version); }), CArchiveException);
        // A refused record must leave the builder with just its spare.
        EXPECT_EQ(loaded->GetInputCount(), 1u);
    }
    auto* full = Make<CInstAllArrayBuilder>(1059);
    LoadFromBytes(ArchiveBytes().U8(0).I32(kInt).I32(255).Get(), [&](CArchive& ar) { full->LoadData(ar, 160); });
    EXPECT_EQ(full->GetInputCount(), 256u);
    // Linking the spare normally adds another behind it; at 256 inputs the last one is handed out
    // and nothing is added.
    EXPECT_EQ(full->GetInputForLink(255), full->GetInputConnector(255)) << "a full list grows no further";
    EXPECT_EQ(full->GetInputCount(), 256u);
    // A record cut short raises the archive error.
    auto* cut = Make<CInstAllArrayBuilder>(1059);
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().U8(0).I32(kInt).Get(), [&](CArchive& ar) { cut->LoadData(ar, 160); }),
                 CArchiveException);
}

TEST_F(ArrayBuilder, RetiredIdsFixTheElementTypeAndSaveAsTheBuilder) {
    const std::pair<int, ConnectorTypeId> retired[] = {{1007, kString}, {1008, kInt}, {1009, kFloat}};
    for (const auto& [id, type] : retired) {
        auto* made = Make<CInstAllArrayBuilder>(id);
        EXPECT_EQ(made->GetTypeId(), 1059);
        // The id alone locks the type; no record has been loaded at this point.
        EXPECT_TRUE(made->IsLocked());
        EXPECT_EQ(made->GetElementType(), type);
        EXPECT_EQ(made->GetOutputForLink(0)->GetType(), ArrayTypeOf(type));
    }
}

// Tags of grey 0xFF808080, 1.6 high, 3 wide (3.4 from index 10), at y + 2.2 + 2i, flat left at x
// and round right; the index in white inside.
TEST_F(ArrayBuilder, IndexTagsBesideEveryElementInput) {
    qm::test::FakeTextMeasurer measurer;
    // This flag is global, so it is set back to 1 right after the drawing, or later tests would
    // draw with it cleared.
    ComponentShadowFlag = 0;
    LoadFromBytes(ArchiveBytes().U8(1).I32(kFloat).I32(11).Get(), [&](CArchive& ar) { builder->LoadData(ar, 160); });
    constexpr float kZoom = 10;
    gdiplus_test::Canvas canvas(120, 300);
    builder->Draw(&canvas.graphics, 1, 1, kZoom, nullptr);
    ComponentShadowFlag = 1;
    const auto at = [&](float gx, float gy) {
        return canvas.At(static_cast<int>(gx * kZoom), static_cast<int>(gy * kZoom));
    };
    // Tag 0 at y 3.2 .. 4.8, x 1 .. 4.
    EXPECT_EQ(at(2.0f, 3.3f), 0xff808080u);
    EXPECT_EQ(at(3.9f, 3.25f), 0xff606060u) << "the round end leaves the corner to the body";
    EXPECT_EQ(at(3.7f, 4.0f), 0xff808080u);
    // Tag 10 is 3.4 wide: grey at x 4.2 on its middle line, body beyond.
    EXPECT_EQ(at(4.2f, 24.0f), 0xff808080u);
    // Tag 10 starts at 1 + 2.2 + 2 * 10 = 23.2, which puts its middle line at 24.0, and it ends at
    // x 1 + 3.4 = 4.4, just short of this point.
    EXPECT_EQ(at(4.6f, 24.0f), 0xff606060u);
    // No tag for the spare (index 11).
    EXPECT_EQ(at(3.0f, 26.0f), 0xff606060u);
    // White text inside the tags.
    const auto hasWhite = [&](float top) {
        // One bright pixel is enough: the tag's red is 0x80 and the body's 0x60, so above 0xe0 it
        // can only be text, whatever the glyph's shape.
        for (int y = static_cast<int>(top * kZoom); y < static_cast<int>((top + 1.6f) * kZoom); ++y)
            for (int x = static_cast<int>(2.3f * kZoom); x < static_cast<int>(3.8f * kZoom); ++x)
                if (gdiplus_test::Red(canvas.At(x, y)) > 0xe0) return true;
        return false;
    };
    EXPECT_TRUE(hasWhite(3.2f));
    EXPECT_TRUE(hasWhite(23.2f));
    // Eleven loaded elements plus the spare make 12 inputs, and the body has room for all of them.
    EXPECT_EQ(builder->GetBodyRect(1).Height, 2.0f * 12 + 3);
    // Each further digit widens the tag by 0.4: 3.0 for one, 3.4 for two, 3.8 for three.
    EXPECT_FLOAT_EQ(IndexTagWidth(9), 3.0f);
    EXPECT_FLOAT_EQ(IndexTagWidth(100), 3.8f);
}

}  // namespace
