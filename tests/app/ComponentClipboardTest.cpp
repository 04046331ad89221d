// The editing application's component clipboard on the headless screen: a copy pasted back is the
// same components with the links among them, one undo takes a paste away, and what the clipboard
// holds that is not the program's own, or bytes that do not read, change nothing.
#include "app/ComponentClipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CLinkPoints.h"
#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedRunMode.h"
#include "window/IClipboard.h"

namespace {

using component_clipboard::kPasteOffset;

// Three inputs and one output.
constexpr int kPinsType = 218;
constexpr int kModuleType = 1;
constexpr int kAfterDuplicateType = 551;
constexpr int kCounterType = 326;
// Paste offsets and points are in grid units, while MoveComponents is given grid units times this
// zoom. The first test therefore multiplies by it when it moves a copy back.
constexpr float kZoom = 8;

// Serialises the whole module into memory, so two calls can be compared byte for byte. The tests
// use it to show that an undo, or a refused paste, leaves the module exactly as it was.
std::vector<std::uint8_t> ModuleBytes(CInstCustom& module) {
    CMemFile memory(4096);
    {
        CArchive ar(&memory, CArchive::store, 4096);
        SchematicDocument::WriteArchive(module, ar);
        // Closing flushes what the archive still buffers into the memory file. Reading the data
        // before that could miss the tail of the module.
        ar.Close();
    }
    return std::vector<std::uint8_t>(memory.GetData(), memory.GetData() + memory.GetLength());
}

// Puts a document's top module into a child view on the headless screen, with a clipboard emptied
// before and after each test. Members are destroyed in reverse order, so the view goes before the
// document it shows.
class ComponentClipboardTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        // The clipboard in use until now is kept for TearDown to put back. The swap comes before
        // Empty, so the emptying falls on the clipboard the test will use.
        previousClipboard = SetClipboard(nullptr);
        GetClipboard().Empty();
        Top().SetZoom(kZoom);
        view.CreateChild(host, 400, 300);
        view.AttachSynth(&Synth());
        Synth().Window().SetSchematicWindow(&view);
        // The editor has to be inside the top module, because the tests select components there
        // and count there what a paste adds.
        Model().EnterModule(InstHandle(&Top()));
    }
    void TearDown() override {
        // Synth and view point at each other, so both directions are cut while both still exist,
        // before the base class tears down.
        Synth().Window().SetSchematicWindow(nullptr);
        view.AttachSynth(nullptr);
        GetClipboard().Empty();
        SetClipboard(previousClipboard);
        HeadlessWindowTest::TearDown();
    }

    CSynth& Synth() { return document->GetSynth(); }
    CInstCustom& Top() { return document->GetTopModule(); }
    CSchematicModifier& Model() { return view.GetModifier(); }
    // Adds straight to the module's contents, not through the editor's recording. The undo history
    // therefore starts empty, which the checks on CanUndo and the counted undos rely on.
    CInst* Add(int type, int x, int y, const char* label = "") {
        CInst* made = Top().GetContents().AddComponent(CreateComponent(type, &Synth(), &Top(), x, y));
        made->SetLabel(label);
        return made;
    }
    // Links from the first output of one component to a chosen input of another. A component of
    // kPinsType has inputs 0 to 2.
    CLink* Link(CInst* from, CInst* to, int input = 0) {
        return Top().AddLink(static_cast<CConnectorOut*>(from->GetOutputForLink(0)), AsInput(to->GetInputForLink(std::int16_t(input))));
    }
    // Counts the links on one connector; a connector that does not exist counts as 0, the same as
    // one without links.
    static std::size_t LinksAt(CInst* component, bool input, int i) {
        CConnectorBase* connector = input ? component->GetInputForLink(std::int16_t(i)) : component->GetOutputForLink(std::int16_t(i));
        return connector ? connector->GetLinks().size() : 0;
    }
    void Select(const std::vector<CInst*>& components) {
        std::vector<InstHandle> handles(components.begin(), components.end());
        Model().SetSelection(handles);
    }
    // A paste leaves its copies selected, so this is how the tests get hold of them. They come in
    // the order in which the originals were selected.
    std::vector<CInst*> Selected() {
        std::vector<CInst*> selected;
        for (const InstHandle& handle : Model().GetSelection()) selected.push_back(handle.Get());
        return selected;
    }
    int Count() { return Top().GetContents().GetComponentCount(); }

    // Declared first, so the run mode is set before the document is made and restored after it is
    // gone.
    qm::test::ScopedRunMode editor{0};
    std::unique_ptr<SchematicDocument> document = SchematicDocument::MakeNew();
    CSchematicWnd view;
    IClipboard* previousClipboard = nullptr;
};

