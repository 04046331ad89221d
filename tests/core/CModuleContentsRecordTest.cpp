/*
 * Checks the binary form of a module body by saving real contents to bytes and by loading bytes
 * composed by hand, then comparing counts, indices, link ends and the bytes left over. A body is a
 * component count, the component records, a link count and the link records, with the low byte of
 * a number first. The fixture registers factories for two type ids, because loading has to create
 * components from the ids it reads. Failed loads must leave the contents empty, while a cancelled
 * one keeps what it has read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/MakeComponent.h"
#include "core/SynthSessionState.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/RecordingComponent.h"
#include "support/ScopedComponentFactory.h"
#include "support/SynthDoubles.h"
#include "support/TestModule.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::ScopedComponentFactory;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A type whose symbol has five inputs and three outputs; its records read back through a test
// factory. Record at version 160: id, x, y (both 0 here), empty label, int32 class data.
constexpr std::int16_t kNodeType = 16;

// Cancels the engine's load progress while it reads its own record.
class CancellingComponent : public RecordingComponent {
public:
    using RecordingComponent::RecordingComponent;
    // The base class reads first, so the record is consumed whole and classData is set before the
    // flag goes up.
    void LoadData(CArchive& ar, std::int16_t version) override {
        RecordingComponent::LoadData(ar, version);
        if (progress) progress->cancelled = true;
    }
    // Static because the factory creates the component during the load, when the test has no
    // instance to hand the pointer to. The progress object belongs to the test, which resets this
    // before the object dies.
    static inline FakeLoadProgress* progress = nullptr;
};
constexpr std::int16_t kCancellingType = 12;

// A module with connectors of its own, so that links can end at it.
class PortedModule : public TestModule {
public:
    PortedModule(CSynth* synth, CInstCustom* parent) : TestModule(synth, parent) {
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 0, 0));
    }
};

// Appends one component record and returns the same builder, so a caller can chain the next entry
// or the link count. The position takes two bytes before version 121 and four from then on, so the
// record has 9 bytes at version 77 and 11 at version 160.
ArchiveBytes& NodeRecord(ArchiveBytes& bytes, std::int16_t version, std::int32_t data = 0) {
    bytes.U16(static_cast<std::uint16_t>(kNodeType));
    if (version < 121) {
        bytes.U8(0).U8(0);
    } else {
        bytes.U16(0).U16(0);
    }
    return bytes.U8(0).I32(data);
}

// A link record at version 160 without points.
ArchiveBytes& LinkRecord(ArchiveBytes& bytes, int from, int output, int to, int input) {
    // Component indices take two bytes and connector indices one, which makes 1+2+1+2+1+1+1 = 9
    // bytes. The link count is not written here and must already be in the builder.
    return bytes.U8(0).U16(static_cast<std::uint16_t>(from)).U8(static_cast<std::uint8_t>(output))
        .U16(static_cast<std::uint16_t>(to)).U8(static_cast<std::uint8_t>(input)).U8(0).U8(0);
}

class RecordFixture : public ::testing::Test {
protected:
    RecordFixture() { module.SetLabel("Body"); }

    CInst* AddNode(CModuleContents& into, std::int32_t data = 0) {
        auto* node = static_cast<RecordingComponent*>(
            into.AddComponent(std::make_unique<RecordingComponent>(kNodeType, &synth, into.GetOwner())));
        node->classData = data;
        return node;
    }
    static CLink* Connect(CInst* from, int output, CInst* to, int input) {
        return from->GetParent()->AddLink(dynamic_cast<CConnectorOut*>(from->GetOutputForLink(static_cast<std::int16_t>(output))),
                                          dynamic_cast<CConnectorIn*>(to->GetInputForLink(static_cast<std::int16_t>(input))));
    }
    static Bytes Save(CModuleContents& from) {
        return StoreToBytes([&](CArchive& ar) { SaveModuleContents(from, ar); });
    }
    // Loads into the contents; returns the bytes left.
    std::size_t Load(CModuleContents& into, const Bytes& bytes, std::int16_t version = 160) {
        return LoadFromBytes(bytes, [&](CArchive& ar) { LoadModuleContents(into, ar, version); });
    }
    CInst* Owner(const CConnectorBase* end) { return end ? end->GetOwner() : nullptr; }

    // Members are destroyed in reverse order, so both factories are registered before the synth
    // and the module exist and go away after them. The reference at the end needs the module
    // constructed first.
    ScopedComponentFactory nodes{kNodeType, &MakeComponent<RecordingComponent>};
    ScopedComponentFactory cancelling{kCancellingType, &MakeComponent<CancellingComponent>};
    CSynth synth;
    TestModule module{&synth};
    CModuleContents& contents = module.GetContents();
};

TEST_F(RecordFixture, CountTakesOneByteBelow255AndThreeFrom255) {
    struct Case {
        int count;
        Bytes head;
    };
    // A first byte of 255 says that the count follows in two bytes. So 254 is still FE, 255 itself
    // needs FF FF 00, and 256 (0x0100) becomes FF 00 01.
    const Case cases[] = {{0, {0x00}}, {254, {0xFE}}, {255, {0xFF, 0xFF, 0x00}}, {256, {0xFF, 0x00, 0x01}}};
    for (const Case& c : cases) {
        TestModule body{&synth};
        for (int i = 0; i < c.count; ++i) AddNode(body.GetContents(), i);
        const Bytes bytes = Save(body.GetContents());
        ASSERT_GE(bytes.size(), c.head.size());
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(c.head.size())), c.head) << c.count;

        TestModule copy{&synth};
        EXPECT_EQ(Load(copy.GetContents(), bytes), 0u) << c.count;
        ASSERT_EQ(copy.GetContents().GetComponentCount(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(static_cast<RecordingComponent*>(copy.GetContents().GetComponent(c.count - 1))->classData, c.count - 1);
            EXPECT_EQ(copy.GetContents().GetComponent(c.count - 1)->GetIndex(), c.count - 1);
        }
    }
}

// Link records name components by a signed 16-bit index: a larger body is refused before anything
// is written, instead of being stored in a form that cannot be read back.
TEST_F(RecordFixture, SaveRefusesMoreComponentsThanLinksCanName) {
    for (int i = 0; i < 32767; ++i) AddNode(contents);
    // The last component has index 32766, the highest one a body of the allowed size can have, so
    // this link shows that it survives the signed 16-bit field.
    Connect(contents.GetComponent(32766), 0, contents.GetComponent(0), 0);
    const Bytes largest = Save(contents);
    TestModule copy{&synth};
    EXPECT_EQ(Load(copy.GetContents(), largest), 0u);
    ASSERT_EQ(copy.GetContents().GetLinkCount(), 1);
    EXPECT_EQ(Owner(copy.GetContents().GetLinks()[0]->GetSource()), copy.GetContents().GetComponent(32766));

    AddNode(contents);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        SaveModuleContents(contents, ar);
        ADD_FAILURE();
    } catch (const CString& text) {
        EXPECT_STREQ(text, "Schematic Save: a module holds 32768 components; a module can store at most 32767");
    }
    // Close flushes what the archive still buffers, so only after it does a length of zero prove
    // that nothing was written before the throw.
    ar.Close();
    EXPECT_EQ(file.GetLength(), 0u);
}

// The link count is written as 16 unsigned bits, and read so.
TEST_F(RecordFixture, MoreThan32767LinksReadBack) {
    for (int i = 0; i < 200; ++i) AddNode(contents);
    for (int i = 0; i < 40000; ++i) {
        // The remainder and the quotient by 200 give each ordered pair of nodes once, so no two
        // links share both ends; i = 39999 joins output 0 of node 199 to its own input 3. Read as
        // a signed number, the count 40000 would be -25536.
        Connect(contents.GetComponent(i % 200), i % 3, contents.GetComponent(i / 200), (i / 3) % 5);
    }
    TestModule copy{&synth};
    EXPECT_EQ(Load(copy.GetContents(), Save(contents)), 0u);
    EXPECT_EQ(copy.GetContents().GetLinkCount(), 40000);
}

TEST_F(RecordFixture, OldVersionsCountComponentsAndLinksInOneByte) {
    // Version 106: a count byte of 255 is the count itself.
    ArchiveBytes v106;
    // Were 255 taken as the escape used at version 160, the loader would read the first type id,
    // 16, as the component count.
    v106.U8(0xFF);
    for (int i = 0; i < 255; ++i) NodeRecord(v106, 106, i);
    v106.U16(0);
    EXPECT_EQ(Load(contents, v106.Get(), 106), 0u);
    EXPECT_EQ(contents.GetComponentCount(), 255);
    contents.DeleteAll();

    // Version 77: one byte of link count; byte points, then the position bytes.
    ArchiveBytes v77;
    v77.U8(2);
    NodeRecord(v77, 77);
    NodeRecord(v77, 77);
    // After the count of 1 and a zero byte come source 0 in two bytes, output 1, target 1 in two
    // bytes, input 3 and two zeros.
    v77.U8(1).Bytes({0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x03, 0x00, 0x00});
    EXPECT_EQ(Load(contents, v77.Get(), 77), 0u);
    ASSERT_EQ(contents.GetLinkCount(), 1);
    EXPECT_EQ(contents.GetLinks()[0]->GetTarget(), contents.GetComponent(1)->GetInputForLink(3));
    EXPECT_EQ(contents.GetLinks()[0]->GetSource(), contents.GetComponent(0)->GetOutputForLink(1));
}

TEST_F(RecordFixture, LinkToAnInputBeyondTheComponentsIsDropped) {
    ArchiveBytes body;
    body.U8(2);
    NodeRecord(body, 160);
    NodeRecord(body, 160);
    // Three records but two surviving links: the dropped one must still be read to its end, or the
    // third would be parsed from the wrong byte and the load would not finish with zero bytes
    // left.
    body.U16(3);
    LinkRecord(body, 0, 0, 1, 4);
    LinkRecord(body, 0, 0, 1, 5);  // five inputs: 5 is one past the last
    LinkRecord(body, 1, 2, 0, 0);
    EXPECT_EQ(Load(contents, body.Get()), 0u);
    ASSERT_EQ(contents.GetLinkCount(), 2);
    EXPECT_EQ(contents.GetLinks()[0]->GetTarget(), contents.GetComponent(1)->GetInputForLink(4));
    EXPECT_EQ(contents.GetLinks()[1]->GetTarget(), contents.GetComponent(0)->GetInputForLink(0));
    EXPECT_EQ(contents.GetComponent(0)->GetOutputForLink(0)->GetLinks().size(), 1u);
}

TEST_F(RecordFixture, ExportWritesExcludedModulesAsPlaceholdersAndReadsThemAway) {
    CInst* first = AddNode(contents, 11);
    auto* excluded = static_cast<PortedModule*>(contents.AddComponent(std::make_unique<PortedModule>(&synth, &module)));
    excluded->SetExcludedFromExport(true);
    CInst* last = AddNode(contents, 33);
    Connect(first, 0, excluded, 0);
    Connect(first, 1, last, 2);
    Connect(excluded, 0, last, 0);
    Connect(last, 2, first, 4);

    // The flag lives in the session and not in the call, so it is on just around this save; the
    // plain save at the end needs it off again.
    synth.Session().SetExportSaving(true);
    const Bytes bytes = Save(contents);
    synth.Session().SetExportSaving(false);

    ArchiveBytes expected;
    // The count stays 3, and 0xFFFF stands in place of the module's type id with no record after
    // it. The two links that touch the module are left out. The others keep the indices of the
    // full list, so the last node is still 2.
    expected.U8(3);
    NodeRecord(expected, 160, 11).U16(0xFFFF);
    NodeRecord(expected, 160, 33).U16(2);
    LinkRecord(expected, 0, 1, 2, 2);
    LinkRecord(expected, 2, 2, 0, 4);
    EXPECT_EQ(bytes, expected.Get());

    TestModule copy{&synth};
    CModuleContents& read = copy.GetContents();
    EXPECT_EQ(Load(read, bytes), 0u);
    ASSERT_EQ(read.GetComponentCount(), 2);
    EXPECT_EQ(read.GetComponent(0)->GetIndex(), 0);
    EXPECT_EQ(read.GetComponent(1)->GetIndex(), 1);
    EXPECT_EQ(static_cast<RecordingComponent*>(read.GetComponent(1))->classData, 33);
    ASSERT_EQ(read.GetLinkCount(), 2);
    EXPECT_EQ(Owner(read.GetLinks()[0]->GetSource()), read.GetComponent(0));
    // The bytes name component 2 as the target, but without the placeholder that node now sits at
    // 1: link indices count the stored entries, not the loaded list.
    EXPECT_EQ(read.GetLinks()[0]->GetTarget(), read.GetComponent(1)->GetInputForLink(2));
    EXPECT_EQ(read.GetLinks()[1]->GetTarget(), read.GetComponent(0)->GetInputForLink(4));

    // Outside an export the module and all four links are written.
    const Bytes plain = Save(contents);
    EXPECT_GT(plain.size(), bytes.size());
}

// The body of the round trip and of the bad-input table: nodes, a nested module with its own
// link, two links into one input, bend points and a straight wire.
class BodyFixture : public RecordFixture {
protected:
    BodyFixture() {
        CInst* a = AddNode(contents, 1);
        auto* inner = static_cast<TestModule*>(contents.AddComponent(std::make_unique<TestModule>(&synth, &module)));
        inner->SetLabel("Inner");
        CInst* b = AddNode(contents, 2);
        CInst* c = AddNode(contents, 3);
        // C++ leaves open which argument is evaluated first, so either node may get index 0; the
        // tests compare the body only with copies of itself.
        Connect(AddNode(inner->GetContents(), 4), 0, AddNode(inner->GetContents(), 5), 1);
        Connect(a, 0, b, 1);
        CLink* second = Connect(c, 2, b, 1);
        CLink* curved = Connect(b, 1, c, 0);
        curved->MakePoints().Add(30, 40);
        curved->MakePoints().Add(31, 41);
        second->SetStraight(true);
        second->MakePoints().Add(7, 8);
        body = Save(contents);
    }
    Bytes body;
};

TEST_F(BodyFixture, SavedBodyReadsBackToTheSameBytes) {
    TestModule copy{&synth};
    EXPECT_EQ(Load(copy.GetContents(), body), 0u);
    EXPECT_EQ(copy.GetContents().GetComponentCount(), 4);
    EXPECT_EQ(copy.GetContents().GetLinkCount(), 3);
    EXPECT_EQ(Save(copy.GetContents()), body);
}

TEST_F(BodyFixture, TruncatedBodiesRaiseTheArchiveErrorAndKeepNothing) {
    // Each proper prefix is tried, from no bytes at all to one byte short, so the cut falls inside
    // every field as well as between records.
    for (std::size_t size = 0; size < body.size(); ++size) {
        TestModule copy{&synth};
        const Bytes cut(body.begin(), body.begin() + static_cast<long>(size));
        EXPECT_THROW(Load(copy.GetContents(), cut), CArchiveException) << size;
        EXPECT_EQ(copy.GetContents().GetComponentCount(), 0) << size;
        EXPECT_EQ(copy.GetContents().GetLinkCount(), 0) << size;
    }
}

TEST_F(RecordFixture, CorruptedBodiesThrowTheirTextAndKeepNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* text;
    };
    const auto twoNodesAndPlaceholder = [] {
        ArchiveBytes bytes;
        // Entries 0 and 2 are nodes and 1 is a placeholder. The last number is a link count of 1,
        // so the caller must append one link record.
        bytes.U8(3);
        NodeRecord(bytes, 160).U16(0xFFFF);
        NodeRecord(bytes, 160).U16(1);
        return bytes;
    };
    const auto withType = [](std::int16_t type) {
        ArchiveBytes bytes;
        bytes.U8(2);
        // A valid node comes before the bad type, so the load fails with a component already read
        // and the check for empty contents has something to catch. The type -2 is written as FE
        // FF, which differs from the placeholder's FF FF.
        NodeRecord(bytes, 160).U16(static_cast<std::uint16_t>(type)).Bytes({0, 0, 0, 0, 0});
        return bytes.Get();
    };
    // LinkRecord takes a non-const reference, to which a temporary cannot bind; dereferencing the
    // unique_ptr gives an lvalue that lives until the initialiser ends. Index 3 is one past the
    // entries 0 to 2.
    const Case cases[] = {
        {"unknown type", withType(14), "Schematic Load: Type (14) not found"},
        {"negative type", withType(-2), "Schematic Load: Type (-2) not found"},
        {"type past the table", withType(1200), "Schematic Load: Type (1200) not found"},
        {"link from a placeholder", LinkRecord(*std::make_unique<ArchiveBytes>(twoNodesAndPlaceholder()), 1, 0, 2, 0).Get(),
         "Schematic Load: the source component (1) of a link is missing in module \"Body\"."},
        {"link into a placeholder", LinkRecord(*std::make_unique<ArchiveBytes>(twoNodesAndPlaceholder()), 0, 0, 1, 0).Get(),
         "Schematic Load: the target component (1) of a link is missing in module \"Body\"."},
        {"link past the list", LinkRecord(*std::make_unique<ArchiveBytes>(twoNodesAndPlaceholder()), 0, 0, 3, 0).Get(),
         "Schematic Load: a link names a component that is not in module \"Body\"."},
    };
    for (const Case& c : cases) {
        try {
            Load(contents, c.bytes);
            ADD_FAILURE() << c.name;
        } catch (const CString& text) {
            EXPECT_STREQ(text, c.text) << c.name;
        }
        EXPECT_EQ(contents.GetComponentCount(), 0) << c.name;
        EXPECT_EQ(contents.GetLinkCount(), 0) << c.name;
    }
}

TEST_F(RecordFixture, LinksOfContentsWithoutModuleThrowTheirText) {
    CapturingMessageSink sink;
    CModuleContents orphan(nullptr);
    ArchiveBytes bytes;
    bytes.U8(0).U16(1);
    // The link also names index 0 of an empty component list, yet the expected text is about the
    // module, so that check has to come first.
    LinkRecord(bytes, 0, 0, 0, 0);
    try {
        Load(orphan, bytes.Get());
        ADD_FAILURE();
    } catch (const CString& text) {
        EXPECT_STREQ(text, "Schematic Load: a link was read without a module.");
    }
    EXPECT_EQ(orphan.GetLinkCount(), 0);
}

TEST_F(RecordFixture, CancelledLoadStopsAfterTheCurrentComponent) {
    FakeLoadProgress progress;
    CancellingComponent::progress = &progress;
    synth.Session().SetLoadProgress(&progress);
    ArchiveBytes bytes;
    bytes.U8(4);
    NodeRecord(bytes, 160).U16(0xFFFF);
    bytes.U16(static_cast<std::uint16_t>(kCancellingType)).U16(0).U16(0).U8(0).I32(9);
    NodeRecord(bytes, 160).U16(1);
    // Stopping after the second component leaves the last node, the link count and this link
    // unread: 11 + 2 + 9 = 22 bytes.
    LinkRecord(bytes, 0, 0, 3, 0);
    const std::size_t left = Load(contents, bytes.Get());
    // The synth and the static pointer both outlive the local progress object, so neither may keep
    // its address.
    synth.Session().SetLoadProgress(nullptr);
    CancellingComponent::progress = nullptr;

    EXPECT_GT(left, 0u);
    // Cancelling is not an error, so the node and the cancelling component stay. The placeholder
    // between them takes no place, hence index 1 below.
    ASSERT_EQ(contents.GetComponentCount(), 2);
    EXPECT_EQ(contents.GetComponent(1)->GetIndex(), 1);
    EXPECT_EQ(static_cast<RecordingComponent*>(contents.GetComponent(1))->classData, 9);
    EXPECT_EQ(contents.GetLinkCount(), 0);
}

}  // namespace
