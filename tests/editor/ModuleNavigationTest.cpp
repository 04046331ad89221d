// Moving between modules: the navigator items, scrolling and zoom, the F-key bookmarks, the
// wireless and synchronised-copy cycles and the marks the view leaves on the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolboxModel.h"
#include "editor/RemovedComponents.h"
#include "modules/CInstCustom.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedRunMode.h"
#include "support/WirelessSchematic.h"

namespace {

using Gdiplus::PointF;
using qm::test::ScopedRunMode;

// Windows virtual-key codes, as SetBookmark and JumpToBookmark take them; GetBookmarkLabel turns
// the same code back into a name, 116 into "F5".
constexpr int kF1 = 112;
constexpr int kF2 = 113;
constexpr int kF5 = 116;

// A toolbox that keeps how often its lists were painted.
class PaintedToolbox : public IToolboxModel {
public:
    void SetSchematicWindow(CSchematicWnd*) override {}
    // Counts instead of painting, so a test can tell one repaint for a move from none or several.
    void RedrawNow() override { ++paints; }
    int paints = 0;
};

// A view attached to a schematic with no window created. Tests read the outcome through the
// engine's current module, the navigator items and the selection.
struct NavRig {
    NavRig() {
        // The expected numbers rest on this start: at zoom 8 the scroll limit is 1019 x 8 = 8152,
        // and offsets are counted from 0.
        root->SetZoom(8);
        root->SetViewOffset(PointF(0, 0));
        window.AttachSynth(&s.synth);
    }
    // Runs before any member is destroyed, so the window lets go of the toolbox and the engine
    // while both still exist.
    ~NavRig() {
        window.SetToolboxModel(nullptr);
        window.AttachSynth(nullptr);
    }
    CSchematicModifier& View() { return window.GetModifier(); }
    // Gives each new module the root's zoom, so that entering it does not change the scale unless
    // a test stores another one.
    CInstCustom* Module(CInstCustom& parent) {
        CInstCustom* module = s.Module(parent);
        module->SetZoom(8);
        return module;
    }
    std::vector<CInst*> Selected() {
        std::vector<CInst*> components;
        View().CollectSelectedComponents(components);
        return components;
    }
    std::vector<CInstCustom*> Items() { return View().GetNavItems(); }

    // Members are built in this order and destroyed in reverse: the run mode is set before the
    // schematic exists and outlasts it, root is read from s, and the window goes first.
    ScopedRunMode editor{0};
    WirelessSchematic s;
    CInstCustom* root = s.root;
    PaintedToolbox toolbox;
    CSchematicWnd window;
};

// The items form a path with an index into it. Leaving a module only moves the index back, so the
// part ahead stays until another module is entered from there.
TEST(ModuleNavigation, NavigatorItemsFollowTheWayInAndOut) {
    NavRig rig;
    CInstCustom* m = rig.Module(*rig.root);
    CInstCustom* n = rig.Module(*rig.root);
    EXPECT_EQ(rig.Items(), std::vector<CInstCustom*>{rig.root});

    ASSERT_TRUE(rig.View().EnterModule(InstHandle(m)));
    EXPECT_EQ(rig.Items(), (std::vector<CInstCustom*>{rig.root, m}));
    EXPECT_EQ(rig.View().GetNavIndex(), 1);
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), m);

    ASSERT_TRUE(rig.View().LeaveModule());
    EXPECT_EQ(rig.View().GetNavIndex(), 0);
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{m}) << "the module left is selected";
    EXPECT_FALSE(rig.View().LeaveModule()) << "the root has no parent";

    ASSERT_TRUE(rig.View().EnterModule(InstHandle(m)));
    EXPECT_EQ(rig.Items(), (std::vector<CInstCustom*>{rig.root, m})) << "coming back down the same way";
    EXPECT_EQ(rig.View().GetNavIndex(), 1);

    rig.View().LeaveModule();
    // Attached only now, so the count of 1 below covers a single step and none of the earlier
    // moves.
    rig.window.SetToolboxModel(&rig.toolbox);
    ASSERT_TRUE(rig.View().GoToNextNavItem());
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), m);
    EXPECT_EQ(rig.toolbox.paints, 1) << "its lists follow the module shown";
    rig.View().GoToNavItem(0);
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{m}) << "the way forward stays selected";
    // The index is 0 and m lies ahead of it. Entering n cuts the path after the root and appends
    // n, which gives two items and not three.
    ASSERT_TRUE(rig.View().EnterModule(InstHandle(n)));
    EXPECT_EQ(rig.Items(), (std::vector<CInstCustom*>{rig.root, n})) << "the old forward item is replaced";
    EXPECT_FALSE(rig.View().EnterModule(InstHandle(rig.s.Scripted(*n)))) << "not a module";
    // With two items the valid indexes are 0 and 1; 2 is one past the end and is refused.
    EXPECT_FALSE(rig.View().GoToNavItem(2));
}