TEST_F(ComponentClipboardTest, APastedCopyIsTheSameComponentsWithTheLinksAmongThemOnly) {
    CInst* a = Add(kPinsType, 10, 10, "first");
    CInst* b = Add(kPinsType, 20, 14, "second");
    CInst* c = Add(kPinsType, 30, 10, "outside");
    CLink* inside = Link(a, b, 1);
    inside->MakePoints().Add(15, 20);
    // This link and the next cross the edge of the selection, one going out and one coming in, so
    // neither may be copied.
    Link(b, c);
    Link(c, a, 2);
    Select({a, b});
    // Saved while the originals stand at their own place, to compare with the copies once these
    // are moved back.
    const std::vector<std::uint8_t> copied = component_clipboard::SaveComponents(Model().GetSelection());

    EXPECT_EQ(component_clipboard::CopySelection(view), "");
    EXPECT_TRUE(component_clipboard::CanPaste());
    EXPECT_EQ(component_clipboard::Paste(view, std::nullopt), "");

    ASSERT_EQ(Count(), 5);
    const std::vector<CInst*> pasted = Selected();
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->GetLabel(), "first");
    EXPECT_EQ(pasted[1]->GetLabel(), "second");
    EXPECT_EQ(pasted[0]->GetX(), 10 + kPasteOffset);
    EXPECT_EQ(pasted[0]->GetY(), 10 + kPasteOffset);
    // Three original links plus the copied one make 4.
    EXPECT_EQ(Top().GetContents().GetLinkCount(), 4) << "only the link between the two was copied";
    // Moved back, the copies save as the originals did: records, the link and its bend point.
    Model().MoveComponents(Model().GetSelection(), -kPasteOffset * kZoom, -kPasteOffset * kZoom);
    EXPECT_EQ(component_clipboard::SaveComponents(Model().GetSelection()), copied);
    EXPECT_EQ(LinksAt(pasted[0], true, 2), 0u) << "the link from outside stays with the original";
    EXPECT_EQ(LinksAt(pasted[1], false, 0), 0u) << "the link to outside stays with the original";
    EXPECT_EQ(LinksAt(pasted[1], true, 1), 1u);
}

TEST_F(ComponentClipboardTest, OneUndoTakesAPasteAwayAndRedoBringsItBack) {
    CInst* a = Add(kPinsType, 10, 10);
    CInst* b = Add(kPinsType, 20, 10);
    Link(a, b);
    Select({a, b});
    ASSERT_EQ(component_clipboard::CopySelection(view), "");
    const std::vector<std::uint8_t> before = ModuleBytes(Top());
    ASSERT_EQ(component_clipboard::Paste(view, Gdiplus::PointF(40, 30)), "");
    const std::vector<std::uint8_t> after = ModuleBytes(Top());
    ASSERT_EQ(Count(), 4);

    // A single step has to remove both components and their link, taking the count from 4 back to
    // 2.
    view.GetRecording().UndoLast();
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(ModuleBytes(Top()), before);
    view.GetRecording().RedoLast();
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(ModuleBytes(Top()), after);
}

TEST_F(ComponentClipboardTest, APointChoosesWhereTheSetsCornerLandsInsideTheSchematic) {
    CInst* a = Add(kPinsType, 10, 12);
    CInst* b = Add(kPinsType, 16, 20);
    Select({a, b});
    ASSERT_EQ(component_clipboard::CopySelection(view), "");
    const float extent = CSchematicModifier::kSchematicExtent;
    // Where the set's top left corner lands (its bodies' bounds, grid units).
    struct Case {
        Gdiplus::PointF at;
        float left, top;
    };
    // The cases cover an exact point, rounding to the nearest grid unit (40.4 to 40, 29.6 to 30),
    // negative coordinates held at 0, and the far edge. A left of -1 means that the right edge is
    // checked instead.
    const Case cases[] = {
        {Gdiplus::PointF(40, 30), 40, 30},
        {Gdiplus::PointF(40.4f, 29.6f), 40, 30},
        {Gdiplus::PointF(-5, -9), 0, 0},
        // Past the far edge the set is kept inside: its right edge at the extent.
        {Gdiplus::PointF(extent + 50, 100), -1, 100},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(component_clipboard::Paste(view, c.at), "");
        const std::vector<CInst*> pasted = Selected();
        ASSERT_EQ(pasted.size(), 2u);
        // A scale of 1 gives grid units. The first component is both leftmost and topmost, so its
        // corner is the corner of the set.
        const Gdiplus::RectF first = InstHandle(pasted[0]).GetBodyRectScaled(1);
        const Gdiplus::RectF second = InstHandle(pasted[1]).GetBodyRectScaled(1);
        if (c.left >= 0) {
            EXPECT_FLOAT_EQ(first.X, c.left) << c.at.X;
        } else {
            EXPECT_LE(second.X + second.Width, extent);
            // Together with the line above, this puts the right edge less than one grid unit from
            // the extent: the set is pushed back no further than needed.
            EXPECT_GT(second.X + second.Width, extent - 1);
        }
        EXPECT_FLOAT_EQ(first.Y, c.top) << c.at.Y;
        EXPECT_EQ(pasted[1]->GetX() - pasted[0]->GetX(), 6) << "the set keeps its shape";
        EXPECT_EQ(pasted[1]->GetY() - pasted[0]->GetY(), 8);
    }
}

