// A drag on a selected component moves the selection; cut short, the components go back where
// they were, follow their synchronised copies again and nothing is recorded.
#include <gtest/gtest.h>

#include "editor/gestures/SelectionMoveGesture.h"
#include "support/GestureRig.h"

namespace {

using qm::test::GestureCut;

class SelectionMoveGestureTest : public qm::test::GestureRig {
protected:
    // The middle of the body in window pixels, with fractions cut off. A press there lands on the
    // component itself, which starts a move where empty space would start a band.
    POINT Centre(CInst* c) {
        const Gdiplus::RectF r = window.GetModifier().SchematicToWindow(InstHandle(c).GetBodyRectScaled(kZoom));
        return POINT{LONG(r.X + r.Width / 2), LONG(r.Y + r.Height / 2)};
    }
    // A module in the target, a synchronised copy of one in the root.
    CInstCustom* AddSyncedModule(CInstCustom& target) {
        // The copy always goes into the root at (2, 30), clear of the module at (6, 6), so a press
        // on the module's centre cannot hit the copy.
        auto* copy = static_cast<CInstCustom*>(Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 2, 30)));
        copy->SetSyncId(9);
        auto* module = static_cast<CInstCustom*>(target.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &target, 6, 6)));
        module->SetSyncId(9);
        return module;
    }
    // The count includes the module itself, so 1 means that its copy with sync id 9 is left out.
    static bool HeldOff(CInstCustom* module) { return module->CountSyncedCopies() == 1; }
};

TEST_F(SelectionMoveGestureTest, TheSelectionFollowsThePointerAndTheReleaseRecordsTheMoveOnce) {
    CInstCustom* m = AddSyncedModule(Root());
    const POINT at = Centre(m);
    Press(at);
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kMovingSelection);
    EXPECT_TRUE(HeldOff(m));
    // One schematic unit is 8 pixels here: 16 right and 8 down take the module from (6, 6) to (8,
    // 7).
    MoveTo({at.x + 16, at.y + 8});
    EXPECT_EQ(m->GetX(), 8);
    EXPECT_EQ(m->GetY(), 7);
    EXPECT_EQ(ShownCursor(), 5012) << "the button is down inside the window";
    Release({at.x + 16, at.y + 8});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_FALSE(HeldOff(m));
    // The move already shows while dragging, yet only the release records it, as a single entry.
    // Its offset is the pointer's travel of 16 and 8 pixels, not the 2 and 1 units the module
    // moved.
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "OffsetSelected");
    EXPECT_EQ(recorded[0].dx, 16);
    EXPECT_EQ(recorded[0].dy, 8);
}

class SelectionMoveGestureCutTest : public SelectionMoveGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(SelectionMoveGestureCutTest, TheComponentsGoBackAndNothingIsRecorded) {
    CInstCustom* module = EnterNewModule();
    CInstCustom* m = AddSyncedModule(*module);
    const POINT at = Centre(m);
    Press(at);
    // 24 pixels are 3 units, so x goes from 6 to 9. The check below proves there is a move to undo
    // before the gesture is cut.
    MoveTo({at.x + 24, at.y + 16});
    ASSERT_EQ(m->GetX(), 9);
    ASSERT_TRUE(HeldOff(m));
    // With its container removed, the module's position and copies are not read again.
    const bool gone = GetParam() == GestureCut::kModuleRemoved;
    CutShort(GetParam(), module);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_FALSE(window.GetGestures().GetDragImage());
    if (!gone) {
        EXPECT_EQ(m->GetX(), 6) << "back where the press found it";
        EXPECT_EQ(m->GetY(), 6);
        EXPECT_FALSE(HeldOff(m));
    }
    // Input that arrives after the cut must not pick the move up again or record it.
    MoveTo({at.x + 40, at.y + 40});
    Release({at.x + 40, at.y + 40});
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, SelectionMoveGestureCutTest,
                         testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved),
                         testing::PrintToStringParamName());

}  // namespace