TEST(ModuleNavigation, ARemovedModuleLeavesTheItemsAndBookmarks) {
    NavRig rig;
    CInstCustom* m = rig.Module(*rig.root);
    CInstCustom* inner = rig.Module(*m);
    rig.View().EnterModule(InstHandle(m));
    rig.View().SetBookmark(kF2);
    rig.View().EnterModule(InstHandle(inner));
    rig.View().SetBookmark(kF5);
    // Back to the root, so that the module about to be removed is in the items ahead and not the
    // one on show.
    rig.View().GoToNavItem(0);
    // The result is held until the test ends, because m and inner are still used for look-ups
    // after the removal.
    RemovedComponents removed = rig.View().RemoveComponents({InstHandle(m)});
    EXPECT_EQ(rig.Items(), std::vector<CInstCustom*>{rig.root});
    EXPECT_TRUE(rig.View().GetBookmarkLabel(InstHandle(m)).IsEmpty());
    EXPECT_TRUE(rig.View().GetBookmarkLabel(InstHandle(inner)).IsEmpty()) << "bookmarks inside go too";
    // The key no longer has a module, so the jump leaves the root on show.
    rig.View().JumpToBookmark(kF2);
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), rig.root);
    EXPECT_FALSE(rig.View().GoToNavItem(1));
}

TEST(ModuleNavigation, AModuleDeletedBehindTheViewsBackIsNeverShown) {
    NavRig rig;
    CInstCustom* m = rig.Module(*rig.root);
    rig.View().EnterModule(InstHandle(m));
    rig.View().SetBookmark(kF2);
    rig.View().LeaveModule();
    // Bypasses the view's RemoveComponents and destroys the module at once, while the items and
    // the F2 bookmark were made with it. The pointer m must not be used after this line.
    rig.root->GetContents().RemoveComponent(m).reset();
    rig.View().JumpToBookmark(kF2);
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), rig.root);
    // Index 1 was m's place in the path. The step is refused, and the items read afterwards hold
    // the root alone.
    EXPECT_FALSE(rig.View().GoToNavItem(1));
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), rig.root);
    EXPECT_EQ(rig.Items(), std::vector<CInstCustom*>{rig.root});
}

