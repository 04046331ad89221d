// What the bus group and the bus end share: member names, member connectors kept for their links,
// the record and the member labels.
#include "components/base/BusComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "catalogue/ComponentCreation.h"
#include "components/generic/CInstBusEnd.h"
#include "components/generic/CInstBusGroup.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeTextMeasurer.h"
#include "support/GenericComponents.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace connector_types;
using qm::test::ArchiveBytes;

namespace {

// Built from pointer and length, so a zero character inside a name would not cut the copy short
// and hide a difference.
std::vector<std::string> Texts(const std::vector<CString>& names) {
    std::vector<std::string> texts;
    for (const CString& name : names) texts.emplace_back(name.GetString(), static_cast<std::size_t>(name.GetLength()));
    return texts;
}

// Text that is blank throughout gives no member at all, while an empty piece beside a comma counts
// as a member with an empty name: "a," makes two. A line end right after a comma adds nothing, so
// "a,\r\nb" is two names and not three. Names differing only in case both stay.
TEST(BusMemberNames, SplitAtCommasAndLineEndsWithSpacesCut) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a , b\r\nc", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"", {}},
        {"   ", {}},
        {"A,a", {"A", "a"}},
        {"a,\r\nb", {"a", "b"}},
        {"a,", {"a", ""}},
        {"\r\n gain \r\n", {"gain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Texts(ParseBusMemberNames(c.text)), c.names);
    }
}

TEST(BusMemberLabels, LongNamesAreCutWithDotsOrLeftOut) {
    // Every character one grid unit wide; a label needs 1.75 more.
    const qm::test::FakeTextMeasurer measurer(1.0f);
    struct Case {
        const char* text;
        float room;
        const char* drawn;
    };
    // Six characters need 6 + 1.75 = 7.75, so 7.75 still takes the whole name. In 7 the longest
    // cut is "ab..." at 6.75, since "abc..." would need 7.75 again. In 5 even "a..." at 5.75 is
    // too wide, and the dots are not drawn alone although they would need only 4.75.
    const Case cases[] = {
        {"abcdef", 8, "abcdef"}, {"abcdef", 7.75f, "abcdef"}, {"abcdef", 7, "ab..."},
        {"abcdef", 5.75f, "a..."}, {"abcdef", 5, ""},        {"", 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.room));
        // The cut has to come out the same for labels on the input and the output side.
        for (bool outputSide : {false, true}) EXPECT_STREQ(FitBusMemberLabel(nullptr, c.text, c.room, outputSide), c.drawn);
    }
}

class BusComponents : public GenericComponentTest {
protected:
    // The string is set before the trigger goes out, because the trigger is what makes the bus
    // read its names again. The connectors are up to date when this returns, so callers check them
    // straight away.
    void SetNames(ScriptedComponent* names, const char* text) {
        names->stringValue = text;
        names->Out(0).Send(synth.NextTriggerId());
    }
};

// A record is one byte with the member count, followed by the width as a float. Each case loads
// one, checks the connectors made from it and saves it again, which writes the width whatever
// version was read.
TEST_F(BusComponents, RecordsRoundTripAndKeepTheWidthAboveTheSymbols) {
    struct Case {
        int typeId;
        std::int16_t version;
        ArchiveBytes stored;
        std::size_t members;
        float width;
        ArchiveBytes saved;
    };
    // Widths below 6 come back as 6: the stored 2 is raised, and a NaN, which no ordinary
    // comparison would catch as too small, ends as 6 too. The pair of versions 90 and 91 marks the
    // border at which the width starts to be read.
    const Case cases[] = {
        {134, 160, ArchiveBytes().U8(3).F32(9.5f), 3, 9.5f, ArchiveBytes().U8(3).F32(9.5f)},
        {200, 160, ArchiveBytes().U8(2).F32(12), 2, 12, ArchiveBytes().U8(2).F32(12)},
        // Up to version 90 the record holds no width.
        {134, 90, ArchiveBytes().U8(1), 1, 6, ArchiveBytes().U8(1).F32(6)},
        {200, 91, ArchiveBytes().U8(0).F32(2), 0, 6, ArchiveBytes().U8(0).F32(6)},
        {200, 160, ArchiveBytes().U8(1).F32(std::numeric_limits<float>::quiet_NaN()), 1, 6,
         ArchiveBytes().U8(1).F32(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typeId) + " v" + std::to_string(c.version));
        auto* bus = Make(c.typeId);
        EXPECT_EQ(qm::test::LoadFromBytes(c.stored.Get(), [&](CArchive& ar) { bus->LoadData(ar, c.version); }), 0u);
        const bool group = c.typeId == 134;
        // Input 0 of a group takes the names, so its members start at input 1. The members of a
        // bus end are its outputs and start at 0.
        EXPECT_EQ(group ? bus->GetInputCount() - 1 : bus->GetOutputCount(), c.members);
        EXPECT_EQ(bus->GetBodyRect(1).Width, c.width + 2);
        for (std::size_t k = 0; k < bus->GetOutputCount(); ++k) {
            // Offsets are whole grid units, so a width of 9.5 puts the outputs at x 9 while the
            // body keeps the fraction.
            EXPECT_EQ(OutputOf(*bus, int(k)).GetXOffset(), static_cast<int>(c.width));
            EXPECT_EQ(OutputOf(*bus, int(k)).GetIndex(), int(k));
        }
        for (std::size_t k = 0; k < c.members; ++k) {
            const CConnectorBase& member = group ? static_cast<CConnectorBase&>(InputOf(*bus, int(k + 1)))
                                                 : OutputOf(*bus, int(k));
            EXPECT_EQ(member.GetType(), kTemplate);
            // Rows are two units apart from y 3. The first member of a group lies one row lower,
            // at 2 * 1 + 3 = 5, because the names input has the row at 3.
            EXPECT_EQ(member.GetYOffset(), 2 * int(k + (group ? 1 : 0)) + 3);
        }
        EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { bus->SaveData(ar); }), c.saved.Get());
    }
}

