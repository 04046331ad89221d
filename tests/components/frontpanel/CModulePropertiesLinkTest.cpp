/*
 * Checks how the link between a component and its properties panel stores a panel layout and
 * passes values to the panel's inputs. Hand-built byte records go through Load and Save, covering
 * the older and current forms, refused counts and the extra entry a colour component gets. The
 * snapshot and the order numbers are the state those calls share: with no panel loaded they are
 * written back as read, and with one loaded Save refreshes the snapshot from its GUI. The pull
 * tests follow a panel port to the owner's label, its outputs or its own pulls.
 */
#include "components/frontpanel/CModulePropertiesLink.h"

#include <gtest/gtest.h>

#include "components/frontpanel/CInstButtonTrigger.h"
#include "core/CInst.h"
#include "modules/CInstModuleGui.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/PanelModules.h"
#include "support/PropertyRig.h"
#include "support/TestModule.h"

using qm::test::ArchiveBytes;
using qm::test::PropertyRig;

namespace {

// Appends the six floats that begin a layout entry. The first ends up as scrollX and the fifth,
// here 5, as viewWidth. The reference is returned so that the flags or the next field can be
// chained on.
ArchiveBytes& Entry(ArchiveBytes& bytes, float first) {
    return bytes.F32(first).F32(2).F32(3).F32(4).F32(5).F32(6);
}

TEST(ModulePropertiesLink, EdgeFlagsAndCustomRectangleFromVersion157) {
    ArchiveBytes old;
    // The record is a count of entries, the entries, a count of order numbers and those numbers as
    // 16 bits each, so 0xFFFF is read as -1. At version 156 an entry ends after its six floats.
    old.I32(1);
    Entry(old, 1).I32(2).U16(7).U16(0xFFFF);
    CModulePropertiesLink oldLink;
    EXPECT_EQ(qm::test::LoadFromBytes(old.Get(), [&](CArchive& ar) { oldLink.Load(ar, 156); }), 0u);
    ASSERT_EQ(oldLink.snapshot.size(), 1u);
    EXPECT_FALSE(oldLink.snapshot[0].hasCustomRect);
    EXPECT_EQ(oldLink.orderNumbers, (std::vector<std::int16_t>{7, -1}));

    ArchiveBytes current;
    current.I32(2);
    // At version 160 five bytes follow the floats: four edge flags and a flag for a custom
    // rectangle. Four more floats come only when that last flag is 1, so the second entry ends
    // with its bytes.
    Entry(current, 1).Bytes({1, 0, 1, 0, 1}).F32(10).F32(11).F32(12).F32(13);
    Entry(current, 2).Bytes({0, 0, 0, 1, 0});
    current.I32(0);
    CModulePropertiesLink link;
    EXPECT_EQ(qm::test::LoadFromBytes(current.Get(), [&](CArchive& ar) { link.Load(ar, 160); }), 0u);
    ASSERT_EQ(link.snapshot.size(), 2u);
    EXPECT_TRUE(link.snapshot[0].edges[0] && link.snapshot[0].edges[2] && !link.snapshot[0].edges[1]);
    EXPECT_TRUE(link.snapshot[0].hasCustomRect);
    EXPECT_EQ(link.snapshot[0].customRect.Height, 13.0f);
    EXPECT_TRUE(link.snapshot[1].edges[3]);
    // Saving writes the current form back unchanged.
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { link.Save(ar); }), current.Get());
}

TEST(ModulePropertiesLink, AColourComponentWithTwoEntriesGetsThree) {
    CSynth* noEngine = nullptr;
    CInst colour(403, noEngine, nullptr, 0, 0);
    ArchiveBytes bytes;
    // Two entries are stored and three come out. The new one goes in front and sits at the right
    // end of the old first: scrollX 1 + 5 = 6 with width 1. The old entries move up to indexes 1
    // and 2.
    bytes.I32(2);
    Entry(bytes, 1).Bytes({0, 0, 0, 0, 0});
    Entry(bytes, 20).Bytes({0, 0, 0, 0, 0});
    bytes.I32(0);
    CModulePropertiesLink link(&colour);
    qm::test::LoadFromBytes(bytes.Get(), [&](CArchive& ar) { link.Load(ar, 160); });
    ASSERT_EQ(link.snapshot.size(), 3u);
    EXPECT_EQ(link.snapshot[0].scrollX, 1.0f + 5.0f);
    EXPECT_EQ(link.snapshot[0].viewWidth, 1.0f);
    EXPECT_EQ(link.snapshot[1].scrollX, 1.0f);
    EXPECT_EQ(link.snapshot[1].viewWidth, 5.0f);
    EXPECT_EQ(link.snapshot[2].scrollX, 20.0f);
}

TEST(ModulePropertiesLink, CountsBeyondTheDataAreRefusedAndChangeNothing) {
    CModulePropertiesLink link;
    link.orderNumbers = {3};
    // A negative count, a count far larger than the data, and a valid empty layout followed by
    // five order numbers of which one is there. The last case shows that order numbers read before
    // the failure do not replace the old ones.
    for (const ArchiveBytes& bytes : {ArchiveBytes().I32(-1), ArchiveBytes().I32(0x10000000), ArchiveBytes().I32(0).I32(5).U16(1)}) {
        EXPECT_THROW(qm::test::LoadFromBytes(bytes.Get(), [&](CArchive& ar) { link.Load(ar, 160); }), CArchiveException);
        EXPECT_EQ(link.orderNumbers, (std::vector<std::int16_t>{3}));
    }
}

