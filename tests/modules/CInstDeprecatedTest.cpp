/*
 * Builds module bodies byte by byte, with retired component types in them, loads them and checks
 * what takes the place of each type, what is kept of its old record and what a save writes. A body
 * is a component count, the component records, a 16-bit link count and the links, and components
 * are addressed by their order in it. Most tests put an ordinary node beside the retired record,
 * so a record read too short or too long shows up as wrong node data. The fixture owns the synth
 * and the body, and its load helper runs the loading steps in their required order.
 */
#include "modules/CInstDeprecated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/MakeComponent.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "modules/BuiltInModules.h"
#include "modules/CInstModuleGui.h"
#include "platform/ResourceTable.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/RecordingComponent.h"
#include "support/ScopedComponentFactory.h"
#include "support/ScopedPreference.h"
#include "support/SynthDoubles.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::ScopedComponentFactory;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A test type with five inputs and three outputs; record: id, x, y, label, int32.
constexpr std::int16_t kNodeType = 16;
// Comes last in the node's record, so it reads back intact only if the bytes before it, the
// retired record's included, were consumed exactly.
constexpr std::int32_t kNodeData = 0x5A5A1234;

// The width depends on the file version: 12, 34 takes two bytes at version 114 and four at version
// 160. Single bytes cut larger values, so tests of old versions need positions below 256.
ArchiveBytes& Position(ArchiveBytes& bytes, std::int16_t version, int x, int y) {
    if (version < 121) return bytes.U8(static_cast<std::uint8_t>(x)).U8(static_cast<std::uint8_t>(y));
    return bytes.U16(static_cast<std::uint16_t>(x)).U16(static_cast<std::uint16_t>(y));
}

// The zero byte is an empty label. At version 160 the record takes 2 + 4 + 1 + 4 = 11 bytes, a
// size the truncation test depends on.
ArchiveBytes& Node(ArchiveBytes& bytes, std::int16_t version = 160) {
    bytes.U16(static_cast<std::uint16_t>(kNodeType));
    return Position(bytes, version, 1, 1).U8(0).I32(kNodeData);
}

// The common part of a retired record; its old record follows.
ArchiveBytes& Retired(ArchiveBytes& bytes, int typeId, std::int16_t version = 160, int x = 12, int y = 34,
                      const std::string& label = "") {
    bytes.U16(static_cast<std::uint16_t>(typeId));
    return Position(bytes, version, x, y).ShortString(label);
}

// The sending end comes first, then the receiving end. Components and ports count from zero, and a
// port is one byte, so 255 is the highest port a link can name.
ArchiveBytes& Link(ArchiveBytes& bytes, int from, int output, int to, int input) {
    return bytes.U8(0).U16(static_cast<std::uint16_t>(from)).U8(static_cast<std::uint8_t>(output))
        .U16(static_cast<std::uint16_t>(to)).U8(static_cast<std::uint8_t>(input)).U8(0).U8(0);
}

// Yields consecutive values, not one repeated value: Repeat(4, 90) is 90, 91, 92, 93. Differing
// neighbours make a shifted or reordered record fail the comparison. Values wrap after 255.
Bytes Repeat(std::size_t count, std::uint8_t first) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// Returns the builder, so raw data can be put inside a chain that goes on with further fields or
// Get().
ArchiveBytes& Append(ArchiveBytes& bytes, const Bytes& raw) { return bytes.Raw(raw.data(), raw.size()); }

// The record an inner component of the type writes when it is new.
Bytes FreshRecordOf(std::int16_t typeId) {
    // Uses a synth of its own, so the fixture's body and session are not involved. SaveData writes
    // no id, position or label, so the result can directly follow the common part that Retired
    // writes.
    CSynth synth;
    std::unique_ptr<CInst> inner = CreateComponent(typeId, &synth, nullptr, 0, 0);
    return StoreToBytes([&](CArchive& ar) { inner->SaveData(ar); });
}

