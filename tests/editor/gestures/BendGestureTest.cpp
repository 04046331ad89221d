// A drag on a link bends it; cut short, the link gets its points back and nothing is recorded.
#include <gtest/gtest.h>

#include "core/CLink.h"
#include "editor/LinkHandle.h"
#include "editor/gestures/BendGesture.h"
#include "support/GestureRig.h"

namespace {

using Gdiplus::PointF;
using qm::test::GestureCut;

// Drags the middle of a link and follows the window's interaction state, the link's bend points
// and the recorded actions. LinkIn must run first in each test, because it makes the link that
// BendPoints reads. The cut tests run the same drag inside an entered module, interrupt it, and
// then send further pointer input that must have no effect.
class BendGestureTest : public qm::test::GestureRig {
protected:
    // The middle of a straight link from one component's output to another's first input.
    POINT LinkIn(CInstCustom& module) {
        ScriptedComponent* source = AddTo(module, 10, 10);
        ScriptedComponent* target = AddTo(module, 40, 24);
        link = ConnectComponents(module, source->Out(0), target->In(0));
        // Connectors are numbered inputs first, so the first output's index equals the number of
        // inputs.
        const PointF a = InstHandle(source).GetConnectorPoint(int(source->GetInputCount()), kZoom);
        const PointF b = InstHandle(target).GetConnectorPoint(0, kZoom);
        // The link is straight, so the average of its two ends lies on it.
        return POINT{LONG((a.X + b.X) / 2), LONG((a.Y + b.Y) / 2)};
    }
    std::size_t BendPoints() { return LinkHandle(link).GetBendPoints(kZoom).size(); }
    CLink* link = nullptr;
};

TEST_F(BendGestureTest, APressMakesABendPointThatFollowsThePointerAndTheReleaseRecordsIt) {
    const POINT middle = LinkIn(Root());
    Press(middle);
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kBendDrag);
    EXPECT_EQ(window.GetLinks().GetBendIndex(), 0);
    MoveTo({middle.x + 40, middle.y - 40});
    EXPECT_EQ(ShownCursor(), 5001);
    ASSERT_EQ(BendPoints(), 1u);
    Release({middle.x + 40, middle.y - 40});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    ASSERT_EQ(Names(), std::vector<std::string>{"ChangeLinkPoints"});
    // The link had no bend before the press, so the old points are empty and the new ones hold
    // just the dragged point.
    EXPECT_TRUE(recorded[0].oldPoints.empty());
    EXPECT_EQ(recorded[0].newPoints.size(), 1u);
}

class BendGestureCutTest : public BendGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(BendGestureCutTest, TheLinkGetsItsPointsBackAndNothingIsRecorded) {
    CInstCustom* module = EnterNewModule();
    const POINT middle = LinkIn(*module);
    Press(middle);
    MoveTo({middle.x + 40, middle.y - 40});
    ASSERT_EQ(BendPoints(), 1u);
    // Removing the module takes the link with it, so its points can be read only after the other
    // cuts.
    const bool gone = GetParam() == GestureCut::kModuleRemoved;
    CutShort(GetParam(), module);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    // The index was 0 for the first bend point during the drag; -1 means none is held.
    EXPECT_EQ(window.GetLinks().GetBendIndex(), -1);
    if (!gone) {
        EXPECT_EQ(BendPoints(), 0u) << "straight again";
    }
    // Pointer input that arrives after the cut must not resume the drag or record it late.
    MoveTo({middle.x + 60, middle.y});
    Release({middle.x + 60, middle.y});
    EXPECT_TRUE(recorded.empty());
}

// Each cut becomes a test of its own, named after the printed enum value.
INSTANTIATE_TEST_SUITE_P(Cuts, BendGestureCutTest,
                         testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved),
                         testing::PrintToStringParamName());

}  // namespace
