// A drag over empty panel space selects panel items with a band; cut short, it records nothing.
#include <gtest/gtest.h>

#include "editor/gestures/PanelBandGesture.h"
#include "support/PanelGestureRig.h"

namespace {

using qm::test::GestureCut;

// Drags a selection band from an empty spot near the panel's corner until it encloses an item. The
// selection changes while the band is still being drawn, and a band width of zero is how the tests
// see that no band is left. Selecting is not recorded as an action, whether the drag is finished
// or cut short.
class PanelBandGestureTest : public qm::test::PanelGestureRig {
protected:
    POINT EmptyPanelPoint() { return POINT{LONG(Client().X + 4), LONG(Client().Y + 4)}; }
};

TEST_F(PanelBandGestureTest, TheBandSelectsTheItemsItEnclosesUnderTheArrow) {
    Press(EmptyPanelPoint());
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kPanelRubberBand);
    // At takes fractions of the item's size; 1.2 lies a fifth beyond its far corner, so the band
    // covers the whole item.
    MoveTo(At(a, 1.2f, 1.2f));
    EXPECT_EQ(Selected(), std::vector<CInstModuleGui*>{a});
    // 32512 is the system's arrow cursor, IDC_ARROW.
    EXPECT_EQ(ShownCursor(), 32512);
    EXPECT_GT(window.GetPanelLayout().GetPanelRubberBand().Width, 0);
    Release(At(a, 1.2f, 1.2f));
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_EQ(window.GetPanelLayout().GetPanelRubberBand().Width, 0);
    EXPECT_TRUE(recorded.empty());
}

class PanelBandGestureCutTest : public PanelBandGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(PanelBandGestureCutTest, EndsWithoutABandAndRecordsNothing) {
    Press(EmptyPanelPoint());
    MoveTo(At(a, 1.2f, 1.2f));
    CutPanelGesture(GetParam());
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_EQ(window.GetPanelLayout().GetPanelRubberBand().Width, 0);
    MoveTo({300, 250});
    Release({300, 250});
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, PanelBandGestureCutTest, qm::test::AllGestureCuts(), testing::PrintToStringParamName());

}  // namespace
