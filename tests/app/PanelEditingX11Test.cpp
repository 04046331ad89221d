// End to end in the editing application's frame under the test's own Xvfb: a module laid out in
// panel edit mode, driven with xdotool. A panel item dragged by two grid units and the client
// area's right edge dragged in reach the saved file; with two stacked items selected, a click
// with the right Alt held cycles the selection (the left Alt would pan).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/AppFrame.h"
#include "app/SchematicDocument.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CModuleFrontPanel.h"
#include "support/EditedPanel.h"
// After the others: the X11 headers it brings define macros (None, Bool) that clash with their names.
#include "support/AppFrameFixture.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/X11Display.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;
using qm::test::EditedPanel;
using qm::test::RunXdotool;
using qm::test::X11WindowRig;

CInstCustom* FindModule(CInstCustom& module, const char* label) {
    for (const auto& component : module.GetContents().GetComponents())
        if (component->GetLabel() == CString(label)) return dynamic_cast<CInstCustom*>(component.get());
    return nullptr;
}

// The panel item a sub-module shows on its parent's panel.
CInstModuleGui* ItemOf(CInstCustom* sub) { return sub && sub->GetAutoFrontPanel() ? sub->GetAutoFrontPanel()->GetGui() : nullptr; }

// A module far from the demo's components, scrolled into the view: its 30 x 20 panel holds A at
// (2, 2, 4, 3) and B over it at (3, 2, 4, 3); it is selected, in panel edit mode.
class PanelEditingX11Test : public qm::test::AppFrameFixture {
protected:
    void SetUp() override {
        AppFrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        zoom = modifier.GetZoom();
        edited = std::make_unique<EditedPanel>(Synth(), Top(), 600, 600);
        edited->module->SetLabel("Laid out");
        a = edited->AddItem(RectF(2, 2, 4, 3));
        b = edited->AddItem(RectF(3, 2, 4, 3));
        a->GetParent()->SetLabel("A");
        b->GetParent()->SetLabel("B");
        modifier.SetScrollOffset(PointF(600 * zoom - 40, 600 * zoom - 40));
        modifier.SetSelection({InstHandle(edited->module)});
        frame->GetView().Invalidate();
        X11WindowRig::Settle();
    }
    GuiSelection& Panel() { return frame->GetView().GetGuiSelection(); }
    // The view's point of a point of the panel in grid units.
    POINT At(float x, float y) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        const GuiSelection shown(InstHandle(edited->module));
        const PointF origin = modifier.SchematicToWindow(shown.GetPanelOrigin(zoom));
        return POINT{LONG(std::lround(origin.X + x * zoom)), LONG(std::lround(origin.Y + y * zoom))};
    }
    bool MoveTo(POINT p) {
        return RunXdotool({"mousemove", "--sync", "--window", ViewId(), std::to_string(p.x), std::to_string(p.y)}) == 0;
    }
    // Pressed, moved there in four steps and let go.
    void Drag(POINT from, POINT to) {
        ASSERT_TRUE(MoveTo(from));
        ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
        X11WindowRig::Settle();
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(MoveTo(POINT{from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4}));
            X11WindowRig::Settle();
        }
        ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    }

    float zoom = 8;
    std::unique_ptr<EditedPanel> edited;
    CInstModuleGui* a = nullptr;
    CInstModuleGui* b = nullptr;
};

}  // namespace

TEST_F(PanelEditingX11Test, AnItemAndTheClientEdgeDraggedReachTheFileAndTheRightAltCyclesStackedItems) {
    // A, where B does not cover it, two units to the right.
    Drag(At(2.5f, 3.5f), At(4.5f, 3.5f));
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return a->GetViewRect().X == 4; })) << a->GetViewRect().X;
    EXPECT_TRUE(a->GetViewRect().Equals(RectF(4, 2, 4, 3)));
    EXPECT_TRUE(b->GetViewRect().Equals(RectF(3, 2, 4, 3))) << "only the item pressed moves";

    // The client area's right edge, two units in.
    const RectF panel = edited->module->GetPanelRect();
    Drag(At(panel.Width, 12), At(panel.Width - 2, 12));
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return edited->module->GetPanelRect().Width == panel.Width - 2; }))
        << edited->module->GetPanelRect().Width;

    // B alone where A does not reach, then A added with Shift: both selected, B first. Below the
    // middle of the sides, where the one selected item has its edge-alignment handles.
    ASSERT_TRUE(Click(At(3.3f, 4.5f)));
    X11WindowRig::Settle();
    ASSERT_TRUE(MoveTo(At(7.7f, 4.5f)));
    ASSERT_EQ(RunXdotool({"keydown", "shift", "click", "1", "keyup", "shift"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return EditedPanel::Selected(Panel()).size() == 2; }));
    // By keycode: xdotool would hold the left Alt too for the key's name.
    const std::string rightAlt = std::to_string(XKeysymToKeycode(GetX11Display().GetConnection(), XK_Alt_R));
    const PointF scroll = frame->GetView().GetModifier().GetScrollOffset();
    std::vector<std::vector<CInstModuleGui*>> seen;
    for (const float x : {5.0f, 6.0f}) {  // apart, so that the two clicks make no double click
        ASSERT_TRUE(MoveTo(At(x, 3.5f)));
        const std::vector<CInstModuleGui*> before = EditedPanel::Selected(Panel());
        ASSERT_EQ(RunXdotool({"keydown", rightAlt, "click", "1", "keyup", rightAlt}), 0);
        X11WindowRig::PumpUntil([&] { return EditedPanel::Selected(Panel()) != before; });
        seen.push_back(EditedPanel::Selected(Panel()));
    }
    // The topmost selected item under the point is B: the cycle goes down to A, then wraps to B.
    EXPECT_EQ(seen, (std::vector<std::vector<CInstModuleGui*>>{{a}, {b}}));
    EXPECT_EQ(frame->GetView().GetModifier().GetScrollOffset().X, scroll.X) << "no pan";

    const std::string path = folder.Path() + "/laid-out.qms";
    ASSERT_TRUE(frame->SaveTo(path.c_str()));
    ASSERT_TRUE(frame->OpenFile(path.c_str()));
    CInstCustom* reopened = FindModule(Top(), "Laid out");
    ASSERT_NE(reopened, nullptr);
    EXPECT_FLOAT_EQ(reopened->GetPanelRect().Width, panel.Width - 2);
    EXPECT_FLOAT_EQ(reopened->GetPanelRect().X, panel.X);
    CInstModuleGui* itemA = ItemOf(FindModule(*reopened, "A"));
    CInstModuleGui* itemB = ItemOf(FindModule(*reopened, "B"));
    ASSERT_NE(itemA, nullptr);
    ASSERT_NE(itemB, nullptr);
    EXPECT_TRUE(itemA->GetViewRect().Equals(RectF(4, 2, 4, 3))) << itemA->GetViewRect().X << " " << itemA->GetViewRect().Y;
    EXPECT_TRUE(itemB->GetViewRect().Equals(RectF(3, 2, 4, 3)));
}