// Members are built in the order declared and destroyed in reverse. The body holds a pointer to
// the synth and must go first, and the node factory has to be in place before a body is loaded.
class RetiredTypesFixture : public ::testing::Test {
protected:
    // Read as a schematic load reads a body: loading, then the components' OnLoaded.
    void LoadBody(const Bytes& bytes, std::int16_t version = 160) {
        // The loading flag stays set until the OnLoaded calls are done, as some replacements
        // finish their work there. The list is then cleared, so a second load in the same test
        // does not call components of the first, which may be deleted by then.
        synth.Session().SetLoading(true);
        const std::size_t left = LoadFromBytes(bytes, [&](CArchive& ar) {
            LoadModuleContents(body.GetContents(), ar, version);
        });
        // Bytes left over mean that a record was read too short, even where the components
        // themselves look right.
        EXPECT_EQ(left, 0u);
        synth.Listeners().RunOnLoaded();
        synth.Listeners().ClearLoadedComponents();
        synth.Session().SetLoading(false);
    }
    Bytes SaveBody() {
        return StoreToBytes([&](CArchive& ar) { SaveModuleContents(body.GetContents(), ar); });
    }
    // Empties the body first, so index 0 is again the first component of the new load. Pointers
    // taken with At before this call must not be used after it.
    void ReloadBody(const Bytes& bytes) {
        body.GetContents().DeleteAll();
        LoadBody(bytes);
    }
    CInst* At(int index) { return body.GetContents().GetComponent(index); }
    // Gives null for a component of another class, which the full replacement test uses to show
    // that a reloaded module is no longer a retired one.
    CInstDeprecated* RetiredAt(int index) { return dynamic_cast<CInstDeprecated*>(At(index)); }
    // The -1 differs from kNodeData, so a component of the wrong class fails the same comparison
    // as misread data.
    std::int32_t NodeDataAt(int index) {
        auto* node = dynamic_cast<RecordingComponent*>(At(index));
        return node ? node->classData : -1;
    }
    // Takes only texts that start with the phrase, in the order they were sent, so messages about
    // dropped links are not counted.
    std::vector<CString> RetiredLines() const {
        std::vector<CString> lines;
        for (const CString& text : sink.DebugOutputs())
            if (text.Find("Retired component type") == 0) lines.push_back(text);
        return lines;
    }

    CapturingMessageSink sink;
    ScopedComponentFactory node{kNodeType, &MakeComponent<RecordingComponent>};
    CSynth synth;
    CInstCustom body{1, &synth, nullptr, 0, 0};
};

// An empty label in the record leaves the replacement's own label in place, while a non-empty one
// overrides it. The empty label must still be remembered as such, since the save has to match the
// input.
TEST_F(RetiredTypesFixture, DummyTakesThePositionAndKeepsItsLabelUnlessTheRecordHasOne) {
    ArchiveBytes bytes;
    bytes.U8(4);
    Retired(bytes, 31);
    Retired(bytes, 31, 160, 5, 6, "mine");
    Retired(bytes, 201);
    Node(bytes);
    bytes.U16(0);
    LoadBody(bytes.Get());
    ASSERT_EQ(body.GetContents().GetComponentCount(), 4);
    for (int i : {0, 1, 2}) {
        ASSERT_NE(RetiredAt(i), nullptr) << i;
        EXPECT_TRUE(RetiredAt(i)->IsModule());
        EXPECT_EQ(RetiredAt(i)->GetTypeId(), 1);
        EXPECT_TRUE(RetiredAt(i)->IsStandIn());
    }
    EXPECT_EQ(RetiredAt(0)->GetRetiredTypeId(), 31);
    EXPECT_STREQ(RetiredAt(0)->GetLabel(), "Dummy");
    EXPECT_EQ(RetiredAt(0)->GetX(), 12);
    EXPECT_EQ(RetiredAt(0)->GetY(), 34);
    EXPECT_STREQ(RetiredAt(1)->GetLabel(), "mine");
    EXPECT_EQ(RetiredAt(1)->GetX(), 5);
    EXPECT_STREQ(RetiredAt(2)->GetLabel(), "Dummy");
    EXPECT_EQ(NodeDataAt(3), kNodeData);
    // The stand-ins write back what was read, the empty labels included.
    EXPECT_EQ(SaveBody(), bytes.Get());
}

