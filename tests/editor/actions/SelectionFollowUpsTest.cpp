/*
 * Checks which wireless inputs are woken when an action deletes, drops or wraps a wireless output,
 * and whether a drop reports that stream code is affected. The fixture sets up one output, two
 * inputs it serves and one with another label. The wake tests compare the listeners' trigger
 * counts from before and after the calls. Apply or Revert changes the schematic first, and
 * RestoreWirelessTypes then does the follow-up work, so the two are called in that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/actions/CActionDeleteSelected.h"
#include "editor/actions/CActionDropItems.h"
#include "editor/actions/CActionMakeModule.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"
#include "support/WirelessSchematic.h"

using namespace connector_types;

namespace {

// A wireless output "Gain" in the root, shown by a window without a screen, serving two inputs
// in a module below; a third input has another label. Each input is heard by a listener.
class SelectionFollowUps : public ::testing::Test {
protected:
    SelectionFollowUps() {
        below = s.Module(*s.root);
        output = s.Out(*s.root, kFloat, "Gain");
        for (const char* label : {"Gain", "Gain", "Other"}) heard.push_back(s.Listen(*s.In(*below, kFloat, label), kFloat));
        // Matching runs once the three inputs exist, so the output serves the two labelled "Gain"
        // before a test reads any count.
        output->RematchWireless();
        window.AttachSynth(&s.synth);
    }
    // Detaches the window in the destructor's body, while the synth in s is still alive; the
    // members are destroyed only after this.
    ~SelectionFollowUps() override { window.AttachSynth(nullptr); }
    std::vector<std::size_t> Heard() const {
        std::vector<std::size_t> counts;
        for (const ScriptedComponent* listener : heard) counts.push_back(listener->triggers.size());
        return counts;
    }

    // Declared first, so it is constructed before the schematic and the window and destroyed after
    // them.
    qm::test::ScopedRunMode editor{0};
    WirelessSchematic s;
    CSchematicWnd window;
    CInstCustom* below = nullptr;
    CInstWirelessOut* output = nullptr;
    std::vector<ScriptedComponent*> heard;
};

TEST_F(SelectionFollowUps, DeletingAWirelessOutputWakesEachInputItServedOnce) {
    CActionDeleteSelected del(&window.GetModifier(), {InstHandle(output)});
    del.Apply();
    // Read after Apply, so the difference counts only what RestoreWirelessTypes triggers.
    const std::vector<std::size_t> before = Heard();
    EXPECT_TRUE(del.RestoreWirelessTypes(true, false, false));
    const std::vector<std::size_t> after = Heard();
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + 1);
    EXPECT_EQ(after[2], before[2]) << "another label";
    EXPECT_NE(heard[0]->triggers.back().id, heard[1]->triggers.back().id) << "a fresh id each";
    del.Revert();
    EXPECT_TRUE(del.RestoreWirelessTypes(false, false, true));
    EXPECT_EQ(Heard(), after) << "putting it back wakes nobody";
}

TEST_F(SelectionFollowUps, ADroppedModuleRecompilesAndDroppedPrimitivesDoNot) {
    CSchematicModifier& view = window.GetModifier();
    ScriptedComponent* primitive = s.Scripted(*s.root);
    CActionDropItems primitives(&view, Gdiplus::PointF(0, 0), view.RemoveComponents({InstHandle(primitive)}));
    EXPECT_FALSE(primitives.AffectsStreamCode());
    CInstCustom* module = s.Module(*s.root);
    ScriptedComponent* other = s.Scripted(*s.root);
    // A single module among the items is enough: the other one is a primitive, the kind that gave
    // false above.
    CActionDropItems withModule(&view, Gdiplus::PointF(0, 0), view.RemoveComponents({InstHandle(other), InstHandle(module)}));
    EXPECT_TRUE(withModule.AffectsStreamCode());
}

TEST_F(SelectionFollowUps, TakingADroppedWirelessOutputOutAgainWakesTheInputsItServed) {
    CSchematicModifier& view = window.GetModifier();
    CActionDropItems drop(&view, Gdiplus::PointF(0, 0), view.RemoveComponents({InstHandle(output)}));
    drop.Apply();
    EXPECT_TRUE(drop.RestoreWirelessTypes(true, false, false));
    // Read after the drop's own follow-up, so only wakes from the revert and its follow-up are
    // counted.
    const std::vector<std::size_t> before = Heard();
    drop.Revert();
    drop.RestoreWirelessTypes(false, false, true);
    const std::vector<std::size_t> after = Heard();
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[2], before[2]);
}

TEST_F(SelectionFollowUps, AWirelessOutputWrappedIntoAModuleWakesTheInputsItServedOutsideIt) {
    CActionMakeModule make(&window.GetModifier(), {InstHandle(output)});
    make.Apply();
    // The counts below would say nothing if no module had been made, so the test stops here in
    // that case.
    ASSERT_FALSE(make.GetModule().IsEmpty());
    const std::vector<std::size_t> before = Heard();
    EXPECT_TRUE(make.RestoreWirelessTypes(true, false, false));
    const std::vector<std::size_t> after = Heard();
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + 1);
    EXPECT_EQ(after[2], before[2]) << "another label";
    make.Revert();
    EXPECT_TRUE(make.RestoreWirelessTypes(false, false, true));
    EXPECT_EQ(Heard(), after) << "put back, it serves them again without a wake";
}

}  // namespace
