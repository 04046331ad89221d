// Left Alt and the left button pan the editor's view; cut short, the pan leaves the view where it
// was taken and records nothing.
#include <gtest/gtest.h>

#include "editor/gestures/PanGesture.h"
#include "support/GestureRig.h"

namespace {

using qm::test::GestureCut;

// Pans the view with Left Alt held and compares the scroll offset with the pointer's travel. The
// modifier key must be set before the press, since the press decides which gesture starts. The
// offset moves against the pointer, and each move counts from the previous position. The cut tests
// pan at a low zoom, where the window keeps a picture for the pan, and check that the picture is
// dropped.
class PanGestureTest : public qm::test::GestureRig {
protected:
    Gdiplus::PointF Offset() { return window.GetModifier().GetScrollOffset(); }
};

TEST_F(PanGestureTest, TheViewFollowsThePointerUnderItsOwnCursorAndTheReleaseEndsIt) {
    Root().SetViewOffset(Gdiplus::PointF(100, 100));
    SetModifierKeys(false, false, true);
    Press({200, 150});
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kPanning);
    EXPECT_FALSE(window.GetGestures().HasPanPicture()) << "zoom 8 pans without a picture";
    EXPECT_EQ(ShownCursor(), 5005) << "over Left Alt's own cursor";
    MoveTo({170, 140});
    // The pointer went 30 left and 10 up, so the offset grows from 100, 100 to 130, 110.
    EXPECT_EQ(Offset().X, 130);
    EXPECT_EQ(Offset().Y, 110);
    MoveTo({190, 160});
    // The pointer came back 20 right and 20 down: 130 - 20 is 110 and 110 - 20 is 90.
    EXPECT_EQ(Offset().X, 110) << "each move by its own travel";
    EXPECT_EQ(Offset().Y, 90);
    Release({190, 160});
    SetModifierKeys(false, false, false);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    // The 0 means that no button is held during this move.
    MoveTo({100, 100}, 0);
    EXPECT_EQ(Offset().X, 110) << "a move after the release pans nothing";
    EXPECT_TRUE(recorded.empty());
}

TEST_F(PanGestureTest, WithoutLeftAltAPressOnEmptySpaceIsNoPan) {
    Press({200, 150});
    EXPECT_NE(window.GetInteractionState(), CSchematicWnd::kPanning);
    Release({200, 150});
}

class PanGestureCutTest : public PanGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(PanGestureCutTest, EndsWithoutItsPictureAndRecordsNothing) {
    CInstCustom* module = EnterNewModule();
    // At zoom 2 the pan works with a picture, while the test above shows that zoom 8 does without
    // one.
    module->SetZoom(2);
    SetModifierKeys(false, false, true);
    Press({200, 150});
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kPanning);
    ASSERT_TRUE(window.GetGestures().HasPanPicture());
    MoveTo({180, 150});
    CutShort(GetParam(), module);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_FALSE(window.GetGestures().HasPanPicture());
    // Read after the cut, so the comparison covers only what the later move and release do.
    const Gdiplus::PointF after = Offset();
    MoveTo({100, 100});
    Release({100, 100});
    EXPECT_EQ(Offset().X, after.X) << "nothing pans after the cut";
    EXPECT_EQ(Offset().Y, after.Y);
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, PanGestureCutTest,
                         testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved),
                         testing::PrintToStringParamName());

}  // namespace