// Each old record is skipped (and kept), and the component after it is read correctly.
TEST_F(RetiredTypesFixture, OldRecordsAreSkippedByTheirTypesRule) {
    ArchiveBytes counted120;
    // Two blocks, each a count followed by that many 32-bit values: 4 + 3 * 4 + 4 + 2 * 4 = 28
    // bytes.
    counted120.U32(3).I32(-1).I32(2).I32(3).U32(2).I32(4).I32(5);
    ArchiveBytes counted156;
    // A count of 30 blocks of eight bytes, hence the 240 bytes that follow.
    counted156.U32(30);
    Append(counted156, Repeat(240, 1));
    const Bytes noCount120 = ArchiveBytes().U32(0).U32(0).Get();
    struct Case {
        int typeId;
        std::int16_t version;
        // Left empty when the kept bytes equal the record. Type 526 differs at version 114: its
        // byte is in the file from version 115 on, so nothing is read and a single zero is kept
        // for the next save.
        Bytes record;
        // What is kept (and saved again) when it differs from the record.
        Bytes kept;
    } cases[] = {
        {26, 160, Repeat(8, 10), {}},     {48, 160, Repeat(8, 20), {}},
        {51, 160, Repeat(8, 30), {}},     {50, 160, Repeat(24, 40), {}},
        {71, 160, Repeat(12, 70), {}},    {538, 160, Repeat(4, 90), {}},
        {120, 160, counted120.Get(), {}}, {120, 160, noCount120, {}},
        {156, 160, counted156.Get(), {}}, {526, 160, {0x7F}, {}},
        {526, 115, {0x7F}, {}},           {526, 114, {}, {0}},
        {121, 160, {}, {}},               {7, 100, {}, {}},
    };
    for (const Case& c : cases) {
        body.GetContents().DeleteAll();
        ArchiveBytes bytes;
        bytes.U8(2);
        Append(Retired(bytes, c.typeId, c.version), c.record);
        Node(bytes, c.version);
        bytes.U16(0);
        LoadBody(bytes.Get(), c.version);
        ASSERT_EQ(body.GetContents().GetComponentCount(), 2) << c.typeId;
        ASSERT_NE(RetiredAt(0), nullptr) << c.typeId;
        EXPECT_EQ(RetiredAt(0)->GetKeptRecord(), c.kept.empty() ? c.record : c.kept) << c.typeId << " v" << c.version;
        EXPECT_EQ(NodeDataAt(1), kNodeData) << c.typeId << " v" << c.version;
        // Saving writes the version 160 layout with 16-bit positions, so bytes built for an older
        // version cannot match.
        if (c.version == 160) {
            EXPECT_EQ(SaveBody(), bytes.Get()) << c.typeId;
        }
    }
}

// Every id of the retired row loads, with the record its rule reads, and the next record follows.
TEST_F(RetiredTypesFixture, EveryRetiredIdLoadsWithItsRecord) {
    std::vector<int> retired;
    // The ids come from the type registry and the rules from the table of retired types. Comparing
    // both sizes and then looking up each registered id shows that the two lists agree.
    for (const ComponentTypeClass& line : ComponentTypeClasses())
        if (std::string_view(line.className) == "CInstDeprecated") retired = ExpandTypeIdList(line.ids);
    ASSERT_EQ(retired.size(), 91u);
    ASSERT_EQ(RetiredTypes().size(), 91u);
    for (int id : retired) {
        const RetiredType row = FindRetiredType(static_cast<std::int16_t>(id));
        ASSERT_EQ(row.typeId, id);
        Bytes record;
        // Builds the shortest record that each rule accepts. For the counted rules that is a zero
        // count per block list, so eight bytes for TwoIntBlocks and four for EightByteBlocks.
        switch (row.record) {
        case OldRecord::Nothing:
            break;
        case OldRecord::Bytes:
            record = Repeat(row.bytes, 1);
            break;
        case OldRecord::ByteFrom115:
            record = {1};
            break;
        case OldRecord::TwoIntBlocks:
            record = ArchiveBytes().U32(0).U32(0).Get();
            break;
        case OldRecord::EightByteBlocks:
            record = ArchiveBytes().U32(0).Get();
            break;
        case OldRecord::Inner:
            // The old data goes on to a component inside the replacement, so the bytes must be
            // what that component itself writes.
            record = FreshRecordOf(row.innerType);
            break;
        }
        body.GetContents().DeleteAll();
        ArchiveBytes bytes;
        bytes.U8(2);
        Append(Retired(bytes, id), record);
        Node(bytes);
        bytes.U16(0);
        LoadBody(bytes.Get());
        ASSERT_NE(RetiredAt(0), nullptr) << id;
        EXPECT_EQ(RetiredAt(0)->GetRetiredTypeId(), id);
        EXPECT_EQ(NodeDataAt(1), kNodeData) << id;
        const auto modules = BuiltInModules();
        const auto module = std::find_if(modules.begin(), modules.end(),
                                          [&](const BuiltInModule& m) { return m.id == row.resource; });
        ASSERT_NE(module, modules.end()) << id;
        // The record's label is empty, so the label seen must be the one of the built-in module
        // that the row names.
        EXPECT_STREQ(RetiredAt(0)->GetLabel(), module->label) << id;
    }
}

