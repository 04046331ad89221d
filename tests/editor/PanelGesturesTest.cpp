// The front-panel layout gestures driven by scripts of window messages against the window's own
// panel selection: client-area resizing, the readout's unit, edge alignment, item resizing,
// moving the selected items, the panel's rubber band, the panel menu and double clicks on panel
// items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/EditedPanel.h"
#include "support/HeadlessWindowTest.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;
using qm::test::RecordedAction;
using qm::test::RecordingActionFactory;
using qm::test::EditedPanel;
using qm::test::ScopedRunMode;

// Drives the schematic window with scripted mouse messages and checks what a gesture does to the
// front panel's selection, geometry and recorded actions. The fixture swaps in a factory that
// lists actions in a vector instead of carrying them out, so a test can read an action's arguments
// and see the state the gesture itself leaves behind. Press points come from the panel selection's
// own rectangles in client pixels at zoom 8, where one panel unit is 8 pixels. Tests clear the
// list between gestures when they check the actions of a single one, since it keeps what earlier
// gestures recorded.
constexpr float kZoom = 8;

// The application's main window, owner of the panel menu.
class MainWindow : public CWnd {};

// The editor at zoom 8 with one selected module in panel edit mode whose panel holds two items:
// A (4 x 3 units at (2, 2)) and B (4 x 1 units at (10, 2)), the panel of an enterable module.
class PanelGesturesTest : public HeadlessWindowTest {
protected:
    // Zoom 8 and a zero view offset keep panel units on whole client pixels, which the exact
    // rectangle comparisons rely on. The panel selection gets its module last, once both items
    // exist and the window has its synth.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        root->SetZoom(kZoom);
        root->SetViewOffset(PointF(0, 0));
        module = edited.module;
        a = edited.AddItem(RectF(2, 2, 4, 3));
        b = edited.AddItem(RectF(10, 2, 4, 1));
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        main.CreateEx(0, nullptr, "Main", WS_CHILD, 0, 0, 10, 10, host);
        window.SetMainWindow(&main);
        // From here on an action ends up in the list and does not change the panel, which is why
        // tests expect an item back at its press position after the release.
        window.GetRecording().SetFactory(std::make_unique<RecordingActionFactory>(recorded));
        window.GetModifier().SetSelection({InstHandle(module)});
        Panel().SetModule(InstHandle(module));
    }
    // Takes the window off the main window and the synth while both still exist; the fixture's
    // members are destroyed only after this returns.
    void TearDown() override {
        window.SetMainWindow(nullptr);
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    GuiSelection& Panel() { return window.GetGuiSelection(); }
    // Client pixels: the view is not scrolled.
    RectF Client() { return EditedPanel::ClientRect(Panel(), kZoom); }
    RectF ItemRect(CInstModuleGui* item) { return EditedPanel::ItemRect(Panel(), item, kZoom); }
    std::vector<CInstModuleGui*> Selected() { return EditedPanel::Selected(Panel()); }
    // A point of an item at fractions of its width and height.
    POINT At(CInstModuleGui* item, float fx, float fy) {
        // Fractions of 0 or 1 land on the border, where the resize corners and edge markers are;
        // 0.5 for both is the middle, where a press picks the item up.
        const RectF r = ItemRect(item);
        return POINT{LONG(std::lround(r.X + r.Width * fx)), LONG(std::lround(r.Y + r.Height * fy))};
    }
    void Send(UINT message, POINT p, WPARAM flags = 0) { window.SendMessage(message, flags, MakePointParam(p.x, p.y)); }
    // Presses, visits the path in order and releases at its last point, or at the press point when
    // the path is empty, which makes a plain click. The release carries the modifier flags without
    // MK_LBUTTON, since the button is up by then.
    void Drag(POINT from, const std::vector<POINT>& path, WPARAM flags = 0) {
        Send(WM_LBUTTONDOWN, from, flags | MK_LBUTTON);
        for (POINT p : path) Send(WM_MOUSEMOVE, p, flags | MK_LBUTTON);
        Send(WM_LBUTTONUP, path.empty() ? from : path.back(), flags);
    }

    // Declared before the synth, so the run mode is set before the synth is built and lasts until
    // it is gone.
    ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    EditedPanel edited{synth, *root, 4, 4};
    CInstCustom* module = nullptr;
    CInstModuleGui* a = nullptr;
    CInstModuleGui* b = nullptr;
    MainWindow main;
    CSchematicWnd window;
    std::vector<RecordedAction> recorded;
};

