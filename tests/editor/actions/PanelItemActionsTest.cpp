/*
 * Checks the edits made to items on a front panel (area, offset, edge flags) and to a panel's
 * client area, and the transform chain they work through. A chain pairs a gui with the views it is
 * seen through: reading maps the gui's rectangle outwards, writing maps a rectangle back inwards.
 * Actions take chains or handles plus screen values, and the tests apply them directly, through an
 * undo stack or through the window, then read the gui's own rectangle. Cloning for copies and the
 * spread of an edit to synchronised modules are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "core/CPreferences.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "editor/CUndoStack.h"
#include "editor/IEditActionFactory.h"
#include "editor/actions/CActionChangeGuiItemArea.h"
#include "editor/actions/CActionOffsetGuiSelection.h"
#include "editor/actions/CActionResizeGuiClientArea.h"
#include "editor/actions/CActionToggleGuiItemEdgeAlignement.h"
#include "modules/CModuleFrontPanel.h"
#include "modules/GuiViewTransformChain.h"
#include "support/PanelSchematic.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// A view that shows its inside scaled and then shifted, as a scale inside a section does.
class ScaleAndOffset : public IGuiItemTransform {
public:
    ScaleAndOffset(float scale, float dx, float dy) : m_scale(scale), m_dx(dx), m_dy(dy) {}
    // The offset moves the position but not the size. With scale 2 and offset (1, 3), the
    // rectangle (7, 5, 3, 2) becomes (15, 13, 6, 4).
    RectF ToOuter(const RectF& r) const override {
        return RectF(r.X * m_scale + m_dx, r.Y * m_scale + m_dy, r.Width * m_scale, r.Height * m_scale);
    }
    // Exact inverse of ToOuter for a finite scale other than zero. A scale of zero or NaN yields
    // infinities or NaN, which NonFiniteMappingLeavesTheItem relies on.
    RectF ToInner(const RectF& r) const override {
        return RectF((r.X - m_dx) / m_scale, (r.Y - m_dy) / m_scale, r.Width / m_scale, r.Height / m_scale);
    }

private:
    float m_scale, m_dx, m_dy;
};

// The tolerance absorbs float rounding from mapping out and back. A NaN in any field fails, since
// no comparison with NaN holds.
void ExpectRect(const RectF& actual, const RectF& expected, const char* what) {
    EXPECT_NEAR(actual.X, expected.X, 1e-4) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-4) << what;
    EXPECT_NEAR(actual.Width, expected.Width, 1e-4) << what;
    EXPECT_NEAR(actual.Height, expected.Height, 1e-4) << what;
}

// The schematic is a base class, so it is constructed before the members and destroyed after them;
// window can therefore refer to synth for its whole life.
class PanelItemActions : public ::testing::Test, protected PanelSchematic {
protected:
    PanelItemActions() { window.AttachSynth(&synth); }
    // Detaches the synth before the members are destroyed, while window is still complete.
    ~PanelItemActions() override { window.AttachSynth(nullptr); }
    CSchematicModifier* Context() { return &window.GetModifier(); }

    qm::test::ScopedRunMode editor{0};
    // Held at false for the length of a test, as the tests read rectangles straight after an
    // action without waiting.
    qm::test::ScopedPreference<bool> still{&CPreferences::m_animateModules, false};
    CSchematicWnd window;
};

// A chain without a gui must skip its transforms as well. Mapping an empty rectangle through this
// view would give (1, 1, 0, 0), so the expected zeros show that the null check comes first.
TEST_F(PanelItemActions, NullChainReadsZeroAndIgnoresWrites) {
    GuiViewTransformChain empty(nullptr);
    ScaleAndOffset doubled(2, 1, 1);
    empty.transforms.push_back(&doubled);
    ExpectRect(empty.GetRect(), RectF(), "null gui");
    empty.SetRect(RectF(1, 2, 3, 4));
    empty.SetEdge(1, true);
    EXPECT_FALSE(empty.TestEdge(1));
    EXPECT_EQ(empty.GetModuleLabel(), CString());
    std::vector<GuiViewTransformChain> chains{empty};
    // A null entry in the list must not stop or break the offset of a group.
    OffsetGuiItems(chains, PointF(5, 5));
    ExpectRect(chains[0].GetRect(), RectF(), "after an offset");
}

// The delta lands in the outermost space whatever lies between: the nested item moves on screen
// exactly as the plain one does.
TEST_F(PanelItemActions, NestedItemMovesByTheSameOuterDelta) {
    // Going through inner and then outer, the gui's (7, 5, 3, 2) becomes (15, 13, 6, 4) and then
    // (11.5, 4.5, 3, 2). The delta gives (13, 3.75, 3, 2), which maps back to (8.5, 4.25, 3, 2).
    ScaleAndOffset inner(2, 1, 3), outer(0.5f, 4, -2);
    GuiViewTransformChain plain(first);
    GuiViewTransformChain nested(second);
    nested.transforms = {&inner, &outer};
    const RectF plainBefore = plain.GetRect(), nestedBefore = nested.GetRect();
    // The vector holds copies of the chains, but they point at the same guis, so plain and nested
    // see the move.
    std::vector<GuiViewTransformChain> chains{plain, nested};
    OffsetGuiItems(chains, PointF(1.5f, -0.75f));
    ExpectRect(plain.GetRect(), RectF(plainBefore.X + 1.5f, plainBefore.Y - 0.75f, plainBefore.Width, plainBefore.Height),
               "plain");
    ExpectRect(nested.GetRect(),
               RectF(nestedBefore.X + 1.5f, nestedBefore.Y - 0.75f, nestedBefore.Width, nestedBefore.Height), "nested");
    // The two views together keep sizes (2 x 0.5), so the gui's own rectangle moved by the delta.
    ExpectRect(second->GetViewRect(), RectF(7 + 1.5f, 5 - 0.75f, 3, 2), "inner rectangle");
}

// Two views that cannot be inverted: a NaN scale spoils every coordinate, and a zero scale divides
// by zero. SetRect has to drop such a result instead of storing it in the gui.
TEST_F(PanelItemActions, NonFiniteMappingLeavesTheItem) {
    ScaleAndOffset broken(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    ScaleAndOffset flat(0, 0, 0);
    for (const IGuiItemTransform* transform : {static_cast<const IGuiItemTransform*>(&broken), static_cast<const IGuiItemTransform*>(&flat)}) {
        GuiViewTransformChain chain(first);
        chain.transforms = {transform};
        chain.SetRect(RectF(1, 1, 2, 2));
        // This is where the fixture places first, so neither write got through.
        ExpectRect(first->GetViewRect(), RectF(2, 1, 4, 3), "unchanged");
    }
}

// The label belongs to the module that owns the gui, not to the gui. second shows the result for a
// module that was given no label here.
TEST_F(PanelItemActions, ModuleLabelIsTheOwningModules) {
    first->GetParent()->SetLabel("Knob");
    EXPECT_EQ(GuiViewTransformChain(first).GetModuleLabel(), CString("Knob"));
    EXPECT_EQ(GuiViewTransformChain(second).GetModuleLabel(), CString());
}

// Each action applied and reverted twice through a real record, the panel read back exactly.
TEST_F(PanelItemActions, ApplyAndRevertRestoreThePanel) {
    // Offsets and client-area rectangles arrive in screen units and are divided by the zoom, so
    // the expected values below depend on this 16.
    root->SetZoom(16);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CAction>()> make;
        std::function<RectF()> read;
        RectF applied;
    };
    // Packs two edge flags into X and Y so that the edge row can share the rectangle reader of the
    // other rows. Flag 8 is there to show that toggling flag 1 leaves it alone.
    auto edges = [&] { return RectF(first->TestEdgeFlags(1) ? 1.0f : 0.0f, first->TestEdgeFlags(8) ? 1.0f : 0.0f, 0, 0); };
    // Runs parallel to cases: entry k is the starting state of row k, so both must be kept in the
    // same order.
    const RectF before[] = {first->GetViewRect(), first->GetViewRect(), edges(), framed->GetPanelRect()};
    const Case cases[] = {
        {"item area", [&] { return std::make_unique<CActionChangeGuiItemArea>(Context(), GuiViewTransformChain(first), RectF(1, 2, 6, 5)); },
         [&] { return first->GetViewRect(); }, RectF(1, 2, 6, 5)},
        {"offset",
         [&] {
             std::vector<GuiViewTransformChain> items{GuiViewTransformChain(first)};
             // At zoom 16 the delta (16, -8) is (1, -0.5) in grid units, which takes first from
             // (2, 1, 4, 3) to (3, 0.5, 4, 3). The constructor empties the list it is given.
             auto action = std::make_unique<CActionOffsetGuiSelection>(Context(), items, PointF(16, -8));
             EXPECT_TRUE(items.empty()) << "taken over";
             return action;
         },
         [&] { return first->GetViewRect(); }, RectF(3, 0.5f, 4, 3)},
        {"edge", [&] { return std::make_unique<CActionToggleGuiItemEdgeAlignement>(Context(), GuiViewTransformChain(first), 1, true); },
         edges, RectF(1, 0, 0, 0)},
        // The client area's left edge dragged by two grid units at zoom 16.
        {"client area",
         [&] {
             // Moving X by 32 and cutting the width by 32 keeps the right edge in place. In grid
             // units that is 32 / 16 = 2, the change expected in the panel rectangle.
             const RectF start = InstHandle(framed).GetPanelRectScaled(16);
             return std::make_unique<CActionResizeGuiClientArea>(
                 Context(), InstHandle(framed), start, RectF(start.X + 32, start.Y, start.Width - 32, start.Height));
         },
         [&] { return framed->GetPanelRect(); }, RectF(before[3].X + 2, before[3].Y, before[3].Width - 2, before[3].Height)},
    };
    // Stops early if the window does not see the root's zoom, as the screen values in the table
    // would then convert to other numbers.
    ASSERT_FLOAT_EQ(window.GetModifier().GetZoom(), 16);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        CUndoStack stack;
        stack.Push(c.make());
        ExpectRect(c.read(), c.applied, c.name);
        ASSERT_TRUE(stack.Undo());
        ExpectRect(c.read(), before[k], c.name);
        ASSERT_TRUE(stack.Redo());
        ExpectRect(c.read(), c.applied, c.name);
        // Ends the row undone, so the next one starts from the values in before.
        ASSERT_TRUE(stack.Undo());
        ExpectRect(c.read(), before[k], c.name);
    }
}

// The action is told the new state rather than flipping it itself, so the caller passes the
// opposite of what the chain reads. Both pushes read the live flag, which makes the second one
// undo the first.
TEST_F(PanelItemActions, EdgeToggledTwiceIsBackToItsFirstState) {
    for (const int edge : {1, 2, 4, 8}) {
        const bool first_state = first->TestEdgeFlags(std::uint8_t(edge));
        GuiViewTransformChain item(first);
        CUndoStack stack;
        stack.Push(std::make_unique<CActionToggleGuiItemEdgeAlignement>(Context(), item, edge, !item.TestEdge(std::uint8_t(edge))));
        EXPECT_NE(first->TestEdgeFlags(std::uint8_t(edge)), first_state) << edge;
        stack.Push(std::make_unique<CActionToggleGuiItemEdgeAlignement>(Context(), item, edge, !item.TestEdge(std::uint8_t(edge))));
        EXPECT_EQ(first->TestEdgeFlags(std::uint8_t(edge)), first_state) << edge;
    }
}

// Actions can be built without a context, but Apply must then leave the panel alone. For edge 2
// this relies on the flag being clear at the start, since it is not read beforehand.
TEST_F(PanelItemActions, WithoutContextNothingChanges) {
    const RectF item = first->GetViewRect(), panel = framed->GetPanelRect();
    std::vector<GuiViewTransformChain> items{GuiViewTransformChain(first)};
    std::unique_ptr<CAction> actions[] = {
        std::make_unique<CActionChangeGuiItemArea>(nullptr, GuiViewTransformChain(first), RectF(0, 0, 1, 1)),
        std::make_unique<CActionOffsetGuiSelection>(nullptr, items, PointF(8, 8)),
        std::make_unique<CActionToggleGuiItemEdgeAlignement>(nullptr, GuiViewTransformChain(first), 2, true),
        std::make_unique<CActionResizeGuiClientArea>(nullptr, InstHandle(framed), RectF(), RectF(0, 0, 80, 80)),
    };
    for (auto& action : actions) action->Apply();
    ExpectRect(first->GetViewRect(), item, "item");
    ExpectRect(framed->GetPanelRect(), panel, "panel");
    EXPECT_FALSE(first->TestEdgeFlags(2));
}

// The three item actions name their copies from the panel selection's module; the client-area
// action from the shown one. Clones hold the copy's gui, no transforms, and the values read when
// the original was made.
TEST_F(PanelItemActions, ClonesMapTheGuiAndCopyTheValues) {
    // The view doubles, so first at (2, 1, 4, 3) is seen as (4, 2, 8, 6). The area action reads
    // that as its old area when it is made.
    ScaleAndOffset view(2, 0, 0);
    GuiViewTransformChain seen(first);
    seen.transforms = {&view};
    // Source and copy are the same module, so a clone ends up on the same gui as its original.
    // What differs is the missing view, and that is what the rectangles below bring out.
    const InstHandle source(framed), copy(framed);
    auto area = std::make_unique<CActionChangeGuiItemArea>(Context(), seen, RectF(2, 2, 2, 2));
    auto edge = std::make_unique<CActionToggleGuiItemEdgeAlignement>(Context(), seen, 4, true);
    std::vector<GuiViewTransformChain> items{seen};
    auto offset = std::make_unique<CActionOffsetGuiSelection>(Context(), items, PointF(8, 0));
    auto client = std::make_unique<CActionResizeGuiClientArea>(Context(), source, RectF(0, 0, 8, 8), RectF(0, 0, 16, 16));
    EXPECT_TRUE(area->IsPanelItemAction());
    EXPECT_TRUE(edge->IsPanelItemAction());
    EXPECT_TRUE(offset->IsPanelItemAction());
    EXPECT_FALSE(client->IsPanelItemAction());

    // The original's old area (through the view: doubled) travels with the clone.
    first->SetViewRect(false, RectF(9, 9, 1, 1));
    auto areaClone = area->CloneForCopy(source, copy);
    ASSERT_NE(areaClone, nullptr);
    CUndoStack stack;
    stack.Push(std::move(areaClone));
    // Written through the doubling view, the same rectangle would have landed at (1, 1, 1, 1).
    ExpectRect(first->GetViewRect(), RectF(2, 2, 2, 2), "no transforms in the clone");
    ASSERT_TRUE(stack.Undo());
    // The old area was recorded as seen through the view and is now written without one, so the
    // undo gives the doubled numbers and not the original (2, 1, 4, 3).
    ExpectRect(first->GetViewRect(), RectF(4, 2, 8, 6), "old area of the original, unmapped");

    for (CAction* action : {static_cast<CAction*>(edge.get()), static_cast<CAction*>(offset.get()), static_cast<CAction*>(client.get())})
        EXPECT_NE(action->CloneForCopy(source, copy), nullptr);
    // A copy without the item gets no clone.
    EXPECT_EQ(area->CloneForCopy(source, InstHandle(plain)), nullptr);
}

// Two synchronised modules, each with a panel item: the item moved in one, through the window and
// its own front-panel selection, moves the same item in the other.
TEST_F(PanelItemActions, AnItemEditInOneSynchronisedCopyReachesTheOther) {
    CInstModuleGui* items[2] = {};
    CInstCustom* copies[2] = {};
    for (int k = 0; k < 2; ++k) {
        copies[k] = Module(*root);
        copies[k]->SetLabel(k == 0 ? "A" : "B");
        copies[k]->SetSyncId(5);
        UserGui(*copies[k], CInstModuleGui::kFrontPanelTypeId);
        CInstCustom* inner = Module(*copies[k]);
        // The inner module needs its front panel before GetAutoFrontPanel can supply the gui that
        // serves as the item.
        inner->EnsureFrontPanel();
        items[k] = inner->GetAutoFrontPanel()->GetGui();
        items[k]->SetViewRect(false, RectF(1, 1, 2, 2));
    }
    // The panel selection has to name the edited module, because item actions look there for the
    // module whose copies are to follow.
    window.GetGuiSelection().SetModule(InstHandle(copies[0]));
    ASSERT_EQ(window.GetGuiSelection().GetModule(), copies[0]);
    // Goes through PerformAction rather than a bare undo stack, since the window is what carries
    // the edit over to the synchronised copies.
    window.PerformAction(MakeEditActionFactory()->ChangeGuiItemArea(Context(), GuiViewTransformChain(items[0]), RectF(3, 2, 4, 1)));
    ExpectRect(items[0]->GetViewRect(), RectF(3, 2, 4, 1), "edited copy");
    ExpectRect(items[1]->GetViewRect(), RectF(3, 2, 4, 1), "synchronised copy");
}

TEST_F(PanelItemActions, ProductFactoryBuildsEachPanelAction) {
    auto factory = MakeEditActionFactory();
    // Keeps the actions alive until their types are checked. The indices below follow the order of
    // the pushes, and none of the actions is applied.
    std::vector<std::unique_ptr<CAction>> made;
    made.push_back(factory->OffsetGuiSelection(Context(), {GuiViewTransformChain(first)}, PointF(8, 8)));
    made.push_back(factory->ChangeGuiItemArea(Context(), GuiViewTransformChain(first), RectF(1, 1, 2, 2)));
    made.push_back(factory->ResizeGuiClientArea(Context(), InstHandle(framed), RectF(), RectF(0, 0, 8, 8)));
    made.push_back(factory->ToggleGuiItemEdgeAlignement(Context(), GuiViewTransformChain(first), 1, true));
    EXPECT_NE(dynamic_cast<CActionOffsetGuiSelection*>(made[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionChangeGuiItemArea*>(made[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionResizeGuiClientArea*>(made[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionToggleGuiItemEdgeAlignement*>(made[3].get()), nullptr);
}

}  // namespace