// --- Full replacements

TEST_F(RetiredTypesFixture, FullReplacementsHoldTheOldRecordAndSaveAsPlainModules) {
    // Two counted lists of floats, one with 2 entries and one with 1: 4 + 8 + 4 + 4 = 20 bytes.
    // The other record has a single list of 3.
    const Bytes fft = ArchiveBytes().I32(2).F32(1.5f).F32(-2).I32(1).F32(4).Get();
    const Bytes values = ArchiveBytes().I32(3).F32(0.25f).F32(8).F32(-1).Get();
    struct Case {
        int typeId;
        std::int16_t inner;
        // A reference to one of the two records above, which outlive the table.
        const Bytes& record;
        int inputs;
        int outputs;
    } cases[] = {
        {479, 1195, fft, 3, 2}, {480, 1196, fft, 3, 2}, {503, 1197, fft, 3, 2},
        {504, 1198, fft, 3, 2}, {87, 350, values, 7, 3}, {182, 350, values, 7, 3},
    };
    for (const Case& c : cases) {
        body.GetContents().DeleteAll();
        ArchiveBytes bytes;
        bytes.U8(2);
        Append(Retired(bytes, c.typeId), c.record);
        Node(bytes);
        bytes.U16(0);
        LoadBody(bytes.Get());
        CInstDeprecated* retired = RetiredAt(0);
        ASSERT_NE(retired, nullptr) << c.typeId;
        EXPECT_FALSE(retired->IsStandIn());
        EXPECT_TRUE(retired->IsEnterableModule());
        // The component behind ports in its own connector order.
        CInst* inner = FindComponentByType(*retired, c.inner);
        ASSERT_NE(inner, nullptr) << c.typeId;
        // Equal bytes show that the old record went into the inner component unchanged.
        EXPECT_EQ(StoreToBytes([&](CArchive& ar) { inner->SaveData(ar); }), c.record) << c.typeId;
        ASSERT_EQ(static_cast<int>(retired->GetInputCount()), c.inputs) << c.typeId;
        ASSERT_EQ(static_cast<int>(retired->GetOutputCount()), c.outputs) << c.typeId;
        // Equal counts are not enough: a link in an old file names its port by index, so each
        // input must have the type the inner component has at that index.
        for (int i = 0; i < c.inputs; ++i)
            EXPECT_EQ(retired->GetInputForLink(static_cast<std::int16_t>(i))->GetType(),
                      inner->GetInputForLink(static_cast<std::int16_t>(i))->GetType())
                << c.typeId << " input " << i;
        EXPECT_EQ(NodeDataAt(1), kNodeData);
        EXPECT_TRUE(RetiredLines().empty());

        // Saved as a module of type 1; read again it is a plain module holding the same data.
        const CString label = retired->GetLabel();
        const Bytes saved = SaveBody();
        ASSERT_GE(saved.size(), 3u);
        // Byte 0 is the component count, and bytes 1 and 2 are the first component's type id, low
        // byte first.
        EXPECT_EQ(saved[1] | (saved[2] << 8), 1) << c.typeId;
        ReloadBody(saved);
        ASSERT_NE(At(0), nullptr);
        EXPECT_EQ(RetiredAt(0), nullptr);
        auto* plain = dynamic_cast<CInstCustom*>(At(0));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->GetLabel(), label);
        CInst* again = FindComponentByType(*plain, c.inner);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(StoreToBytes([&](CArchive& ar) { again->SaveData(ar); }), c.record) << c.typeId;
        // A second round trip must change nothing, so repeated loading and saving does not alter
        // the module.
        EXPECT_EQ(SaveBody(), saved) << c.typeId;
    }
}