TEST(ModuleNavigation, BookmarksNameFunctionKeysAndTheOwnKeyGoesBack) {
    NavRig rig;
    CInstCustom* a = rig.Module(*rig.root);
    CInstCustom* b = rig.Module(*rig.root);
    rig.View().ShowModule(InstHandle(a));
    rig.View().SetBookmark(kF1);
    EXPECT_EQ(rig.View().GetBookmarkLabel(InstHandle(a)), "F1");
    rig.View().SetBookmark(kF5);
    EXPECT_EQ(rig.View().GetBookmarkLabel(InstHandle(a)), "F5") << "one key per module";
    // F5 replaced F1 as the key of a, so F1 is free again and the jump changes nothing.
    rig.View().JumpToBookmark(kF1);
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), a);

    rig.View().JumpToBookmark(kF5);
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), a) << "the own key without a previous module does nothing";
    rig.View().ShowModule(InstHandle(b));
    rig.View().SetBookmark(kF2);
    // From b this is a plain jump, since the own key of b is F2. It also makes b the module that
    // F5 returns to from a.
    rig.View().JumpToBookmark(kF5);
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), a);
    // Starting in a with b before it, three presses of F5 give b, a, b. The steps from a go back
    // by the own key; the step from b is an ordinary jump.
    const CInstCustom* expected[] = {b, a, b};
    for (const CInstCustom* module : expected) {
        rig.View().JumpToBookmark(kF5);
        EXPECT_EQ(rig.s.synth.GetCurrentModule(), module) << "the own key toggles with the module before";
    }
    // The loop ended in b, which owns F2. Setting F2 in a takes the key from b and also replaces
    // F5 on a.
    rig.View().ShowModule(InstHandle(a));
    rig.View().SetBookmark(kF2);
    EXPECT_EQ(rig.View().GetBookmarkLabel(InstHandle(a)), "F2");
    EXPECT_TRUE(rig.View().GetBookmarkLabel(InstHandle(b)).IsEmpty()) << "one module per key";
}

TEST(ModuleNavigation, ScrollAndZoomStayWithinTheSchematic) {
    NavRig rig;
    CSchematicModifier& view = rig.View();
    // Both axes would turn negative from the start at 0, one by far and one by 3.4, and both stop
    // at 0.
    view.ScrollBy(PointF(-1e6f, -3.4f));
    EXPECT_EQ(view.GetScrollOffset().X, 0);
    EXPECT_EQ(view.GetScrollOffset().Y, 0);
    // X stops at the far limit. Y goes from 0 to 10.5 and becomes 11, where rounding half to even
    // would give 10.
    view.ScrollBy(PointF(1e6f, 10.5f));
    EXPECT_EQ(view.GetScrollOffset().X, 8152) << "(1024 - 5) x 8";
    EXPECT_EQ(view.GetScrollOffset().Y, 11) << "rounded half away from zero";

    struct Case {
        float zoom;
        float expected;
    };
    // Zoom is a whole number from 1 to 200. 7.5 rounds to 8, 12.4 to 12, and 0.3 would round to 0
    // but is lifted to 1. NaN, which compares false with every number, also ends at 1.
    const Case cases[] = {{0.3f, 1}, {7.5f, 8}, {12.4f, 12}, {-4, 1}, {std::nanf(""), 1}, {1e9f, 200}};
    for (const Case& c : cases) {
        view.SetZoom(c.zoom, true);
        EXPECT_EQ(view.GetZoom(), c.expected) << c.zoom;
        view.ZoomTo(c.zoom, PointF(0, 0));
        EXPECT_EQ(view.GetZoom(), c.expected) << c.zoom;
    }
}

