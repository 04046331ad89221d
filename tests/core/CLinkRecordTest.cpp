/*
 * Pins down the byte layout of a saved link and how records of several versions load. A record is
 * a count byte, that many points, the source component and output, the target component and input,
 * then the link's position in the source's and the target's lists. Save tests compare the bytes
 * with literals; load tests feed literal bytes to a new link and inspect its ends, points and list
 * order. Component indices and coordinates are little-endian 16-bit values, except that
 * coordinates are single bytes before version 126, and the position bytes are absent in version
 * 61.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/RecordingComponent.h"
#include "support/TestModule.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A type whose symbol has five inputs and three outputs.
constexpr std::int16_t kNodeType = 16;

class LinkRecordFixture : public ::testing::Test {
protected:
    LinkRecordFixture() {
        // The label is quoted in the load errors that BadRecordsThrowTheLoadTexts expects.
        module.SetLabel("Inner");
        for (int i = 0; i < 3; ++i) contents.AddComponent(std::make_unique<RecordingComponent>(kNodeType, &synth, &module));
    }
    // The run mode is global, so the value saved when the fixture was built is put back even if a
    // test fails halfway.
    ~LinkRecordFixture() override { SetRunMode(m_savedRunMode); }

    CInst& Node(int i) { return *contents.GetComponent(i); }
    CConnectorOut* Out(int component, int i) { return dynamic_cast<CConnectorOut*>(Node(component).GetOutputForLink(i)); }
    CConnectorIn* In(int component, int i) { return dynamic_cast<CConnectorIn*>(Node(component).GetInputForLink(i)); }

    // Each call joins the lists of both connectors behind the links already there, and that place
    // is what Save writes as the position.
    CLink& Connect(int from, int output, int to, int input) {
        auto* link = new CLink(&module);
        link->SetSource(Out(from, output));
        link->SetTarget(In(to, input));
        contents.AddLink(link);
        return *link;
    }

    // Reads one record into a new link that the contents then own (so it is freed with them).
    CLink& Read(const Bytes& bytes, std::int16_t version, std::size_t* left = nullptr) {
        auto* link = new CLink(&module);
        // The link is handed over before loading because Load may throw; the contents then still
        // free it.
        contents.AddLink(link);
        // The result is the number of bytes left unread. Callers preset their variable to 1, so a
        // 0 shows that the record was consumed exactly.
        const std::size_t unread = LoadFromBytes(bytes, [&](CArchive& ar) { link->Load(ar, version); });
        if (left) *left = unread;
        return *link;
    }

    // A missing list and an empty one both give an empty vector; tests that care about the
    // difference ask GetPoints directly.
    std::vector<std::pair<int, int>> Points(const CLink& link) {
        std::vector<std::pair<int, int>> points;
        if (const CLinkPoints* list = link.GetPoints()) {
            for (int i = 0; i < list->GetCount(); ++i) points.emplace_back(list->GetX(i), list->GetY(i));
        }
        return points;
    }

    CSynth synth;
    TestModule module{&synth};
    CModuleContents& contents = module.GetContents();

private:
    std::int32_t m_savedRunMode = RunMode;
};

// The tail shared by the records below: component 0 output 0 to component 1 input 2, positions 0/0.
const Bytes kEnds = {0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00};

Bytes WithEnds(Bytes head) {
    head.insert(head.end(), kEnds.begin(), kEnds.end());
    return head;
}

TEST_F(LinkRecordFixture, SavesIndicesConnectorsAndPositions) {
    CLink& link = Connect(0, 0, 1, 2);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { link.Save(ar); }), WithEnds({0x00}));

    // A second link into the same input stands at position 1 there; component 2 output 1.
    CLink& second = Connect(2, 1, 1, 2);
    // 02 00 01 is component 2 output 1, and 01 00 02 is component 1 input 2. The last two bytes
    // are position 0 at the source and 1 at the target.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { second.Save(ar); }),
              (Bytes{0x00, 0x02, 0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x01}));
}

// A position past the byte is stored as 255, so those links read back after the others, in
// their saved order, rather than wrapping ahead of the first ones.
TEST_F(LinkRecordFixture, PositionsPastTheByteAreStoredAs255) {
    std::vector<CLink*> links;
    // All the links share both connectors, so link n stands at position n at either end and both
    // position bytes must agree.
    for (int i = 0; i < 300; ++i) links.push_back(&Connect(0, 0, 1, 0));
    for (int position : {0, 254, 255, 256, 299}) {
        const Bytes bytes = StoreToBytes([&](CArchive& ar) { links[static_cast<std::size_t>(position)]->Save(ar); });
        EXPECT_EQ(bytes.back(), std::min(position, 255)) << position;
        EXPECT_EQ(bytes[bytes.size() - 2], std::min(position, 255)) << position;
    }
}

TEST_F(LinkRecordFixture, SavesBendPointsAndTheStraightMarker) {
    struct Case {
        const char* name;
        int points;  // -1: no bend-point list at all
        bool straight;
        Bytes head;
    };
    // 0A 00 14 00 is the point (10, 20). The straight marker is the extra pair (-999, -999), since
    // 0xFC19 is -999 as int16, and the count includes it: two points and a marker give 3. With no
    // list at all no marker is written, so that record does not show that the link is straight.
    const Case cases[] = {
        {"straight with two points", 2, true,
         {0x03, 0x0A, 0x00, 0x14, 0x00, 0x0B, 0x00, 0x15, 0x00, 0x19, 0xFC, 0x19, 0xFC}},
        {"curved with two points", 2, false, {0x02, 0x0A, 0x00, 0x14, 0x00, 0x0B, 0x00, 0x15, 0x00}},
        {"straight without a list", -1, true, {0x00}},
        {"straight with an empty list", 0, true, {0x01, 0x19, 0xFC, 0x19, 0xFC}},
    };
    for (const Case& c : cases) {
        CLink& link = Connect(0, 0, 1, 2);
        if (c.points >= 0) {
            CLinkPoints& points = link.MakePoints();
            for (int i = 0; i < c.points; ++i) points.Add(static_cast<std::int16_t>(10 + i), static_cast<std::int16_t>(20 + i));
        }
        link.SetStraight(c.straight);
        EXPECT_EQ(StoreToBytes([&](CArchive& ar) { link.Save(ar); }), WithEnds(c.head)) << c.name;
        // Removing the link lets the next case stand at position 0 again, as kEnds requires.
        link.Destroy();
    }
}

// The count is one byte: a long wire keeps its first points and never writes a wrapped count that
// would misread every later record.
TEST_F(LinkRecordFixture, LongWiresStoreAtMostTheCountByteAndReadBack) {
    struct Case {
        int points;
        bool straight;
        int storedPoints;
    };
    // At most 254 pairs are stored and the marker takes one of them, so a straight wire keeps 253
    // points and a curved one 254.
    const Case cases[] = {{253, true, 253}, {254, false, 254}, {254, true, 253}, {300, false, 254}, {16383, true, 253}};
    for (const Case& c : cases) {
        CLink& link = Connect(0, 0, 1, 2);
        CLinkPoints& points = link.MakePoints();
        // x stays within 0 to 999 and y within 0 to 16, because loading drops points beyond 1020
        // and would change the count read back.
        for (int i = 0; i < c.points; ++i) points.Add(static_cast<std::int16_t>(i % 1000), static_cast<std::int16_t>(i / 1000));
        link.SetStraight(c.straight);
        const Bytes bytes = StoreToBytes([&](CArchive& ar) { link.Save(ar); });
        // For 253 points and a marker this is 1 + 4 * 254 + 8 = 1025 bytes.
        ASSERT_EQ(bytes.size(), 1 + 4 * static_cast<std::size_t>(c.storedPoints + (c.straight ? 1 : 0)) + kEnds.size());
        EXPECT_EQ(bytes[0], c.storedPoints + (c.straight ? 1 : 0)) << c.points;
        link.Destroy();

        std::size_t left = 1;
        CLink& read = Read(bytes, 160, &left);
        EXPECT_EQ(left, 0u) << c.points;
        EXPECT_EQ(read.IsStraight(), c.straight);
        ASSERT_NE(read.GetPoints(), nullptr);
        EXPECT_EQ(read.GetPoints()->GetCount(), c.storedPoints);
        // Index 253 must hold x 253 when 254 points were stored, which shows that the start of the
        // wire is kept rather than its end.
        EXPECT_EQ(read.GetPoints()->GetX(c.storedPoints - 1), (c.storedPoints - 1) % 1000);
        EXPECT_EQ(read.GetTarget(), In(1, 2));
    }
}

TEST_F(LinkRecordFixture, ReadsWidePointsKeepingOnlyThoseOnTheSchematic) {
    struct Case {
        const char* name;
        std::int16_t x, y;
        std::vector<std::pair<int, int>> kept;
        bool straight;
    };
    // Both edges, 0 and 1020, are inclusive. A point counts as the marker only when both
    // coordinates are -999; with just one it is an ordinary point off the schematic.
    const Case cases[] = {
        {"corner", 0, 0, {{0, 0}}, false},
        {"far corner", 1020, 1020, {{1020, 1020}}, false},
        {"x past the edge", 1021, 5, {}, false},
        {"negative y", 5, -1, {}, false},
        {"half a marker", -999, 5, {}, false},
        {"the straight marker", -999, -999, {}, true},
    };
    for (const Case& c : cases) {
        const Bytes bytes = WithEnds(ArchiveBytes().U8(1).U16(static_cast<std::uint16_t>(c.x)).U16(static_cast<std::uint16_t>(c.y)).Get());
        std::size_t left = 1;
        CLink& link = Read(bytes, 126, &left);
        // A dropped point must still be read in full, or the ends after it would be taken from the
        // wrong bytes.
        EXPECT_EQ(left, 0u) << c.name;
        EXPECT_EQ(Points(link), c.kept) << c.name;
        EXPECT_EQ(link.IsStraight(), c.straight) << c.name;
        EXPECT_EQ(link.GetSource(), Out(0, 0)) << c.name;
        EXPECT_EQ(link.GetTarget(), In(1, 2)) << c.name;
    }
}

TEST_F(LinkRecordFixture, OldRecordsHaveBytePointsAndNoMarker) {
    // Below 126 the pair 0x19 0xFC is the point (25, 252), not half a marker.
    std::size_t left = 1;
    // Two points take four bytes here; from version 126 the same four bytes would be a single
    // pair.
    CLink& link = Read(WithEnds({0x02, 0x19, 0xFC, 0x19, 0xFC}), 125, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(Points(link), (std::vector<std::pair<int, int>>{{25, 252}, {25, 252}}));
    EXPECT_FALSE(link.IsStraight());
}

TEST_F(LinkRecordFixture, PositionBytesOrderTheConnectorListsFromVersion62) {
    // Two links into input 2 of component 1, stored the other way round.
    const Bytes first = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01};
    const Bytes second = {0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00};
    CLink& a = Read(first, 160);
    CLink& b = Read(second, 160);
    // The record read second carries target position 0 and the first carries 1, so the list order
    // is the reverse of the reading order.
    EXPECT_EQ(In(1, 2)->GetLinks(), (std::vector<CLink*>{&b, &a}));
    EXPECT_EQ(a.GetTargetPosition(), 1);
    EXPECT_EQ(b.GetTargetPosition(), 0);

    // Version 61 has no position bytes: the links take their places in reading order.
    const Bytes old = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03};
    std::size_t left = 1;
    CLink& c = Read(old, 61, &left);
    CLink& d = Read(old, 61, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(In(2, 3)->GetLinks(), (std::vector<CLink*>{&c, &d}));
    EXPECT_EQ(c.GetTargetPosition(), 0);
    EXPECT_EQ(d.GetTargetPosition(), 1);
}

TEST_F(LinkRecordFixture, PluginRunModesReadPointsWithoutKeepingThem) {
    // The nodes were built in the earlier mode; only the loading below runs in mode 1.
    SetRunMode(1);
    std::size_t left = 1;
    CLink& link = Read(WithEnds(ArchiveBytes().U8(2).U16(5).U16(6).U16(0xFC19).U16(0xFC19).Get()), 160, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(link.GetPoints(), nullptr);
    // The marker still takes effect although the points around it are discarded.
    EXPECT_TRUE(link.IsStraight());
    EXPECT_EQ(link.GetTarget(), In(1, 2));
}

TEST_F(LinkRecordFixture, ConnectorIndexOutOfRangeLeavesThatEndOpen) {
    // Input 5 of a five-input component.
    CLink& link = Read({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00}, 160);
    EXPECT_EQ(link.GetTarget(), nullptr);
    // The end that was found does not list the link either, so a half-open link is not reachable
    // from its connector.
    EXPECT_TRUE(Out(0, 0)->GetLinks().empty());

    // Output 3 is the first one past the three outputs, numbered 0 to 2.
    CLink& noOutput = Read({0x00, 0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00}, 160);
    EXPECT_EQ(noOutput.GetSource(), nullptr);
    EXPECT_TRUE(In(1, 0)->GetLinks().empty());
}

TEST_F(LinkRecordFixture, BadRecordsThrowTheLoadTexts) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* text;
    };
    // The module holds components 0 to 2, so 3 is the first index past the list; FF FF reads as
    // -1.
    const Case cases[] = {
        {"source index past the list", {0x00, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
         "Schematic Load: a link names a component that is not in module \"Inner\"."},
        {"negative target index", {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00},
         "Schematic Load: a link names a component that is not in module \"Inner\"."},
    };
    for (const Case& c : cases) {
        try {
            Read(c.bytes, 160);
            ADD_FAILURE() << c.name;
        } catch (const CString& text) {
            EXPECT_STREQ(text, c.text) << c.name;
        }
    }
    // The count promises one point but the bytes end after its x, so the archive itself throws,
    // not the link.
    EXPECT_THROW(Read({0x01, 0x05, 0x00}, 160), CArchiveException);
}

TEST(LinkRecordTest, LinkWithoutModuleThrowsBeforeReading) {
    // The sink must exist before the link, because constructing a link without a module already
    // reports a message box.
    CapturingMessageSink sink;
    CLink link(nullptr);
    try {
        LoadFromBytes(kEnds, [&](CArchive& ar) { link.Load(ar, 160); });
        ADD_FAILURE();
    } catch (const CString& text) {
        EXPECT_STREQ(text, "Schematic Load: a link was read without a module.");
    }
    // The single box is the constructor's; the failed load reports through its exception alone.
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_STREQ(sink.MessageBoxes()[0].text, "CLink::CLink>pParentInstCustom==NULL");
}

}  // namespace