// --- After the load

// Answers an area pull on every output.
class AreaNode : public RecordingComponent {
public:
    using RecordingComponent::RecordingComponent;
    const Gdiplus::RectF* R2L_GetArea(TriggerId, WORD) override { return &area; }
    // Static, so a test can rely on the values without reaching the instance that the factory
    // made.
    static inline Gdiplus::RectF area{1, 1, 10, 6};
};

TEST_F(RetiredTypesFixture, RetiredPanelTakesTheAreaOnItsSecondInput) {
    // Replaces the fixture's factory for the node type within this test, so it must exist before
    // the body is loaded.
    ScopedComponentFactory areaNode{kNodeType, &MakeComponent<AreaNode>};
    const Bytes panelRecord = FreshRecordOf(1191);
    ArchiveBytes bytes;
    bytes.U8(2);
    Node(bytes);
    Append(Retired(bytes, 146), panelRecord);
    bytes.U16(1);
    // Ports count from zero, so this joins the node's second output to the panel's second input.
    Link(bytes, 0, 1, 1, 1);
    LoadBody(bytes.Get());
    ASSERT_NE(RetiredAt(1), nullptr);
    auto* panel = dynamic_cast<CInstModuleGui*>(FindComponentByType(*RetiredAt(1), 1191));
    ASSERT_NE(panel, nullptr);
    // The panel comes out 4 wider and 2 higher than the 10 by 6 area, while its view rectangle has
    // exactly the area's size.
    EXPECT_EQ(panel->m_width, 14.0f);
    EXPECT_EQ(panel->m_height, 8.0f);
    EXPECT_EQ(panel->GetViewRect().Width, 10.0f);
    EXPECT_EQ(panel->GetViewRect().Height, 6.0f);
    // Its record is the panel's again, with what the load set.
    const Bytes saved = SaveBody();
    ReloadBody(saved);
    // Compared with the first save and not with the input bytes, because the load has changed the
    // panel's size.
    EXPECT_EQ(SaveBody(), saved);
}

// Stands in for the spectrum component: reads its empty record and counts the triggers per input.
class TriggerCounter : public RecordingComponent {
public:
    using RecordingComponent::RecordingComponent;
    // Both values have to be taken from the archive, although they are not used, or whatever
    // follows this record would be read eight bytes too early.
    void LoadData(CArchive& ar, std::int16_t) override {
        std::int32_t first = 0, second = 0;
        ar >> first >> second;
    }
    // Stores the input index of each trigger, so the list shows order and number together.
    void L2R_TriggerId(TriggerId, WORD index) override { triggers.push_back(index); }
    std::vector<WORD> triggers;
};