TEST(ModuleNavigation, AStoredViewOutsideItsLimitsIsLimitedWhenShown) {
    NavRig rig;
    struct Case {
        float zoom;
        PointF offset;
        float zoomShown;
        PointF offsetShown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The offset limit follows the limited zoom: 900 becomes 200, so X stops at 1019 x 200 =
    // 203800. At zoom 1 an offset of 40 is within 1019 and stays. In the last case 8152 is kept,
    // so the limit itself is allowed.
    const Case cases[] = {
        {0, PointF(-20, 40), 1, PointF(0, 40)},
        {nan, PointF(nan, 3.5f), 1, PointF(0, 4)},
        {900, PointF(1e9f, 10), 200, PointF(1019 * 200, 10)},
        {8, PointF(9000, 8152), 8, PointF(8152, 8152)},
    };
    for (const Case& c : cases) {
        CInstCustom* m = rig.Module(*rig.root);
        // Stored straight on the module, past the view's own limits, and replacing the zoom of 8
        // set by Module.
        m->SetZoom(c.zoom);
        m->SetViewOffset(c.offset);
        ASSERT_TRUE(rig.View().EnterModule(InstHandle(m)));
        // Read from the module and not from the view: showing it writes the limited values back to
        // where they are stored.
        EXPECT_EQ(m->GetZoom(), c.zoomShown) << c.zoom;
        EXPECT_EQ(m->GetViewOffset().X, c.offsetShown.X) << c.zoom;
        EXPECT_EQ(m->GetViewOffset().Y, c.offsetShown.Y) << c.zoom;
        rig.View().LeaveModule();
    }
}

TEST(ModuleNavigation, SynchronisedCopiesCycleForwardAndBack) {
    NavRig rig;
    CInstCustom* first = rig.Module(*rig.root);
    CInstCustom* holder = rig.Module(*rig.root);
    // The second copy lies inside the holder, one level lower than the others, so the cycle has to
    // change the module on show to reach it.
    CInstCustom* copies[] = {first, rig.Module(*holder), rig.Module(*rig.root)};
    for (CInstCustom* copy : copies) copy->SetSyncId(7);
    // A module with another sync id, which must not be counted: syncCount below stays 3.
    rig.Module(*rig.root)->SetSyncId(9);
    NavigationCycles& cycles = rig.s.synth.Window().Cycles();
    // In the order of the tree: the first copy, the holder with the second inside, the third.
    const int forward[] = {1, 2, 0};
    // Indexes into copies: from copy 0 the steps reach 1 and 2, then wrap to 0.
    const int forwardAt[] = {1, 2, 0};
    rig.View().SetSelected(InstHandle(copies[0]), true);
    for (int k = 0; k < 3; ++k) {
        // The empty handle names no component, so the first step starts from the selected copy and
        // later ones carry on the running cycle.
        rig.View().FocusNext(InstHandle(nullptr));
        EXPECT_EQ(cycles.syncStep, forward[k]);
        EXPECT_EQ(cycles.syncCount, 3);
        EXPECT_EQ(cycles.syncCurrent, copies[forwardAt[k]]);
        EXPECT_EQ(cycles.syncOrigin, copies[0]);
        EXPECT_EQ(rig.Selected(), std::vector<CInst*>{copies[forwardAt[k]]});
        // The module on show is the parent of the copy reached: the root, then the holder, then
        // the root again.
        EXPECT_EQ(rig.s.synth.GetCurrentModule(), copies[forwardAt[k]]->GetParent());
    }
    // The forward loop ended with copy 0 selected, so after the reset the backward cycle starts
    // from it too and wraps at once to 2.
    rig.View().ResetCycles();
    EXPECT_FALSE(cycles.IsSyncActive());
    const int back[] = {2, 1, 0};
    const int backAt[] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) {
        rig.View().FocusPrev(InstHandle(nullptr));
        EXPECT_EQ(cycles.syncStep, back[k]);
        EXPECT_EQ(cycles.syncCurrent, copies[backAt[k]]);
    }

    // The backward loop also ended on copy 0, so the next step forward reaches the copy changed
    // here.
    copies[1]->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &rig.s.synth, copies[1], 2, 2));
    rig.View().ResetCycles();
    rig.View().FocusNext(InstHandle(nullptr));
    EXPECT_TRUE(cycles.outOfSync) << "the second copy no longer matches the first";
}

