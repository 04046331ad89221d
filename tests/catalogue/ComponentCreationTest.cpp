/*
 * Tests how components are made from a type id: directly, from an archive, by cloning and as
 * toolbox prototypes. The ways differ in how they treat an id that names no type: CreateComponent,
 * LoadComponent and CreateComponentForToolbox return null, while CreateComponentOrThrow throws a
 * CString. The caller owns the result through a unique_ptr. The toolbox tests change the
 * process-wide symbol table, so their fixture has to restore it.
 */
#include "catalogue/ComponentCreation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/PlaceholderComponents.h"
#include "catalogue/SymbolTable.h"
#include "core/ProcessGlobals.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "core/CSynth.h"
#include "support/TestModule.h"

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;

namespace {

TEST(ComponentCreationTest, IdsThatNameNoTypeCreateNothing) {
    // The last id is 597, a real type, plus 0x10000. It must not be cut to 16 bits and taken for
    // 597.
    for (int id : {0, 1200, -1, 14, 664, 429, 0x10000 + 597}) {
        EXPECT_EQ(CreateComponent(id, nullptr, nullptr, 0, 0), nullptr) << id;
    }
}

TEST(ComponentCreationTest, ReaderRefusesUnknownIdsWithTheLoadMessage) {
    const std::pair<int, const char*> cases[] = {
        {14, "Schematic Load: Type (14) not found"},
        {-1, "Schematic Load: Type (-1) not found"},
        {1200, "Schematic Load: Type (1200) not found"},
    };
    for (const auto& [id, message] : cases) {
        try {
            CreateComponentOrThrow(id, nullptr, nullptr, 0, 0);
            ADD_FAILURE() << id;
        } catch (const CString& text) {
            EXPECT_STREQ(text, message);
        }
    }
    EXPECT_NE(CreateComponentOrThrow(7, nullptr, nullptr, 0, 0), nullptr);
}

TEST(ComponentCreationTest, CreatesAtThePositionWithoutJoiningTheParent) {
    TestModule module(nullptr);
    std::unique_ptr<CInst> component = CreateComponent(597, nullptr, &module, 12, 34);
    ASSERT_NE(component, nullptr);
    EXPECT_NE(dynamic_cast<CInstCamShift*>(component.get()), nullptr);
    EXPECT_EQ(component->GetX(), 12);
    EXPECT_EQ(component->GetY(), 34);
    // The parent is only passed to the new component; adding it to the module's contents is left
    // to the caller.
    EXPECT_EQ(module.GetContents().GetComponentCount(), 0);
}

TEST(ComponentCreationTest, LoadOfAnUnknownIdReadsOnlyTheTwoIdBytes) {
    // Ids are stored low byte first, so 0xB0 0x04 is 0x04B0 = 1200. Each record has five bytes,
    // and the three left over show that nothing after the id was read.
    const std::vector<ArchiveBytes> records = {
        ArchiveBytes{0xFF, 0xFF, 1, 2, 3},
        ArchiveBytes{0xB0, 0x04, 1, 2, 3},  // 1200
        ArchiveBytes{0x0E, 0x00, 1, 2, 3},  // 14, empty
    };
    for (const ArchiveBytes& record : records) {
        std::unique_ptr<CInst> component;
        const std::size_t left = LoadFromBytes(record.Get(), [&](CArchive& ar) {
            component = LoadComponent(ar, 160, nullptr, nullptr);
        });
        EXPECT_EQ(component, nullptr);
        EXPECT_EQ(left, 3u);
    }
}

TEST(ComponentCreationTest, LoadOfAClosedRecordPassesTheArchiveErrorOn) {
    ArchiveBytes record;
    // 597 is a known type, so loading goes on past the id. The archive's exception must reach the
    // caller and not turn into the null result used for unknown ids.
    record.U16(597).U16(40);
    EXPECT_THROW(LoadFromBytes(record.Get(), [&](CArchive& ar) { LoadComponent(ar, 160, nullptr, nullptr); }),
                 CArchiveException);
}

TEST(ComponentCreationTest, CloneCopiesPositionAndLabel) {
    EXPECT_EQ(CloneComponent(nullptr, nullptr), nullptr);

    std::unique_ptr<CInst> original = CreateComponent(597, nullptr, nullptr, 12, 34);
    original->SetLabel("tracker");
    std::unique_ptr<CInst> copy = CloneComponent(original.get(), nullptr);
    ASSERT_NE(dynamic_cast<CInstCamShift*>(copy.get()), nullptr);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->GetX(), 12);
    EXPECT_EQ(copy->GetY(), 34);
    EXPECT_STREQ(copy->GetLabel(), "tracker");
    // Cloned without a parent, the copy belongs to no synth and has no index yet.
    EXPECT_EQ(copy->GetSynth(), nullptr);
    EXPECT_EQ(copy->GetIndex(), -1);
}

TEST(ComponentCreationTest, CloneTakesItsOwnerFromTheParent) {
    CSynth synth;
    TestModule module(&synth);
    std::unique_ptr<CInst> original = CreateComponent(597, nullptr, nullptr, 5, 6);
    // The original has no parent, so the copy's parent and synth can only come from the module
    // given here.
    std::unique_ptr<CInst> copy = CloneComponent(original.get(), &module);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetParent(), &module);
    EXPECT_EQ(copy->GetSynth(), &synth);
    // The copy's connectors come from its type's symbol, as the original's did.
    EXPECT_EQ(copy->GetInputCount(), original->GetInputCount());
    EXPECT_EQ(copy->GetOutputCount(), original->GetOutputCount());
    EXPECT_EQ(copy->GetInputCount(), GetSymbol(597)->m_inputs.size());
}

// Puts a symbol into the process's table for one test and the defined one back afterwards.
class ToolboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defined symbol is moved out before CreateSymbol refills the slot, which would
        // otherwise destroy it. TearDown runs even after a failed assertion, so later tests find
        // the defined symbol again.
        m_defined = std::move(GetSymbolTable()[597]);
        CreateSymbol(GetSymbolTable(), 597);
    }
    void TearDown() override { GetSymbolTable()[597] = std::move(m_defined); }
    std::unique_ptr<CPrimitiveSymbol> m_defined;
};

TEST_F(ToolboxTest, PrototypesOnlyForSymbolsThatAllowThem) {
    // 7 names a type, but its symbol slot is empty; 429 and -1 name no type at all.
    EXPECT_EQ(CreateComponentForToolbox(7), nullptr);
    EXPECT_EQ(CreateComponentForToolbox(429), nullptr);
    EXPECT_EQ(CreateComponentForToolbox(-1), nullptr);
    // Either bit 1 or bit 16 is enough to allow a prototype. The bits 2, 4 and 8 together are not.
    const std::pair<std::uint32_t, bool> cases[] = {{0, false}, {2 | 4 | 8, false}, {1, true}, {16, true}, {17, true}};
    for (const auto& [flags, created] : cases) {
        // Assigned directly, because SetFlags would keep the bits of the case before.
        GetSymbol(597)->m_flags = flags;
        std::unique_ptr<CInst> prototype = CreateComponentForToolbox(597);
        EXPECT_EQ(prototype != nullptr, created) << flags;
        if (prototype) {
            EXPECT_EQ(prototype->GetParent(), nullptr);
            EXPECT_EQ(prototype->GetSynth(), nullptr);
        }
    }
}

}  // namespace
