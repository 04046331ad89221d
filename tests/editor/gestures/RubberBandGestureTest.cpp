// A left drag from empty space selects with a band; cut short, it leaves no component held off
// its synchronised copies and records nothing.
#include <gtest/gtest.h>

#include "editor/gestures/RubberBandGesture.h"
#include "support/GestureRig.h"

namespace {

using qm::test::GestureCut;

// Both modules made here carry sync id 7, one in the root and one in an entered module. That pair
// is what makes HeldOff meaningful: a module counts itself, so a count of 1 means its copy is not
// being counted at the moment.
class RubberBandGestureTest : public qm::test::GestureRig {
protected:
    std::vector<CInst*> Selected() {
        std::vector<CInst*> components;
        window.GetModifier().CollectSelectedComponents(components);
        return components;
    }
    // A module held off its synchronised copies counts none of them.
    static bool HeldOff(CInstCustom* module) { return module->CountSyncedCopies() == 1; }
    // A module in the root, a synchronised copy of what SyncedModuleIn makes.
    CInstCustom* AddCopyToRoot() {
        auto* copy = static_cast<CInstCustom*>(Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 2, 2)));
        copy->SetSyncId(7);
        return copy;
    }
    CInstCustom* SyncedModuleIn(CInstCustom& module) {
        auto* inner = static_cast<CInstCustom*>(module.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &module, 4, 4)));
        inner->SetSyncId(7);
        return inner;
    }
    // The corners lie 4 pixels outside the body rectangle. The near one therefore lands on empty
    // space, so the press starts a band and not a move, and a drag from near to far encloses the
    // whole component.
    POINT Corner(CInst* c, bool far) {
        const Gdiplus::RectF r = window.GetModifier().SchematicToWindow(InstHandle(c).GetBodyRectScaled(kZoom));
        return far ? POINT{LONG(r.GetRight()) + 4, LONG(r.GetBottom()) + 4} : POINT{LONG(r.X) - 4, LONG(r.Y) - 4};
    }
};

TEST_F(RubberBandGestureTest, TheBandSelectsAsItGrowsHoldsOffSyncAndEndsWithTheRelease) {
    // The copy has to exist first. Without it the module would count 1 all the time and HeldOff
    // would be true with no gesture running.
    AddCopyToRoot();
    CInstCustom* module = EnterNewModule();
    CInstCustom* inner = SyncedModuleIn(*module);
    ScriptedComponent* other = AddTo(*module, 30, 4);
    Press(Corner(inner, false));
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kRubberBand);
    EXPECT_EQ(ShownCursor(), 32512) << "the arrow over empty space";
    MoveTo(Corner(inner, true));
    EXPECT_EQ(Selected(), std::vector<CInst*>{inner});
    EXPECT_TRUE(HeldOff(inner)) << "held off its copies while in the band";
    const Gdiplus::RectF band = window.GetGestures().GetRubberBand();
    EXPECT_GT(band.Width, 0);
    MoveTo(Corner(other, true));
    // Vector equality depends on order, so this also checks that the component caught first is
    // collected first.
    EXPECT_EQ(Selected(), (std::vector<CInst*>{inner, other}));
    Release(Corner(other, true));
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_EQ(Selected(), (std::vector<CInst*>{inner, other}));
    // The selection outlives the release, but the hold on the copies does not.
    EXPECT_FALSE(HeldOff(inner));
    EXPECT_EQ(window.GetGestures().GetRubberBand().Width, 0) << "no band without the gesture";
    EXPECT_TRUE(recorded.empty());
}

class RubberBandGestureCutTest : public RubberBandGestureTest, public testing::WithParamInterface<GestureCut> {};

TEST_P(RubberBandGestureCutTest, EndsWithNothingHeldOffAndRecordsNothing) {
    AddCopyToRoot();
    CInstCustom* module = EnterNewModule();
    CInstCustom* inner = SyncedModuleIn(*module);
    Press(Corner(inner, false));
    MoveTo(Corner(inner, true));
    // Makes sure the hold was really in place, otherwise its absence after the cut would prove
    // nothing.
    ASSERT_TRUE(HeldOff(inner));
    CutShort(GetParam(), module);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    // Removing the module takes inner's container out of the schematic, so inner is read only for
    // the other two cuts.
    if (GetParam() != GestureCut::kModuleRemoved) {
        EXPECT_FALSE(HeldOff(inner)) << "its copies follow it again";
    }
    // The mouse goes on sending events after a cut. A late move and release must neither bring the
    // band back nor record anything.
    MoveTo({390, 290});
    Release({390, 290});
    EXPECT_EQ(window.GetGestures().GetRubberBand().Width, 0) << "no band after the cut";
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    EXPECT_TRUE(recorded.empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, RubberBandGestureCutTest,
                         testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved),
                         testing::PrintToStringParamName());

}  // namespace