TEST_F(PanelGesturesTest, AClientEdgeWithinThreePixelsResizesLiveAndAlwaysRecordsTheResize) {
    const RectF c = Client();
    const RectF start = InstHandle(module).GetPanelRectScaled(kZoom);
    struct Case {
        const char* name;
        POINT press;
        POINT by;
        RectF expected;
    };
    // The moves along the resized axis are multiples of 8 pixels, so they are whole units; the 5
    // and 3 pixels across it must have no effect. For the left and top edges the origin moves and
    // the size shrinks by the same amount, which holds the opposite edge still: 16 pixels right
    // gives X + 16 and Width - 16.
    const Case cases[] = {
        {"left edge moves right", {LONG(c.X + 2), LONG(c.Y + 40)}, {16, 0}, RectF(start.X + 16, start.Y, start.Width - 16, start.Height)},
        {"top edge moves down", {LONG(c.X + 60), LONG(c.Y - 2)}, {0, 8}, RectF(start.X, start.Y + 8, start.Width, start.Height - 8)},
        {"right edge narrows", {LONG(c.GetRight() - 2), LONG(c.Y + 40)}, {-24, 5}, RectF(start.X, start.Y, start.Width - 24, start.Height)},
        {"bottom edge rises", {LONG(c.X + 60), LONG(c.GetBottom() + 2)}, {3, -16}, RectF(start.X, start.Y, start.Width, start.Height - 16)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorded.clear();
        // The previous case resized the panel live and its recorded action does not revert that,
        // so the start rectangle is put back. The press points were computed once from c and fit
        // only that rectangle.
        InstHandle(module).SetPanelRectScaled(start, kZoom);
        const POINT to{k.press.x + k.by.x, k.press.y + k.by.y};
        Send(WM_LBUTTONDOWN, k.press, MK_LBUTTON);
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelClientResize);
        Send(WM_MOUSEMOVE, to, MK_LBUTTON);
        const RectF live = InstHandle(module).GetPanelRectScaled(kZoom);
        EXPECT_TRUE(live.Equals(k.expected)) << live.X << " " << live.Y << " " << live.Width << " " << live.Height;
        Send(WM_LBUTTONUP, to);
        ASSERT_EQ(qm::test::ActionNames(recorded), std::vector<std::string>{"ResizeGuiClientArea"});
        EXPECT_TRUE(recorded[0].oldArea.Equals(start));
        EXPECT_TRUE(recorded[0].area.Equals(k.expected));
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    }
    InstHandle(module).SetPanelRectScaled(start, kZoom);
    recorded.clear();
    Drag({LONG(c.GetRight() - 1), LONG(c.Y + 40)}, {});
    EXPECT_EQ(qm::test::ActionNames(recorded), std::vector<std::string>{"ResizeGuiClientArea"}) << "even unchanged";
    recorded.clear();
    Drag({LONG(c.GetRight() - 4), LONG(c.Y + 40)}, {});
    EXPECT_TRUE(recorded.empty()) << "4 pixels inside is no edge";
}

TEST_F(PanelGesturesTest, MovesStepByWholeUnitsOrEighthsAndSnapWithShiftAndAMoveBackRecordsNothing) {
    struct Case {
        const char* name;
        WPARAM keys;
        LONG dx, dy;
        float expectedDx, expectedDy;
    };
    // One unit is 8 pixels, so 13 pixels are 1.625 units and round to 2, giving 16, while -3
    // pixels are less than half a unit and give 0. With Ctrl the step is an eighth of a unit, here
    // one pixel, so the mouse distance comes through unchanged.
    const Case cases[] = {
        {"whole units", 0, 13, -3, 16, 0},
        {"eighths with Ctrl", MK_CONTROL, 13, -4, 13, -4},
        {"eighths win over Shift", MK_CONTROL | MK_SHIFT, 5, 2, 5, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorded.clear();
        const POINT from = At(a, 0.5f, 0.5f);
        // The recorded offset must be the total from the press, not the sum of the moves: for 13
        // pixels the path visits 6 and then 13, which must not add up to 19.
        Drag(from, {{from.x + k.dx / 2, from.y}, {from.x + k.dx, from.y + k.dy}}, k.keys);
        ASSERT_EQ(qm::test::ActionNames(recorded), std::vector<std::string>{"OffsetGuiSelection"});
        EXPECT_EQ(recorded[0].dx, k.expectedDx);
        EXPECT_EQ(recorded[0].dy, k.expectedDy);
        EXPECT_TRUE(a->GetViewRect().Equals(RectF(2, 2, 4, 3))) << "moved back; the action makes the move";
    }

    recorded.clear();
    const POINT from = At(a, 0.5f, 0.5f);
    Drag(from, {{from.x + 11, from.y + 3}}, MK_SHIFT);
    ASSERT_EQ(recorded.size(), 1u);
    // A starts 2 units from the client area's left side, so this is its left edge in client pixels
    // after the move. With the view offset at zero, a remainder of 0 means that edge sits on a
    // unit line.
    const float x = Client().X + 2 * kZoom + recorded[0].dx;
    EXPECT_EQ(std::fmod(x, kZoom), 0) << "Shift puts the items on whole units";

    recorded.clear();
    Drag(from, {{from.x + 20, from.y + 9}, from});
    EXPECT_TRUE(recorded.empty()) << "back where it started";
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{a});
}

