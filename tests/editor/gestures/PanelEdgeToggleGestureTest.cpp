// A press on an edge marker of the one selected panel item switches its alignment, recorded at
// the press; cut short before the release, it records nothing more.
#include <gtest/gtest.h>

#include "editor/gestures/PanelEdgeToggleGesture.h"
#include "support/PanelGestureRig.h"

namespace {

using qm::test::GestureCut;

class PanelEdgeToggleGestureTest : public qm::test::PanelGestureRig {
protected:
    void SetUp() override {
        PanelGestureRig::SetUp();
        Select({a});
    }
    // The left side's marker.
    POINT OnMarker() { return At(a, 0, 0.5f); }
};

TEST_F(PanelEdgeToggleGestureTest, ThePressRecordsTheToggleOnceAndTheGestureWaitsForTheRelease) {
    Press(OnMarker());
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelEdgeToggle);
    ASSERT_EQ(Names(), std::vector<std::string>{"ToggleGuiItemEdgeAlignement"});
    MoveTo({OnMarker().x + 20, OnMarker().y});
    Release({OnMarker().x + 20, OnMarker().y});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_EQ(recorded.size(), 1u) << "the release adds nothing";
}

class PanelEdgeToggleGestureCutTest : public PanelEdgeToggleGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(PanelEdgeToggleGestureCutTest, EndsAndRecordsNothingMore) {
    Press(OnMarker());
    ASSERT_EQ(recorded.size(), 1u);
    CutPanelGesture(GetParam());
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    Release({300, 250});
    EXPECT_EQ(recorded.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cuts, PanelEdgeToggleGestureCutTest, qm::test::AllGestureCuts(), testing::PrintToStringParamName());

}  // namespace
