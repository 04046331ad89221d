// Front-panel editing through the window with its own selection and the product's actions: an
// item dragged by two grid units and the client area's right edge dragged in, both recorded and
// undone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/EditedPanel.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedRunMode.h"
#include "window/KeyState.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;

constexpr float kZoom = 8;

// A selected module in panel edit mode at zoom 8 whose 30 x 20 front panel shows one item at
// (2, 2, 4, 3).
class PanelEditingTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        root->SetZoom(kZoom);
        root->SetViewOffset(PointF(0, 0));
        module = edited.module;
        item = edited.AddItem(RectF(2, 2, 4, 3));
        window.AttachSynth(&synth);
        window.CreateChild(host, 600, 400);
        window.GetModifier().SetSelection({InstHandle(module)});
        selection = &window.GetGuiSelection();
        selection->SetModule(InstHandle(module));
        ASSERT_EQ(selection->GetItems().size(), 1u);
    }
    void TearDown() override {
        ResetKeyState();
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    // Client pixels of a panel point in grid units (the view is not scrolled).
    POINT At(float x, float y) const {
        const PointF origin = selection->GetPanelOrigin(kZoom);
        return POINT{LONG(std::lround(origin.X + x * kZoom)), LONG(std::lround(origin.Y + y * kZoom))};
    }
    void Send(UINT message, POINT p, WPARAM flags = 0) { window.SendMessage(message, flags, MakePointParam(p.x, p.y)); }
    void Drag(POINT from, POINT to) {
        Send(WM_LBUTTONDOWN, from, MK_LBUTTON);
        Send(WM_MOUSEMOVE, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, MK_LBUTTON);
        Send(WM_MOUSEMOVE, to, MK_LBUTTON);
        Send(WM_LBUTTONUP, to, 0);
    }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    qm::test::EditedPanel edited{synth, *root, 4, 4};
    CInstCustom* module = nullptr;
    CInstModuleGui* item = nullptr;
    CSchematicWnd window;
    GuiSelection* selection = nullptr;
};

TEST_F(PanelEditingTest, AnItemDraggedTwoUnitsAndTheRightEdgeDraggedAreRecordedEdits) {
    const std::size_t before = window.GetRecording().GetUndoStack().GetDoneCount();
    Drag(At(4, 3.5f), At(6, 3.5f));
    EXPECT_TRUE(item->GetViewRect().Equals(RectF(4, 2, 4, 3)))
        << item->GetViewRect().X << " " << item->GetViewRect().Y;
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), before + 1);

    const RectF panel = module->GetPanelRect();
    // Narrowed: the placement cannot outgrow the panel.
    Drag(At(panel.Width, 10), At(panel.Width - 2, 10));
    EXPECT_FLOAT_EQ(module->GetPanelRect().Width, panel.Width - 2);
    EXPECT_FLOAT_EQ(module->GetPanelRect().X, panel.X);

    CUndoStack& stack = window.GetRecording().GetUndoStack();
    ASSERT_TRUE(stack.Undo());
    EXPECT_FLOAT_EQ(module->GetPanelRect().Width, panel.Width);
    ASSERT_TRUE(stack.Undo());
    EXPECT_TRUE(item->GetViewRect().Equals(RectF(2, 2, 4, 3)));
}

// The right Alt cycles through stacked selected items; the left one pans, whatever lies under the
// press.
TEST_F(PanelEditingTest, ARightAltPressCyclesStackedSelectedItemsAndALeftAltPressPans) {
    CInstModuleGui* over = edited.AddItem(RectF(3, 2, 4, 3));
    selection->Rebuild(InstHandle(module));
    selection->SetSelectedItems({GuiViewTransformChain(item), GuiViewTransformChain(over)});
    const POINT both = At(4, 3.5f);
    SetModifierKeys(false, false, false, true);
    std::vector<std::vector<CInstModuleGui*>> seen;
    for (int k = 0; k < 2; ++k) {
        Send(WM_LBUTTONDOWN, both, MK_LBUTTON);
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelSelectionMove);
        Send(WM_LBUTTONUP, both);
        seen.push_back(qm::test::EditedPanel::Selected(*selection));
    }
    EXPECT_EQ(seen, (std::vector<std::vector<CInstModuleGui*>>{{item}, {over}}));

    SetModifierKeys(false, false, true, false);
    Send(WM_LBUTTONDOWN, both, MK_LBUTTON);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kPanning);
    Send(WM_LBUTTONUP, both);
    EXPECT_EQ(qm::test::EditedPanel::Selected(*selection), std::vector<CInstModuleGui*>{over});
}

}  // namespace