TEST_F(PanelGesturesTest, ACornerResizeStopsAtOneUnitAndRecordsTheAreaFromThePressRectangle) {
    Drag(At(a, 0.5f, 0.5f), {});
    recorded.clear();
    const POINT corner = At(a, 1, 1);
    Send(WM_LBUTTONDOWN, corner, MK_LBUTTON);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelItemResize);
    const POINT grow{corner.x + 16, corner.y + 8};
    Send(WM_MOUSEMOVE, grow, MK_LBUTTON);
    const RectF grown = a->GetViewRect();
    EXPECT_GT(grown.Width, 4) << "live";
    EXPECT_GT(grown.Height, 3);
    EXPECT_EQ(grown.X, 2) << "the left and top sides stay";
    // 80 pixels are 10 units, well past the opposite corner of the 32 x 24 pixel item. Width and
    // height stop at one unit and the top-left corner holds, so the rectangle does not flip over.
    const POINT past{corner.x - 80, corner.y - 80};
    Send(WM_MOUSEMOVE, past, MK_LBUTTON);
    EXPECT_TRUE(a->GetViewRect().Equals(RectF(2, 2, 1, 1))) << "never below one unit";
    Send(WM_LBUTTONUP, past);
    ASSERT_EQ(qm::test::ActionNames(recorded), std::vector<std::string>{"ChangeGuiItemArea"});
    // This area is in panel units, unlike the scaled pixels that the client area's resize records.
    EXPECT_TRUE(recorded[0].area.Equals(RectF(2, 2, 1, 1)));
    EXPECT_TRUE(a->GetViewRect().Equals(RectF(2, 2, 4, 3))) << "set back before the action applies";

    recorded.clear();
    Drag(At(a, 0, 0), {});
    EXPECT_EQ(qm::test::ActionNames(recorded), std::vector<std::string>{"ChangeGuiItemArea"}) << "unchanged, still recorded";
}

TEST_F(PanelGesturesTest, EdgeMarkersAreOfferedOnlyOnSidesLongerThanTwoUnitsAndToggleTheFlag) {
    Drag(At(b, 0.5f, 0.5f), {});
    recorded.clear();
    // B is one unit tall: no left marker, but a top one.
    Drag(At(b, 0, 0.5f), {});
    EXPECT_TRUE(recorded.empty()) << "a press there only picks the item up";
    // The top side is 4 units long, over the limit of two, so the same kind of click that did
    // nothing on the 1-unit left side now toggles the flag.
    Drag(At(b, 0.5f, 0), {});
    ASSERT_EQ(qm::test::ActionNames(recorded), std::vector<std::string>{"ToggleGuiItemEdgeAlignement"});
    EXPECT_EQ(recorded[0].connector, 2);
    EXPECT_TRUE(recorded[0].newFlag) << "the opposite of the item's flag";
}

TEST_F(PanelGesturesTest, CtrlClickOnTheReadoutSwitchesItsUnitAndAPlainClickDoesNot) {
    qm::test::ScopedPreference<bool> pixels(&CPreferences::m_showMeasurementsInPixels, false);
    // The rounds share one preference, so the second Ctrl click must turn the first one back:
    // false, then true, then false.
    for (const auto& [keys, expected] : {std::pair<WPARAM, bool>{0, false}, {MK_CONTROL, true}, {MK_CONTROL, false}}) {
        // A plain press there starts a band, which lets go of the selection and so of the label.
        EditedPanel::Select(Panel(), {a});
        // The label's rectangle is relative to the panel's origin, so the origin is added to reach
        // client pixels. The press lands 4 pixels in from the label's left side at half its
        // height.
        const RectF label = Panel().GetInfoLabelRect(kZoom);
        const PointF origin = Panel().GetPanelOrigin(kZoom);
        Drag(POINT{LONG(origin.X + label.X + 4), LONG(origin.Y + label.Y + label.Height / 2)}, {}, keys);
        EXPECT_EQ(GetPreferences().m_showMeasurementsInPixels, expected) << keys;
    }
    EXPECT_TRUE(recorded.empty());
}