// The tree is root, top, then home and sibling side by side. The output sits in home and the input
// in sibling, and the cycle stands for the output by showing home from top.
TEST(ModuleNavigation, TheWirelessCycleShowsWhereEachPartnerIsHeard) {
    NavRig rig;
    CInstCustom* top = rig.Module(*rig.root);
    CInstCustom* home = rig.Module(*top);
    CInstCustom* sibling = rig.Module(*top);
    CInstWirelessOut* outward = rig.s.Out(*home, 2, "k", CInstWirelessOut::kOutwardTypeId);
    CInstWirelessIn* heard = rig.s.In(*sibling, 2, "k");
    // Pairs the output with the input once both are in place; the cycle below needs that pair.
    rig.root->RematchAllWireless();
    ASSERT_EQ(heard->GetSources(), std::vector<CInstWirelessOut*>{outward});

    rig.View().NextWirelessPartner(InstHandle(heard));
    EXPECT_TRUE(rig.View().IsWirelessCycleActive());
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), top) << "two levels above the outward output";
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{home});
    int count = 0;
    bool isInput = false;
    // Returns the position in the cycle, here partner 1 of 1. The flag tells that the cycle began
    // at an input, and both variables start with other values to show that they are written.
    EXPECT_EQ(rig.View().GetWirelessCycleInfo(&count, &isInput), 1);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(isInput);

    // An empty handle continues the active cycle instead of starting a new one.
    rig.View().NextWirelessPartner(InstHandle(nullptr));
    EXPECT_EQ(rig.s.synth.GetCurrentModule(), sibling);
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{heard}) << "after the last partner comes the origin";
    // One step back from the origin is the last partner, which is also the only one here.
    rig.View().PrevWirelessPartner(InstHandle(nullptr));
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{home});

    // Going to an item selects the cycle's member seen there.
    ASSERT_EQ(rig.Items(), (std::vector<CInstCustom*>{rig.root, top, sibling}));
    ASSERT_TRUE(rig.View().GoToNavItem(2));
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{heard});
    ASSERT_TRUE(rig.View().GoToNavItem(1));
    EXPECT_EQ(rig.Selected(), std::vector<CInst*>{home}) << "the module holding the outward output";
    ASSERT_TRUE(rig.View().GoToNavItem(0));
    EXPECT_TRUE(rig.Selected().empty()) << "no member is seen from the root";
    rig.View().ResetCycles();
    EXPECT_FALSE(rig.View().IsWirelessCycleActive());
    // The return value of -1 is what tells that no cycle is active.
    EXPECT_EQ(rig.View().GetWirelessCycleInfo(&count, &isInput), -1);
}

TEST(ModuleNavigation, TheMarkedChildIsTheMarkOrItsModuleOneLevelDown) {
    NavRig rig;
    CInstCustom* top = rig.Module(*rig.root);
    CInstCustom* middle = rig.Module(*top);
    CInstCustom* deep = rig.Module(*middle);
    CInstWirelessIn* mark = rig.s.In(*deep, 2, "k");
    NavigationCycles& cycles = rig.s.synth.Window().Cycles();
    struct Case {
        CInstCustom* asked;
        CInst* expected;
    };
    // The mark lies directly in deep, so deep answers with the mark and middle with deep. For top
    // and the root it is too far down, and they answer null although they contain it.
    const Case cases[] = {{deep, mark}, {middle, deep}, {top, nullptr}, {rig.root, nullptr}};
    // The flag chooses the mark: false reads wirelessOrigin, true reads wirelessCurrent.
    for (bool second : {false, true}) {
        // Also clears the mark set in the pass before, so that one mark at most is set at a time.
        cycles.Reset();
        for (const Case& c : cases) EXPECT_EQ(c.asked->FindMarkedChild(second), nullptr) << "no mark";
        (second ? cycles.wirelessCurrent : cycles.wirelessOrigin) = mark;
        for (const Case& c : cases) EXPECT_EQ(c.asked->FindMarkedChild(second), c.expected) << second;
        EXPECT_EQ(deep->FindMarkedChild(!second), nullptr) << "the other mark is empty";
    }
    // Built with a null engine, so there are no cycles to read and the answer has to be null.
    CInstCustom loose(1, nullptr, nullptr, 0, 0);
    EXPECT_EQ(loose.FindMarkedChild(false), nullptr) << "no engine";
}

