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

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::ScopedComponentFactory;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A test type with five inputs and three outputs; record: id, x, y, label, int32.
constexpr std::int16_t kNodeType = 16;
constexpr std::int32_t kNodeData = 0x5A5A1234;

ArchiveBytes& Position(ArchiveBytes& bytes, std::int16_t version, int x, int y) {
    if (version < 121) return bytes.U8(static_cast<std::uint8_t>(x)).U8(static_cast<std::uint8_t>(y));
    return bytes.U16(static_cast<std::uint16_t>(x)).U16(static_cast<std::uint16_t>(y));
}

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

[[maybe_unused]] ArchiveBytes& Link(ArchiveBytes& bytes, int from, int output, int to, int input) {
    return bytes.U8(0).U16(static_cast<std::uint16_t>(from)).U8(static_cast<std::uint8_t>(output))
        .U16(static_cast<std::uint16_t>(to)).U8(static_cast<std::uint8_t>(input)).U8(0).U8(0);
}

Bytes Repeat(std::size_t count, std::uint8_t first) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

ArchiveBytes& Append(ArchiveBytes& bytes, const Bytes& raw) { return bytes.Raw(raw.data(), raw.size()); }

// The record an inner component of the type writes when it is new.
Bytes FreshRecordOf(std::int16_t typeId) {
    CSynth synth;
    std::unique_ptr<CInst> inner = CreateComponent(typeId, &synth, nullptr, 0, 0);
    return StoreToBytes([&](CArchive& ar) { inner->SaveData(ar); });
}

class RetiredTypesFixture : public ::testing::Test {
protected:
    // Read as a schematic load reads a body: loading, then the components' OnLoaded.
    void LoadBody(const Bytes& bytes, std::int16_t version = 160) {
        synth.Session().SetLoading(true);
        const std::size_t left = LoadFromBytes(bytes, [&](CArchive& ar) {
            LoadModuleContents(body.GetContents(), ar, version);
        });
        EXPECT_EQ(left, 0u);
        synth.Listeners().RunOnLoaded();
        synth.Listeners().ClearLoadedComponents();
        synth.Session().SetLoading(false);
    }
    Bytes SaveBody() {
        return StoreToBytes([&](CArchive& ar) { SaveModuleContents(body.GetContents(), ar); });
    }
    void ReloadBody(const Bytes& bytes) {
        body.GetContents().DeleteAll();
        LoadBody(bytes);
    }
    CInst* At(int index) { return body.GetContents().GetComponent(index); }
    CInstDeprecated* RetiredAt(int index) { return dynamic_cast<CInstDeprecated*>(At(index)); }
    std::int32_t NodeDataAt(int index) {
        auto* node = dynamic_cast<RecordingComponent*>(At(index));
        return node ? node->classData : -1;
    }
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
    counted120.U32(3).I32(-1).I32(2).I32(3).U32(2).I32(4).I32(5);
    ArchiveBytes counted156;
    counted156.U32(30);
    Append(counted156, Repeat(240, 1));
    const Bytes noCount120 = ArchiveBytes().U32(0).U32(0).Get();
    struct Case {
        int typeId;
        std::int16_t version;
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
        if (c.version == 160) {
            EXPECT_EQ(SaveBody(), bytes.Get()) << c.typeId;
        }
    }
}

// Every id of the retired row loads, with the record its rule reads, and the next record follows.
TEST_F(RetiredTypesFixture, EveryRetiredIdLoadsWithItsRecord) {
    std::vector<int> retired;
    for (const ComponentTypeClass& line : ComponentTypeClasses())
        if (std::string_view(line.className) == "CInstDeprecated") retired = ExpandTypeIdList(line.ids);
    ASSERT_EQ(retired.size(), 91u);
    ASSERT_EQ(RetiredTypes().size(), 91u);
    for (int id : retired) {
        const RetiredType row = FindRetiredType(static_cast<std::int16_t>(id));
        ASSERT_EQ(row.typeId, id);
        Bytes record;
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
        EXPECT_STREQ(RetiredAt(0)->GetLabel(), module->label) << id;
    }
}

}  // namespace