TEST_F(PanelGesturesTest, ABandToTheRightSelectsWhatItEnclosesAndToTheLeftWhatItTouches) {
    const RectF ra = ItemRect(a);
    const POINT topLeft{LONG(ra.X - 3), LONG(ra.Y - 3)};
    // The band ends at the middle of B's width, so it covers only B's left half, and 3 pixels
    // below A, so A lies wholly inside.
    const POINT intoB{At(b, 0.5f, 0.5f).x, LONG(ra.GetBottom() + 3)};
    Drag(topLeft, {intoB});
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{a}) << "B is only touched";
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_EQ(window.GetPanelLayout().GetPanelRubberBand().Width, 0) << "the band is gone";

    const RectF rb = ItemRect(b);
    const POINT rightOfB{LONG(rb.GetRight() + 3), LONG(rb.GetBottom() + 3)};
    // This band ends a tenth of the way into A, below the top of both items, so it overlaps both
    // and encloses neither.
    Drag(rightOfB, {At(a, 0.1f, 0.1f)});
    EXPECT_EQ(Selected(), (std::vector<CInstModuleGui*>{a, b})) << "dragged left: touched";

    // Going back 4 pixels from a point 3 pixels outside B's corner puts the band 1 pixel into B.
    // Both items are selected at this point, so toggling B leaves A.
    Drag(rightOfB, {{rightOfB.x - 4, rightOfB.y - 4}}, MK_SHIFT);
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{a}) << "Shift toggles what the band finds";
    EXPECT_TRUE(recorded.empty());
}

TEST_F(PanelGesturesTest, ARightPressOpensThePanelMenuAndSelectsTheItemUnderIt) {
    const std::size_t shown = screen.GetShownMenus().size();
    Send(WM_RBUTTONDOWN, At(b, 0.5f, 0.5f), MK_RBUTTON);
    ASSERT_EQ(screen.GetShownMenus().size(), shown + 1);
    // The owner is the main window handed over in SetUp, not the schematic window that received
    // the press.
    EXPECT_EQ(screen.GetShownMenus().back().owner, main.m_hWnd);
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{b});
    EXPECT_EQ(window.GetPointer().capturedComponent, nullptr) << "the module gets no right press";
}

TEST_F(PanelGesturesTest, DoubleClicksEnterANestedPanelShowItsModuleWithShiftOrLeaveOnEmptySpace) {
    const POINT onB = At(b, 0.5f, 0.5f);
    // 150 and 80 pixels are 18.75 and 10 units, right of B's end at 14 and below A's end at 5.
    const POINT empty{LONG(Client().X + 150), LONG(Client().Y + 80)};
    Send(WM_LBUTTONDBLCLK, onB);
    EXPECT_EQ(Panel().GetCurrentModule().Get(), b->GetParent()) << "B's module's panel is edited";
    EXPECT_EQ(Panel().GetPath(), std::vector<InstHandle>{InstHandle(b->GetParent())});
    // Entering a nested panel changes the current module and the path, but not the module the
    // selection was opened on.
    EXPECT_EQ(Panel().GetModule(), module) << "inside the same module's panel";
    Send(WM_LBUTTONUP, onB);

    Send(WM_LBUTTONDBLCLK, empty);
    Send(WM_LBUTTONUP, empty);
    EXPECT_EQ(Panel().GetCurrentModule().Get(), module) << "left again";
    EXPECT_TRUE(Panel().GetPath().empty());

    // With Shift the schematic moves instead: it shows the module that contains B's module and
    // selects B's module there.
    Send(WM_LBUTTONDBLCLK, At(b, 0.2f, 0.5f), MK_SHIFT);
    Send(WM_LBUTTONUP, At(b, 0.2f, 0.5f), MK_SHIFT);
    EXPECT_EQ(window.GetModifier().GetShownModule(), module) << "the module holding the nested one";
    ASSERT_EQ(window.GetModifier().GetSelection().size(), 1u);
    EXPECT_EQ(window.GetModifier().GetSelection().front().Get(), b->GetParent());
}

}  // namespace