TEST(ModuleNavigation, TabOrderStepsThroughFocusableComponentsAndWraps) {
    NavRig rig;
    CInst* a = rig.s.Scripted(*rig.root);
    CInst* b = rig.s.Scripted(*rig.root);
    b->MoveBy(10, 0);
    // With two components, b is both the next and the previous one of a; the wrap shows in the
    // step on from b and the step back from a.
    EXPECT_EQ(rig.View().NextInTabOrder(InstHandle(a)).Get(), b);
    EXPECT_EQ(rig.View().NextInTabOrder(InstHandle(b)).Get(), a) << "wraps";
    EXPECT_EQ(rig.View().PrevInTabOrder(InstHandle(a)).Get(), b);
    // With a alone, the search would come round to where it began; the result is an empty handle
    // and not a itself.
    rig.root->GetContents().RemoveComponent(b).reset();
    EXPECT_TRUE(rig.View().NextInTabOrder(InstHandle(a)).IsEmpty()) << "only itself";
}


// --- Double clicks and zoom on a window of the headless screen

class DoubleClickNavigation : public HeadlessWindowTest {
protected:
    // The base set-up comes first. The schematic gets its zoom and offset before the window is
    // attached, and the 400 x 300 size makes (200, 150) the centre that the zoom test expects.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        s.root->SetZoom(8);
        s.root->SetViewOffset(PointF(0, 0));
        window.AttachSynth(&s.synth);
        window.CreateChild(host, 400, 300);
        ASSERT_TRUE(window.HasWindow());
        module = s.Module(*s.root);
        module->SetZoom(8);
        module->MoveBy(-18, -28);
    }
    // The reverse of the set-up: the window is destroyed, then detached from the engine, and the
    // base is torn down last.
    void TearDown() override {
        window.DestroyWindow();
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    // Worked out afresh from the current zoom and view at each call, so it stays right after a
    // zoom change. The cast to int drops fractions, which can shift the point by just under a
    // pixel.
    POINT CentreOf(CInst* component) {
        const Gdiplus::RectF body = window.GetModifier().SchematicToWindow(InstHandle(component).GetBodyRectScaled(window.GetModifier().GetZoom()));
        return POINT{int(body.X + body.Width / 2), int(body.Y + body.Height / 2)};
    }
    void Send(UINT message, POINT p) { window.SendMessage(message, 0, MakePointParam(p.x, p.y)); }
    std::vector<CInst*> Selected() {
        std::vector<CInst*> components;
        window.GetModifier().CollectSelectedComponents(components);
        return components;
    }

    ScopedRunMode editor{0};
    WirelessSchematic s;
    CSchematicWnd window;
    CInstCustom* module = nullptr;
    // Inside the 400 x 300 window but away from the module, which SetUp moves up and to the left.
    const POINT empty{300, 250};
};

TEST_F(DoubleClickNavigation, ASelectedModuleIsEnteredAndEmptySpaceGoesUpToTheParent) {
    // Selected beforehand, because a double click enters only a module that is already selected.
    window.GetModifier().SetSelection({InstHandle(module)});
    Send(WM_LBUTTONDBLCLK, CentreOf(module));
    ASSERT_EQ(s.synth.GetCurrentModule(), module);
    // Windows sends a button-up after the double-click message too; sending it ends the press
    // before the next step.
    Send(WM_LBUTTONUP, CentreOf(module));

    Send(WM_LBUTTONDBLCLK, empty);
    EXPECT_EQ(s.synth.GetCurrentModule(), s.root);
    EXPECT_EQ(Selected(), std::vector<CInst*>{module}) << "the module left is the selection";
    Send(WM_LBUTTONUP, empty);

    ASSERT_TRUE(window.GetModifier().EnterModule(InstHandle(module)));
    Send(WM_RBUTTONDBLCLK, empty);
    EXPECT_EQ(s.synth.GetCurrentModule(), s.root) << "a right double click on empty space goes up too";
}

