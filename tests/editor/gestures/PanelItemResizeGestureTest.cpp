// A drag on a corner handle of the one selected panel item resizes it live; cut short, the item
// gets its area back and nothing is recorded.
#include <gtest/gtest.h>

#include "editor/gestures/PanelItemResizeGesture.h"
#include "support/PanelGestureRig.h"

namespace {

using Gdiplus::RectF;
using qm::test::GestureCut;

// Drags the bottom right corner of a selected panel item and watches its view rectangle. The item
// has to be selected before the press, because the corner handle belongs to the one selected item.
// The size changes during the drag and one action is recorded at the release. A cut must give the
// item its old rectangle back instead.
class PanelItemResizeGestureTest : public qm::test::PanelGestureRig {
protected:
    void SetUp() override {
        PanelGestureRig::SetUp();
        Select({a});
    }
    POINT BottomRight() { return At(a, 1, 1); }
};

TEST_F(PanelItemResizeGestureTest, TheCornerGrowsTheItemUnderItsCursorAndTheReleaseRecordsTheArea) {
    const RectF start = a->GetViewRect();
    Press(BottomRight());
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelItemResize);
    MoveTo({BottomRight().x + 16, BottomRight().y + 8});
    EXPECT_GT(a->GetViewRect().Width, start.Width);
    // 32642 is the system's diagonal size cursor, IDC_SIZENWSE.
    EXPECT_EQ(ShownCursor(), 32642) << "the corner's own size cursor";
    // BottomRight is worked out again here, after the item has grown, so this need not be the
    // point of the last move; the test therefore expects growth and one action, not an exact size.
    Release({BottomRight().x + 16, BottomRight().y + 8});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_EQ(Names(), std::vector<std::string>{"ChangeGuiItemArea"});
}

class PanelItemResizeGestureCutTest : public PanelItemResizeGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(PanelItemResizeGestureCutTest, TheItemGetsItsAreaBackAndNothingIsRecorded) {
    CInstModuleGui* item = a;
    const RectF start = item->GetViewRect();
    // Here the corner is taken once, so all later points are measured from the place of the press.
    const POINT corner = BottomRight();
    Press(corner);
    MoveTo({corner.x + 16, corner.y + 8});
    ASSERT_GT(item->GetViewRect().Width, start.Width);
    CutPanelGesture(GetParam());
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    // The item goes away with its module, so its rectangle may be read only after the other cuts.
    if (GetParam() != GestureCut::kModuleRemoved) {
        EXPECT_TRUE(item->GetViewRect().Equals(start));
    }
    MoveTo({corner.x + 32, corner.y + 16});
    Release({corner.x + 32, corner.y + 16});
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, PanelItemResizeGestureCutTest, qm::test::AllGestureCuts(), testing::PrintToStringParamName());

}  // namespace
