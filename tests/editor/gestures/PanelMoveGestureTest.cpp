// A drag on a panel item moves the selected items live; cut short, they go back and nothing is
// recorded.
#include <gtest/gtest.h>

#include "editor/gestures/PanelMoveGesture.h"
#include "support/PanelGestureRig.h"

namespace {

using Gdiplus::RectF;
using qm::test::GestureCut;

// Drags a panel item by its centre and checks that its view rectangle follows in whole panel
// units. Sixteen pixels across and eight down move it by 2 and 1, which is eight pixels to a unit.
// The item moves while the drag runs, and the release records one offset for the selection. A cut
// must undo the live move without recording anything.
class PanelMoveGestureTest : public qm::test::PanelGestureRig {};

TEST_F(PanelMoveGestureTest, TheItemFollowsThePointerInWholeUnitsAndTheReleaseRecordsTheOffset) {
    const RectF start = a->GetViewRect();
    const POINT at = At(a, 0.5f, 0.5f);
    Press(at);
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelSelectionMove);
    MoveTo({at.x + 16, at.y + 8});
    EXPECT_EQ(a->GetViewRect().X, start.X + 2);
    EXPECT_EQ(a->GetViewRect().Y, start.Y + 1);
    EXPECT_EQ(ShownCursor(), 5001);
    Release({at.x + 16, at.y + 8});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    ASSERT_EQ(Names(), std::vector<std::string>{"OffsetGuiSelection"});
}

class PanelMoveGestureCutTest : public PanelMoveGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(PanelMoveGestureCutTest, TheItemsGoBackAndNothingIsRecorded) {
    // The item's pointer and its starting rectangle are kept from before the cut for the
    // comparison below.
    CInstModuleGui* item = a;
    const RectF start = item->GetViewRect();
    const POINT at = At(a, 0.5f, 0.5f);
    Press(at);
    MoveTo({at.x + 16, at.y + 8});
    // The item must have moved by now, or finding it at its start later would prove nothing.
    ASSERT_NE(item->GetViewRect().X, start.X);
    CutPanelGesture(GetParam());
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    if (GetParam() != GestureCut::kModuleRemoved) {
        EXPECT_TRUE(item->GetViewRect().Equals(start));
    }
    // Far enough to move the item by several units if the drag were still running.
    MoveTo({at.x + 40, at.y + 40});
    Release({at.x + 40, at.y + 40});
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, PanelMoveGestureCutTest, qm::test::AllGestureCuts(), testing::PrintToStringParamName());

}  // namespace