// Covers the two cases with nowhere to go: a module not yet selected, and empty space at the root,
// which has no parent.
TEST_F(DoubleClickNavigation, OtherwiseTheDoubleClickIsTheSecondPress) {
    // An unselected module: the press selects it and nothing is entered.
    window.GetModifier().SetSelection({});
    Send(WM_LBUTTONDBLCLK, CentreOf(module));
    Send(WM_LBUTTONUP, CentreOf(module));
    EXPECT_EQ(s.synth.GetCurrentModule(), s.root);
    EXPECT_EQ(Selected(), std::vector<CInst*>{module});
    // Empty space at the root: the press clears the selection.
    Send(WM_LBUTTONDBLCLK, empty);
    Send(WM_LBUTTONUP, empty);
    EXPECT_EQ(s.synth.GetCurrentModule(), s.root);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(DoubleClickNavigation, OnALinkedInputOfTheSelectedModuleTheDoubleClickIsThePressNotAnEntry) {
    // A MIDI input port makes the module's input, inside the module's body.
    module->GetContents().AddComponent(CreateComponent(73, &s.synth, module, 2, 2));
    ASSERT_EQ(module->GetInputCount(), 1u);
    const PointF connector = window.GetModifier().SchematicToWindow(InstHandle(module).GetConnectorPoint(0, 8));
    // Moved 0.4 x 8 = 3.2 pixels to the right of the connector point, to land on the module's body
    // as well as on its input. The hit test below confirms the body.
    const POINT onInput{LONG(connector.X + 0.4f * 8), LONG(connector.Y)};
    InstHandle hit(nullptr);
    ASSERT_TRUE(window.GetModifier().HitTestComponent(window.GetModifier().WindowToSchematic(PointF(float(onInput.x), float(onInput.y))), hit));
    ASSERT_EQ(hit.Get(), module);

    window.GetModifier().SetSelection({InstHandle(module)});
    Send(WM_LBUTTONDBLCLK, onInput);
    ASSERT_EQ(s.synth.GetCurrentModule(), module) << "an input without links does not hold the module back";
    Send(WM_LBUTTONUP, onInput);
    // Back to the root, so that the same click can be repeated with the link as the only
    // difference.
    ASSERT_TRUE(window.GetModifier().LeaveModule());

    ScriptedComponent* source = s.Scripted(*s.root);
    source->AddOutput(4);
    ConnectComponents(*s.root, source->Out(0), *module->GetModuleInput(0));
    window.GetModifier().SetSelection({InstHandle(module)});
    Send(WM_LBUTTONDBLCLK, onInput);
    EXPECT_EQ(s.synth.GetCurrentModule(), s.root) << "not entered";
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kLinkDrag) << "the press picked up the input's link";
    // Released on the same input, so the drag ends where it began and the link count stays 1,
    // neither 0 nor 2.
    Send(WM_LBUTTONUP, onInput);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_EQ(module->GetModuleInput(0)->GetLinks().size(), 1u) << "put back where it was";
}

TEST_F(DoubleClickNavigation, AZoomChangeBringsTheSelectionsCentreToTheWindowsCentre) {
    // Leaves room to centre. The scroll offset cannot go below 0, so at zoom 12 the module's
    // centre must lie at least 200 / 12, about 16.7 units, from the left and 150 / 12 = 12.5 from
    // the top.
    module->MoveBy(38, 28);
    window.GetModifier().SetSelection({InstHandle(module)});
    window.GetModifier().SetZoom(12, false);
    const POINT centre = CentreOf(module);
    // Half of 400 by 300, with one pixel allowed for the rounded scroll offset and the whole-pixel
    // centre.
    EXPECT_NEAR(centre.x, 200, 1);
    EXPECT_NEAR(centre.y, 150, 1);
}

}  // namespace