TEST_F(RetiredTypesFixture, RetiredGraphTriggersItsSpectrumOnceLoaded) {
    ScopedComponentFactory spectrum{1195, &MakeComponent<TriggerCounter>};
    ArchiveBytes bytes;
    bytes.U8(1);
    Retired(bytes, 178);
    bytes.U16(0);
    // Repeats the steps of LoadBody by hand, because the spectrum has to be inspected between
    // reading the body and the OnLoaded calls.
    synth.Session().SetLoading(true);
    LoadFromBytes(bytes.Get(), [&](CArchive& ar) { LoadModuleContents(body.GetContents(), ar, 160); });
    ASSERT_NE(RetiredAt(0), nullptr);
    auto* fft = dynamic_cast<TriggerCounter*>(FindComponentByType(*RetiredAt(0), 1195));
    ASSERT_NE(fft, nullptr);
    EXPECT_TRUE(fft->triggers.empty());
    synth.Listeners().RunOnLoaded();
    synth.Listeners().ClearLoadedComponents();
    synth.Session().SetLoading(false);
    // Exactly one trigger, on input 2. The earlier check for an empty list shows that it came from
    // the OnLoaded step and not from reading.
    EXPECT_EQ(fft->triggers, std::vector<WORD>{2});
}

// --- Stand-ins and their links

TEST_F(RetiredTypesFixture, StandInGrowsPortsForItsLinksAndSavesThemByteIdentically) {
    ArchiveBytes bytes;
    bytes.U8(2);
    Node(bytes);
    Append(Retired(bytes, 50, 160, 20, 4, "env"), Repeat(24, 100));
    bytes.U16(4);
    Link(bytes, 0, 0, 1, 0);
    Link(bytes, 0, 1, 1, 1);
    Link(bytes, 0, 2, 1, 2);
    Link(bytes, 1, 1, 0, 1);
    LoadBody(bytes.Get());
    EXPECT_EQ(body.GetContents().GetLinkCount(), 4);
    CInstDeprecated* standIn = RetiredAt(1);
    ASSERT_NE(standIn, nullptr);
    EXPECT_FALSE(standIn->IsEnterableModule());
    // Ports are grown up to the highest index a link names. Inputs 0 to 2 give three, and the
    // single link from output 1 gives two, with output 0 left unlinked.
    ASSERT_EQ(standIn->GetInputCount(), 3u);
    ASSERT_EQ(standIn->GetOutputCount(), 2u);
    CInst* node = At(0);
    for (std::int16_t i = 0; i < 3; ++i)
        EXPECT_EQ(standIn->GetInputForLink(i)->GetType(), node->GetOutputForLink(i)->GetType()) << i;
    // A grown port takes its type from the port at the other end of the link, here the node's
    // second input.
    EXPECT_EQ(standIn->GetOutputForLink(1)->GetType(), node->GetInputForLink(1)->GetType());
    EXPECT_STREQ(standIn->GetLabel(), "env");

    const Bytes saved = SaveBody();
    EXPECT_EQ(saved, bytes.Get());
    ReloadBody(saved);
    EXPECT_EQ(body.GetContents().GetLinkCount(), 4);
    EXPECT_EQ(SaveBody(), saved);
}

TEST_F(RetiredTypesFixture, StandInGrowsAtMost255PortsASideAndDropsLinksBeyond) {
    ArchiveBytes bytes;
    bytes.U8(2);
    Node(bytes);
    Retired(bytes, 31);
    bytes.U16(3);
    // Index 254 is the last one allowed and makes 255 inputs at once. The next two links name
    // index 255, one on each side, and are dropped without growing a port.
    Link(bytes, 0, 1, 1, 254);
    Link(bytes, 0, 1, 1, 255);
    Link(bytes, 1, 255, 0, 1);
    LoadBody(bytes.Get());
    CInstDeprecated* standIn = RetiredAt(1);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->GetInputCount(), 255u);
    EXPECT_EQ(standIn->GetOutputCount(), 0u);
    EXPECT_EQ(body.GetContents().GetLinkCount(), 1);
    // Asking directly for a port beyond the limit gives null and leaves the count as it was, so
    // callers must check the result.
    EXPECT_EQ(standIn->GetInputForLink(10000), nullptr);
    EXPECT_EQ(standIn->GetInputCount(), 255u);
    int dropped = 0;
    for (const CString& text : sink.DebugOutputs())
        if (text.Find("is dropped") != -1) ++dropped;
    // Three requests went beyond the limit: the two links and the direct call for input 10000.
    EXPECT_EQ(dropped, 3);
}