TEST_F(ComponentClipboardTest, CutTakesTheSelectionAwayAsOneRecordedDeleteAndPasteBringsItBack) {
    CInst* a = Add(kPinsType, 10, 10, "kept");
    CInst* b = Add(kPinsType, 20, 10, "cut");
    Link(a, b);
    const std::vector<std::uint8_t> before = ModuleBytes(Top());
    Select({b});
    ASSERT_EQ(component_clipboard::CutSelection(view), "");
    EXPECT_EQ(Count(), 1);
    // The link from the kept component goes with the one that was cut.
    EXPECT_EQ(Top().GetContents().GetLinkCount(), 0);
    ASSERT_EQ(component_clipboard::Paste(view, std::nullopt), "");
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Selected().at(0)->GetLabel(), "cut");
    // The first undo takes the paste away, the second brings back the cut component and its link.
    view.GetRecording().UndoLast();
    view.GetRecording().UndoLast();
    EXPECT_EQ(ModuleBytes(Top()), before) << "the cut is undone with its link";
}

TEST_F(ComponentClipboardTest, WhatIsNotTheProgramsOwnOrDoesNotReadChangesNothing) {
    CInst* a = Add(kPinsType, 10, 10);
    Select({a});
    ASSERT_EQ(component_clipboard::CopySelection(view), "");
    std::vector<std::uint8_t> good;
    ASSERT_TRUE(GetClipboard().GetPrivateData(good));
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    std::vector<std::uint8_t> newer = good;
    // The first two bytes, low byte first, become 0x7fff, or 32767, which the paste must refuse as
    // a newer format.
    newer[0] = 0xff;
    newer[1] = 0x7f;
    std::vector<std::uint8_t> primitive = good;
    // The holder's type id names a plain component instead of a module.
    primitive[2] = std::uint8_t(kPinsType & 0xff);
    // The type id is also stored low byte first: 218 is 0x00da, so byte 2 becomes 0xda and byte 3
    // becomes 0.
    primitive[3] = std::uint8_t(kPinsType >> 8);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    const Case cases[] = {
        {"text", {}, "some text"},
        {"three bytes", {1, 2, 3}, nullptr},
        {"cut in half", truncated, nullptr},
        {"a newer format", newer, nullptr},
        {"no module", primitive, nullptr},
    };
    const std::vector<std::uint8_t> before = ModuleBytes(Top());
    for (const Case& c : cases) {
        if (c.text) GetClipboard().SetUtf8Text(c.text);
        else GetClipboard().SetPrivateData(c.bytes);
        // Selected afresh in each pass, so the last check can tell that a refused paste leaves the
        // selection alone.
        Select({a});
        const CString message = component_clipboard::Paste(view, std::nullopt);
        EXPECT_FALSE(message.IsEmpty()) << c.what;
        EXPECT_NE(std::string(message.GetString()).find("clipboard"), std::string::npos) << message.GetString();
        EXPECT_EQ(ModuleBytes(Top()), before) << c.what;
        // A refused paste must not leave an empty step in the undo history either.
        EXPECT_FALSE(view.GetRecording().CanUndo()) << c.what;
        EXPECT_EQ(Selected(), std::vector<CInst*>{a}) << c.what;
    }
    // A copy of nothing leaves what the clipboard held.
    GetClipboard().SetPrivateData(good);
    Model().ClearSelection(false);
    EXPECT_FALSE(component_clipboard::CopySelection(view).IsEmpty());
    EXPECT_TRUE(component_clipboard::CanPaste());
}

TEST_F(ComponentClipboardTest, APastedAfterDuplicateFiresOnceAndAPastedModuleLosesASyncIdWithoutItsPartner) {
    CInst* fired = Add(kAfterDuplicateType, 10, 10);
    CInst* counter = Add(kCounterType, 20, 10);
    Link(fired, counter);
    auto* module = static_cast<CInstCustom*>(Add(kModuleType, 10, 30));
    module->SetSyncId(7);
    auto* partner = static_cast<CInstCustom*>(Add(kModuleType, 30, 30));
    // Both modules share sync id 7, but only the first is selected, so its copy arrives without a
    // partner.
    partner->SetSyncId(7);
    Select({fired, counter, module});
    ASSERT_EQ(component_clipboard::CopySelection(view), "");
    ASSERT_EQ(component_clipboard::Paste(view, std::nullopt), "");
    const std::vector<CInst*> pasted = Selected();
    ASSERT_EQ(pasted.size(), 3u);
    // The copies follow the selection order: 0 is the firing component, 1 the counter, 2 the
    // module. The copied counter reads 1 because its link was copied too and the pasted component
    // fired through it once.
    EXPECT_EQ(pasted[1]->R2L_GetInt(pasted[1]->NextTriggerId(), 0), 1);
    EXPECT_EQ(counter->R2L_GetInt(counter->NextTriggerId(), 0), 0) << "the original did not fire";
    EXPECT_EQ(static_cast<CInstCustom*>(pasted[2])->GetSyncId(), 0);
    // Only the copy's id is reset to 0; the original keeps its pairing.
    EXPECT_EQ(module->GetSyncId(), 7);
}

}  // namespace
