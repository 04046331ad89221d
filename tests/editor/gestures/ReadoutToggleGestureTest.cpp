// Ctrl and a press on the panel's coordinate readout switch its unit, a preference recorded as no
// action; cut short before the release, it ends and records nothing.
#include <gtest/gtest.h>

#include "core/CPreferences.h"
#include "editor/gestures/ReadoutToggleGesture.h"
#include "support/PanelGestureRig.h"
#include "support/ScopedPreference.h"

namespace {

using qm::test::GestureCut;

// Presses the coordinate readout with Ctrl held and checks that the unit preference switches at
// once. The gesture then stays active until the release or a cut, neither of which may record an
// action. The item is selected during set-up, before the tests ask where the readout is.
class ReadoutToggleGestureTest : public qm::test::PanelGestureRig {
protected:
    void SetUp() override {
        PanelGestureRig::SetUp();
        Select({a});
    }
    POINT OnReadout() { return OnInfoLabel(); }
    // Starts at false, so one switch must end at true whatever value the preference had before.
    qm::test::ScopedPreference<bool> pixels{&CPreferences::m_showMeasurementsInPixels, false};
};

TEST_F(ReadoutToggleGestureTest, ThePressSwitchesTheUnitAndTheGestureWaitsForTheRelease) {
    // Taken before the press, since the press changes the unit that the readout shows.
    const POINT readout = OnReadout();
    // Ctrl is passed as a mouse message flag along with the press.
    Press(readout, MK_CONTROL);
    EXPECT_TRUE(GetPreferences().m_showMeasurementsInPixels);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kReadoutUnitToggle);
    MoveTo({readout.x + 30, readout.y});
    Release({readout.x + 30, readout.y});
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    // A second switch at the release would have turned it back to false.
    EXPECT_TRUE(GetPreferences().m_showMeasurementsInPixels) << "the release leaves it";
    EXPECT_TRUE(recorded.empty());
}

class ReadoutToggleGestureCutTest : public ReadoutToggleGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(ReadoutToggleGestureCutTest, EndsAndRecordsNothing) {
    const POINT readout = OnReadout();
    Press(readout, MK_CONTROL);
    CutPanelGesture(GetParam());
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    Release(readout);
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, ReadoutToggleGestureCutTest, qm::test::AllGestureCuts(), testing::PrintToStringParamName());

}  // namespace