// Links are attached after the records without telling anyone; the end of the load names and
// types the stored members, and keeps the stored ones beyond the names until the next change.
TEST_F(BusComponents, AfterLoadingTheMembersTakeTheirNamesAndTypesWithoutTrimming) {
    // The order imitates a load: the record makes three unnamed outputs, the links are attached,
    // and only OnLoaded reads the names. Output 2 has neither a name nor a link, so trimming at
    // this point would remove it.
    auto* end = static_cast<CInstBusEnd*>(Make(200));
    qm::test::LoadFromBytes(ArchiveBytes().U8(3).F32(6).Get(), [&](CArchive& ar) { end->LoadData(ar, 160); });
    auto* names = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    names->AddOutput(kString);
    names->stringValue = "a,b";
    ConnectComponents(*root(), names->Out(0), InputOf(*end, 0));
    auto* sink = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    sink->AddInput(kInt);
    ConnectComponents(*root(), OutputOf(*end, 1), sink->In(0));

    end->OnLoaded();
    EXPECT_EQ(Texts(end->GetMemberNames()), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(end->GetOutputCount(), 3u);
    EXPECT_STREQ(OutputOf(*end, 1).GetName(), "b");
    // A member takes its type from the connector it is linked to; without a link it stays a
    // template.
    EXPECT_EQ(OutputOf(*end, 1).GetType(), kInt);
    EXPECT_EQ(OutputOf(*end, 0).GetType(), kTemplate);
    EXPECT_STREQ(OutputOf(*end, 2).GetName(), "*not applicable");
}

TEST_F(BusComponents, ARecordCutShortMakesNoMember) {
    for (int typeId : {134, 200}) {
        auto* bus = Make(typeId);
        const std::size_t inputs = bus->GetInputCount(), outputs = bus->GetOutputCount();
        // The count byte is whole and announces four members, but just one of the four width bytes
        // follows. Connectors may be added only after the full record has been read, otherwise the
        // exception would leave some of them behind.
        EXPECT_THROW(qm::test::LoadFromBytes(ArchiveBytes().U8(4).U8(0).Get(),
                                             [&](CArchive& ar) { bus->LoadData(ar, 160); }),
                     CArchiveException);
        EXPECT_EQ(bus->GetInputCount(), inputs);
        EXPECT_EQ(bus->GetOutputCount(), outputs);
    }
}

TEST_F(BusComponents, ResizingMovesTheOutputsAndStopsAtTheSymbolWidth) {
    auto* end = static_cast<CInstBusEnd*>(Make(200));
    SetNames(Source(*end, 0, kString), "a,b");
    // The width is two less than the size asked for, matching the body that is two wider than the
    // width: 12 gives 10. Asking for 3 would give 1 and is raised to 6.
    end->Resize(12, 0);
    EXPECT_EQ(end->GetWidth(), 10);
    EXPECT_EQ(OutputOf(*end, 1).GetXOffset(), 10);
    end->Resize(3, 0);
    EXPECT_EQ(end->GetWidth(), 6);
    EXPECT_EQ(OutputOf(*end, 0).GetXOffset(), 6);
    EXPECT_TRUE(end->IsResizable());
}

TEST_F(BusComponents, ARemovedNameKeepsItsLinkedConnectorUntilUnlinkedAndBringsTheSameOneBack) {
    auto* end = static_cast<CInstBusEnd*>(Make(200));
    ScriptedComponent* names = Source(*end, 0, kString);
    SetNames(names, "a,b");
    Sink(*end, 1, kFloat);
    // Kept now because the link is needed later to release exactly this output.
    CLink* link = lastLink;
    CConnectorOut* b = &OutputOf(*end, 1);
    EXPECT_EQ(b->GetType(), kFloat);

    SetNames(names, "a");
    ASSERT_EQ(end->GetOutputCount(), 2u);
    // The link to the float input still exists here, yet without a name the output falls back to
    // the template type.
    EXPECT_EQ(b->GetType(), kTemplate);
    EXPECT_STREQ(b->GetName(), "*not applicable");

    Unlink(link);
    EXPECT_EQ(end->GetOutputCount(), 1u);
    // The output is set aside and not destroyed, so the pointer b stays valid for the comparison
    // below.
    EXPECT_EQ(end->GetSpareCount(), 1u);

    SetNames(names, "a,b");
    ASSERT_EQ(end->GetOutputCount(), 2u);
    EXPECT_EQ(&OutputOf(*end, 1), b);
    EXPECT_STREQ(b->GetName(), "b");
}

// At zoom 8 a bus end's label covers grid x 2 to 6 of its row, over the body; an empty name has none.
TEST_F(BusComponents, EachNamedOutputHasALabelAndOneBeyondTheNamesShowsNotApplicable) {
    const qm::test::FakeTextMeasurer measurer(0.5f);
    auto* end = static_cast<CInstBusEnd*>(Make(200));
    ScriptedComponent* names = Source(*end, 0, kString);
    SetNames(names, "a,,b");
    // This link is what keeps output 2 in place when the names shrink further down.
    Sink(*end, 2, kFloat);
    auto rowIsLabelled = [&](int row) {
        Gdiplus::Bitmap bitmap(80, 80, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        end->Draw(&graphics, 0, 0, 8);
        Gdiplus::Color colour;
        // Pixel x 28 is grid 3.5, inside the label, and y is the middle of the row: 24 for row 0
        // and 56 for row 2. Without a label the body colour shows there, so another colour counts
        // as a label.
        bitmap.GetPixel(28, 8 * (2 * row + 3), &colour);
        return colour.GetValue() != StdPrimitiveBodyColour;
    };
    EXPECT_TRUE(rowIsLabelled(0));
    EXPECT_FALSE(rowIsLabelled(1));
    EXPECT_TRUE(rowIsLabelled(2));
    // The trailing comma leaves the names "a" and "", so row 1 is a named member with nothing to
    // draw, while row 2 lies beyond the names and survives by its link.
    SetNames(names, "a,");
    ASSERT_EQ(end->GetOutputCount(), 3u);
    EXPECT_TRUE(rowIsLabelled(2));
    EXPECT_FALSE(rowIsLabelled(1));
}

TEST_F(BusComponents, AGroupReachesItsSpareInputsByIndexForEditing) {
    auto* group = static_cast<CInstBusGroup*>(Make(134));
    ScriptedComponent* names = Source(*group, 0, kString);
    SetNames(names, "a,b,c");
    // Input 0 takes the names, which puts a, b and c at inputs 1 to 3.
    CConnectorBase* c = group->GetInputConnector(3);
    CConnectorBase* b = group->GetInputConnector(2);
    SetNames(names, "a");
    ASSERT_EQ(group->GetInputCount(), 2u);
    // Spares from the most recently taken off.
    EXPECT_EQ(group->GetInputConnector(2), b);
    EXPECT_EQ(group->GetInputConnector(3), c);
    EXPECT_EQ(group->GetInputConnector(4), nullptr);
}

TEST_F(BusComponents, NamesBeyondWhatTheCountByteHoldsGetNoConnector) {
    CapturingMessageSink sink;
    auto* group = static_cast<CInstBusGroup*>(Make(134));
    std::string text;
    // The comma after the last name makes a 301st, empty one.
    for (int n = 0; n < 300; ++n) text += "m" + std::to_string(n) + ",";
    SetNames(Source(*group, 0, kString), text.c_str());
    EXPECT_EQ(group->GetMemberConnectorCount(), 255u);
    // One message covers all the names left out, not one message each.
    EXPECT_EQ(sink.DebugOutputs().size(), 1u);
    const auto saved = qm::test::StoreToBytes([&](CArchive& ar) { group->SaveData(ar); });
    EXPECT_EQ(saved.front(), 255);

    auto* loaded = Make(134);
    qm::test::LoadFromBytes(saved, [&](CArchive& ar) { loaded->LoadData(ar, 160); });
    // 255 members plus the names input.
    EXPECT_EQ(loaded->GetInputCount(), 256u);
}

}  // namespace
