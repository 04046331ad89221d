// A drag on an edge of the panel's client area resizes it live; cut short, the area goes back and
// nothing is recorded.
#include <gtest/gtest.h>

#include "editor/gestures/PanelClientResizeGesture.h"
#include "support/PanelGestureRig.h"

namespace {

using Gdiplus::RectF;
using qm::test::GestureCut;

// Drags the right edge of the panel's client area and compares the scaled panel rectangle before,
// during and after. The area changes while the drag runs, and the release records a single action
// that carries the old area. When the drag is cut short, that old area must be back in place and
// later pointer input must change nothing.
class PanelClientResizeGestureTest : public qm::test::PanelGestureRig {
protected:
    // Taken before the press: the edge follows the drag.
    POINT RightEdge() { return POINT{LONG(Client().GetRight() - 2), LONG(Client().Y + 40)}; }
    RectF Area() const { return InstHandle(module).GetPanelRectScaled(kZoom); }
};

TEST_F(PanelClientResizeGestureTest, TheRightEdgeFollowsThePointerUnderItsCursorAndTheReleaseRecordsTheArea) {
    const RectF start = Area();
    const POINT edge = RightEdge();
    Press(edge);
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelClientResize);
    // The pointer also moves 5 down, but the right edge takes up only the 24 pixels sideways.
    MoveTo({edge.x - 24, edge.y + 5});
    EXPECT_EQ(Area().Width, start.Width - 24);
    EXPECT_EQ(ShownCursor(), 5022) << "the left-right cursor";
    Release({edge.x - 24, edge.y + 5});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    ASSERT_EQ(Names(), std::vector<std::string>{"ResizeGuiClientArea"});
    EXPECT_TRUE(recorded[0].oldArea.Equals(start));
}

class PanelClientResizeGestureCutTest : public PanelClientResizeGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(PanelClientResizeGestureCutTest, TheAreaGoesBackAndNothingIsRecorded) {
    const RectF start = Area();
    const POINT edge = RightEdge();
    Press(edge);
    MoveTo({edge.x - 24, edge.y});
    // Makes sure that the drag had changed the area, so that its return can be noticed.
    ASSERT_NE(Area().Width, start.Width);
    // Kept from before the cut, so the check does not depend on what the cut does to the fixture's
    // own member.
    CInstCustom* resized = module;
    CutPanelGesture(GetParam());
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    // A removed module has no area left to compare.
    if (GetParam() != GestureCut::kModuleRemoved) {
        EXPECT_TRUE(InstHandle(resized).GetPanelRectScaled(kZoom).Equals(start));
    }
    MoveTo({edge.x - 40, edge.y});
    Release({edge.x - 40, edge.y});
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, PanelClientResizeGestureCutTest, qm::test::AllGestureCuts(), testing::PrintToStringParamName());

}  // namespace
