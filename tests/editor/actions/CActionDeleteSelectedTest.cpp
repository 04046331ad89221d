/*
 * Deletes components from a small linked chain through the action and checks two things: that
 * reverting restores the module exactly, and who owns the components at each moment. A text
 * description of the module, taken before and after, stands for its whole state. Each component
 * raises a flag when it is destroyed, which shows whether the action or the module held it last.
 */
#include "editor/actions/CActionDeleteSelected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/SchematicDescription.h"
#include "support/ScopedRunMode.h"
#include "support/FreedComponent.h"

using namespace connector_types;

namespace {

// A chain a → b → c → d of Float links, with a second link a → c listed between them, in a root
// shown by a window without a screen.
class DeleteSelected : public ::testing::Test {
protected:
    DeleteSelected() {
        root = synth.GetRootModule();
        for (ScriptedComponent*& component : chain) {
            // The loop variable refers to the array's own slot, so its distance from the start is
            // the index of the component's flag.
            component = static_cast<ScriptedComponent*>(root->GetContents().AddComponent(
                std::make_unique<FreedComponent>(&synth, root, freed[&component - chain])));
            component->AddInput(kFloat);
            component->AddOutput(kFloat);
        }
        // The third component's input gets two links, from the first and then the second. Putting
        // them back in the other order would change the description.
        ConnectComponents(*root, chain[0]->Out(0), chain[1]->In(0));
        ConnectComponents(*root, chain[0]->Out(0), chain[2]->In(0));
        ConnectComponents(*root, chain[1]->Out(0), chain[2]->In(0));
        ConnectComponents(*root, chain[2]->Out(0), chain[3]->In(0));
        window.AttachSynth(&synth);
    }
    // The window lets go of the engine while both still exist.
    ~DeleteSelected() override { window.AttachSynth(nullptr); }

    // Before the engine: its components say so as it goes.
    bool freed[4] = {};
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    CInstCustom* root = nullptr;
    ScriptedComponent* chain[4] = {};
};

// Indices, links, each connector's link order and the module's own link order, as a save writes them.
TEST_F(DeleteSelected, UndoneItLeavesTheModuleAsItWasLinkOrderIncluded) {
    const std::string before = qm::test::DescribeModule(*root);
    const struct {
        const char* name;
        std::vector<int> deleted;
    } cases[] = {{"inner", {1, 2}}, {"first and last", {3, 0}}, {"one", {2}}};
    // The indices in "first and last" run backwards, so the action cannot count on getting its
    // components in the module's order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<InstHandle> components;
        for (int i : c.deleted) components.emplace_back(chain[i]);
        CActionDeleteSelected del(&window.GetModifier(), components);
        // The second round is a redo: it works on components that have already been out and back.
        // Each case ends reverted, so the next starts from the same module and the pointers in the
        // chain still hold.
        for (int round = 0; round < 2; ++round) {
            del.Apply();
            EXPECT_EQ(root->GetContents().GetComponentCount(), int(4 - c.deleted.size()));
            del.Revert();
            EXPECT_EQ(qm::test::DescribeModule(*root), before) << "round " << round;
        }
    }
}

TEST_F(DeleteSelected, ItFreesItsComponentsOnlyWhenApplied) {
    {
        CActionDeleteSelected del(&window.GetModifier(), {InstHandle(chain[1])});
        del.Apply();
        del.Revert();
    }
    EXPECT_FALSE(freed[1]) << "put back: the module's again";
    {
        // This time the action is destroyed while applied, so its components have no other owner
        // and go with it.
        CActionDeleteSelected del(&window.GetModifier(), {InstHandle(chain[1]), InstHandle(chain[3])});
        del.Apply();
        EXPECT_FALSE(freed[1]) << "held while the action lives";
    }
    EXPECT_TRUE(freed[1]);
    EXPECT_TRUE(freed[3]);
    EXPECT_FALSE(freed[0] || freed[2]);
    EXPECT_EQ(root->GetContents().GetComponentCount(), 2);
}

}  // namespace