TEST_F(RetiredTypesFixture, OneLinePerRetiredIdPerLoad) {
    ArchiveBytes bytes;
    bytes.U8(5);
    Retired(bytes, 31);
    Append(Retired(bytes, 50), Repeat(24, 0));
    Retired(bytes, 31);
    // Type 479 has a full replacement, so it must not add a line. Its record here is two empty
    // lists.
    Append(Retired(bytes, 479), ArchiveBytes().I32(0).I32(0).Get());
    Append(Retired(bytes, 50), Repeat(24, 0));
    bytes.U16(0);
    LoadBody(bytes.Get());
    const std::vector<CString> lines = RetiredLines();
    // Types 31 and 50 occur twice each but are reported once, in the order they first appear.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_STREQ(lines[0], "Retired component type 31 loaded without its replacement\n");
    EXPECT_STREQ(lines[1], "Retired component type 50 loaded without its replacement\n");
    // Without this the lines of the first load would be counted again. Two new lines after the
    // reload show that the ids already reported are forgotten between loads.
    sink.Clear();
    // The argument is evaluated before the call, so the body is saved before ReloadBody empties
    // it.
    ReloadBody(SaveBody());
    EXPECT_EQ(RetiredLines().size(), 2u);
}

// Copies made in the editor take the stand-in's record and its links with them.
TEST_F(RetiredTypesFixture, CopiedStandInKeepsItsRecordAndGrowsPortsForTheCopiedLinks) {
    ArchiveBytes bytes;
    bytes.U8(2);
    Node(bytes);
    Append(Retired(bytes, 71), Repeat(12, 5));
    bytes.U16(2);
    Link(bytes, 0, 1, 1, 3);
    Link(bytes, 1, 2, 0, 2);
    LoadBody(bytes.Get());
    CInstCustom target(1, &synth, nullptr, 0, 0);
    const std::vector<CInst*> copies = body.CloneComponentsInto({At(0), At(1)}, target);
    ASSERT_EQ(copies.size(), 2u);
    auto* copy = dynamic_cast<CInstDeprecated*>(copies[1]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKeptRecord(), Repeat(12, 5));
    // The copied links name input 3 and output 2, so the copy needs four inputs and three outputs
    // of its own.
    EXPECT_EQ(copy->GetInputCount(), 4u);
    EXPECT_EQ(copy->GetOutputCount(), 3u);
    EXPECT_EQ(target.GetContents().GetLinkCount(), 2);
    const Bytes copied = StoreToBytes([&](CArchive& ar) { SaveModuleContents(target.GetContents(), ar); });
    // Equal bytes cover ids, positions, labels, kept records and links at once.
    EXPECT_EQ(copied, SaveBody());
}

// Positions as single bytes, as a module writes them with the preference on.
TEST_F(RetiredTypesFixture, StandInWritesPositionsAsBytesWithThePreference) {
    ArchiveBytes bytes;
    bytes.U8(1);
    Append(Retired(bytes, 538, 160, 300, 5, "x"), Repeat(4, 9));
    bytes.U16(0);
    LoadBody(bytes.Get());
    // Set after the load, so it affects just the save below.
    const qm::test::ScopedPreference<bool> asBytes(&CPreferences::m_savePositionsAsBytes, true);
    ArchiveBytes expected;
    // A single byte cannot hold 300, so x is written as 300 - 256 = 44. The type id keeps its 16
    // bits.
    expected.U8(1).U16(538).U8(300 % 256).U8(5).ShortString("x");
    Append(expected, Repeat(4, 9)).U16(0);
    EXPECT_EQ(SaveBody(), expected.Get());
}

// --- Bad input