// Port 0 is the owner's label as String and nothing else; port p the owner's output p - 1
// (converted by the output), and past the outputs the owner's own pull with index p - 1.
TEST(ModulePropertiesLink, PanelInputsReachTheOwnersOutputsThenItsOwnPulls) {
    CSynth synth;
    TestModule module(&synth);
    auto* owner = static_cast<ScriptedComponent*>(
        module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &module)));
    owner->SetLabel("Gain");
    owner->AddOutput(2);  // Float output 0
    std::vector<WORD> asked;
    owner->onGetFloat = [&](TriggerId, WORD index) {
        asked.push_back(index);
        return 2.5f;
    };
    // The text carries the index it was asked with, which makes a pull on the owner itself
    // visible: port 2 arrives as index 1.
    owner->onGetString = [](TriggerId, WORD index) -> CString { return FormatString("own %d", static_cast<int>(index)); };
    CModulePropertiesLink link(owner);
    const TriggerId id = owner->NextTriggerId();

    EXPECT_EQ(link.PanelString(id, 0), "Gain");
    EXPECT_EQ(link.PanelFloat(id, 0), 0.0f);
    EXPECT_EQ(link.PanelInt(id, 0), 0);
    EXPECT_FALSE(link.PanelBoolean(id, 0));
    EXPECT_EQ(link.PanelColor(id, 0), nullptr);
    EXPECT_EQ(link.PanelString(id, -1), "");
    // Output 0 is a Float output: asked as a string it is converted.
    EXPECT_EQ(link.PanelString(id, 1), "2.5");
    EXPECT_EQ(link.PanelInt(id, 1), 2);
    // Both the string and the int were fetched as a float from output 0, then converted: 2.5 gives
    // the text 2.5 and the int 2.
    EXPECT_EQ(asked, (std::vector<WORD>{0, 0}));
    asked.clear();
    EXPECT_EQ(link.PanelFloat(id, 3), 2.5f);
    EXPECT_EQ(asked, (std::vector<WORD>{2}));
    EXPECT_EQ(link.PanelString(id, 2), "own 1");
}

TEST(ModulePropertiesLink, SavingTakesTheLoadedPanelsLayoutAndKeepsTheStoredOneOtherwise) {
    PropertyRig rig;
    auto* button = rig.Add<CInstButtonTrigger>(17);
    // A stored layout for a panel not loaded is written back as it was read.
    ArchiveBytes stored;
    stored.I32(1);
    Entry(stored, 7).Bytes({0, 1, 0, 0, 1}).F32(1).F32(2).F32(3).F32(4);
    stored.I32(1).U16(5);
    // The link has to be created before it is fetched, as the reference below is taken without a
    // check. It is used for the rest of the test, before and after the panel is opened.
    button->CreatePropertyLink();
    CModulePropertiesLink& link = *button->GetPropertiesLink();
    qm::test::LoadFromBytes(stored.Get(), [&](CArchive& ar) { link.Load(ar, 160); });
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { link.Save(ar); }), stored.Get());

    // Loading the panel gives its GUI the stored layout and its view input the stored order.
    button->TogglePanel();
    CInstModuleGui* gui = nullptr;
    for (const auto& inner : link.GetPanel()->GetContents().GetComponents())
        if (auto* found = dynamic_cast<CInstModuleGui*>(inner.get())) gui = found;
    ASSERT_NE(gui, nullptr);
    // Entry's first and fifth floats arrive as X and Width. Edge flag i answers to bit 1 << i, so
    // the stored flag at index 1 is tested with 2, and the 8 set further down is flag 3.
    EXPECT_EQ(gui->GetViewRect().X, 7.0f);
    EXPECT_EQ(gui->GetViewRect().Width, 5.0f);
    EXPECT_TRUE(gui->TestEdgeFlags(2));
    ASSERT_NE(gui->GetAnchor(), nullptr);
    EXPECT_EQ(gui->GetAnchor()->Height, 4.0f);

    // A loaded panel is saved with its current layout.
    gui->SetViewRect(false, Gdiplus::RectF(9, 1, 6, 3));
    gui->SetEdgeFlags(false, 8, true);
    // Save first takes the live GUI's layout into the snapshot, which is why the snapshot can be
    // checked after it and the bytes differ from the stored ones.
    const std::vector<unsigned char> saved = qm::test::StoreToBytes([&](CArchive& ar) { link.Save(ar); });
    ASSERT_EQ(link.snapshot.size(), 1u);
    EXPECT_EQ(link.snapshot[0].scrollX, 9.0f);
    EXPECT_EQ(link.snapshot[0].viewWidth, 6.0f);
    EXPECT_TRUE(link.snapshot[0].edges[3]);
    EXPECT_NE(saved, stored.Get());

    // Reading a record into an open panel restores it there.
    qm::test::LoadFromBytes(stored.Get(), [&](CArchive& ar) { link.Load(ar, 160); });
    EXPECT_EQ(gui->GetViewRect().X, 7.0f);
    EXPECT_EQ(gui->GetViewRect().Width, 5.0f);
    EXPECT_EQ(PropertyRig::PanelViewInput(*button)->GetOrder(), 5);
}

}  // namespace