TEST_F(RetiredTypesFixture, RecordsEndingInsideTheirOldDataRaiseTheArchiveError) {
    // Times 4 or 8 bytes this count is a multiple of 2^32, so a size computed in 32 bits would
    // wrap to 0 and nothing would be skipped. The load must report the end of the file instead.
    const Bytes huge = ArchiveBytes().U32(0x40000000).Get();
    // The helpers take a non-const reference, which a plain temporary cannot bind to, so the
    // builder is put behind a unique_ptr. It lives until the bytes have been copied into the
    // array.
    const Bytes cases[] = {
        Append(Retired(*std::make_unique<ArchiveBytes>(ArchiveBytes().U8(2)), 50), Repeat(10, 0)).Get(),
        Append(Retired(*std::make_unique<ArchiveBytes>(ArchiveBytes().U8(2)), 120), huge).Get(),
        Append(Retired(*std::make_unique<ArchiveBytes>(ArchiveBytes().U8(2)), 156), huge).Get(),
        Append(Retired(*std::make_unique<ArchiveBytes>(ArchiveBytes().U8(2)), 156),
               ArchiveBytes().U32(0xFFFFFFFF).Get()).Get(),
    };
    for (const Bytes& record : cases) {
        ArchiveBytes bytes;
        bytes.Raw(record.data(), record.size());
        // Type 50 needs 24 bytes. Its 10, the node's 11 and the link count's 2 make 23, so the
        // record still ends one byte short.
        Node(bytes);
        bytes.U16(0);
        body.GetContents().DeleteAll();
        try {
            LoadFromBytes(bytes.Get(), [&](CArchive& ar) { LoadModuleContents(body.GetContents(), ar, 160); });
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& error) {
            EXPECT_EQ(error.m_cause, CArchiveException::endOfFile);
        }
        // Nothing after the broken record was read.
        EXPECT_EQ(body.GetContents().GetComponentCount(), 0);
    }
}

// A cancelled load reads nothing of the record, the old part included, and ends quietly.
TEST_F(RetiredTypesFixture, CancelledLoadReadsNoOldRecord) {
    FakeLoadProgress progress;
    progress.cancelled = true;
    synth.Session().SetLoadProgress(&progress);
    ArchiveBytes bytes;
    // Two bytes follow the id, too few even for the position, so a load that read on would throw.
    bytes.U8(2).U16(479).U16(0);
    EXPECT_NO_THROW(
        LoadFromBytes(bytes.Get(), [&](CArchive& ar) { LoadModuleContents(body.GetContents(), ar, 160); }));
    // The progress object is local while the synth lives on in the fixture, so the pointer has to
    // be taken back before the test ends.
    synth.Session().SetLoadProgress(nullptr);
    // The component is created from its id before the cancelled load stops, and the second one is
    // never reached.
    EXPECT_EQ(body.GetContents().GetComponentCount(), 1);
}

TEST_F(RetiredTypesFixture, ReplacementWithoutItsInnerComponentNamesTheRetiredId) {
    std::unique_ptr<CInst> made = CreateComponent(479, &synth, &body, 0, 0);
    auto* retired = dynamic_cast<CInstDeprecated*>(made.get());
    ASSERT_NE(retired, nullptr);
    CInst* inner = FindComponentByType(*retired, 1195);
    ASSERT_NE(inner, nullptr);
    // The removed component now belongs to this pointer and no longer to the module, so the load
    // below cannot find it.
    std::unique_ptr<CInst> taken = retired->GetContents().RemoveComponent(inner);
    const Bytes record = Append(Retired(*std::make_unique<ArchiveBytes>(), 479), FreshRecordOf(1195)).Get();
    try {
        // Skips the two bytes of the type id, because Load starts at the position.
        LoadFromBytes(Bytes(record.begin() + 2, record.end()), [&](CArchive& ar) { retired->Load(ar, 160); });
        ADD_FAILURE() << "no error";
    } catch (const CString& text) {
        EXPECT_STREQ(text, "Schematic Load: the replacement of retired type 479 holds no component of type 1195");
    }
}

TEST_F(RetiredTypesFixture, DamagedReplacementRaisesTheModuleLoadersError) {
    const auto resource = qm::resources::FindResourceData("MODULE", 4557u);
    ASSERT_TRUE(resource);
    // Half of a real resource starts out valid, so the loader gets into the data before it runs
    // out.
    const std::vector<unsigned char> cut(resource->data, resource->data + resource->size / 2);
    CInstCustom module(1, &synth, nullptr, 0, 0);
    EXPECT_THROW(module.LoadModuleResourceData(cut.data(), cut.size()), CArchiveException);
}

}  // namespace
