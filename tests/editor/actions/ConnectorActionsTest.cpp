/*
 * Runs the actions that add, delete, move, rename and retype connectors, and the one that renames
 * components, against a small schematic. Most tests apply an action, check the component, then
 * revert it and compare the module's text description with the one taken before. Others check who
 * owns a connector that is out, what happens to edits that cannot be done, and how an action is
 * carried over to a copy of a module. The second fixture adds wireless connectors, where renaming
 * and retyping also change the label and type that the view remembers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/CUndoStack.h"
#include "editor/IEditActionFactory.h"
#include "editor/actions/CActionAddConnector.h"
#include "editor/actions/CActionChangeConnectorType.h"
#include "editor/actions/CActionDeleteConnector.h"
#include "editor/actions/CActionMoveConnector.h"
#include "editor/actions/CActionRenameComponent.h"
#include "editor/actions/CActionRenameConnector.h"
#include "modules/CInstCustom.h"
#include "support/SchematicDescription.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/WirelessSchematic.h"

using namespace connector_types;

namespace {

std::string Describe(CInstCustom& module) { return qm::test::DescribeModule(module); }

// A component with inputs Trigger, Float ("gain", fed by the source) and String, and output Int
// ("out"), in a root shown by a window without a screen.
class ConnectorActions : public ::testing::Test {
protected:
    // Connector numbers run through the inputs and then the outputs: 0 is the Trigger, 1 the
    // linked Float, 2 the String and 3 the Int output. The tests below pass these numbers to the
    // actions.
    ConnectorActions() {
        root = synth.GetRootModule();
        source = Add();
        source->AddOutput(kFloat);
        component = Add();
        for (ConnectorTypeId type : {kTrigger, kFloat, kString}) component->AddInput(type);
        component->AddOutput(kInt);
        component->In(1).SetName("gain");
        component->Out(0).SetName("out");
        component->SetLabel("mixer");
        ConnectComponents(*root, source->Out(0), component->In(1));
        window.AttachSynth(&synth);
    }
    // Detached first, while the window and the engine both still exist.
    ~ConnectorActions() override { window.AttachSynth(nullptr); }
    ScriptedComponent* Add() {
        return static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    }
    CSchematicModifier* Context() { return &window.GetModifier(); }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    CInstCustom* root = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* component = nullptr;
};

TEST_F(ConnectorActions, EachEditUndoesAndRedoesToTheSameSchematic) {
    using Check = std::function<void(ScriptedComponent&)>;
    // One edit: how to make its action for a component, and what the component must look like once
    // it is applied.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CAction>(CSchematicModifier*, InstHandle)> make;
        Check applied;
    };
    // For an addition, a connector number means to insert after that connector, while -1 and -2
    // mean before the first input and before the first output. With three inputs, number 3 is the
    // only output, both for additions and for the other edits.
    const Case cases[] = {
        {"add a first input", [](auto* c, InstHandle h) { return std::make_unique<CActionAddConnector>(c, h, -1); },
         [](ScriptedComponent& s) {
             ASSERT_EQ(s.GetInputCount(), 4u);
             EXPECT_EQ(s.In(0).GetType(), kTrigger) << "typed as the input it goes before";
             EXPECT_EQ(s.In(2).GetName(), "gain");
         }},
        {"add a first output", [](auto* c, InstHandle h) { return std::make_unique<CActionAddConnector>(c, h, -2); },
         [](ScriptedComponent& s) {
             ASSERT_EQ(s.GetOutputCount(), 2u);
             EXPECT_EQ(s.Out(1).GetName(), "out");
             EXPECT_EQ(s.Out(0).GetType(), kInt);
         }},
        {"add after the output", [](auto* c, InstHandle h) { return std::make_unique<CActionAddConnector>(c, h, 3); },
         [](ScriptedComponent& s) { EXPECT_EQ(s.GetOutputCount(), 2u); }},
        {"delete the linked input", [](auto* c, InstHandle h) { return std::make_unique<CActionDeleteConnector>(c, h, 1); },
         [](ScriptedComponent& s) {
             ASSERT_EQ(s.GetInputCount(), 2u);
             EXPECT_EQ(s.In(1).GetType(), kString);
             EXPECT_TRUE(s.GetParent()->GetContents().GetLinks().empty());
         }},
        {"delete the output", [](auto* c, InstHandle h) { return std::make_unique<CActionDeleteConnector>(c, h, 3); },
         [](ScriptedComponent& s) { EXPECT_EQ(s.GetOutputCount(), 0u); }},
        {"move up", [](auto* c, InstHandle h) { return std::make_unique<CActionMoveConnector>(c, h, 1, true); },
         [](ScriptedComponent& s) { EXPECT_EQ(s.In(0).GetName(), "gain"); }},
        {"move down", [](auto* c, InstHandle h) { return std::make_unique<CActionMoveConnector>(c, h, 1, false); },
         [](ScriptedComponent& s) { EXPECT_EQ(s.In(2).GetName(), "gain"); }},
        {"rename a connector",
         [](auto* c, InstHandle h) { return std::make_unique<CActionRenameConnector>(c, h, 3, CString("level")); },
         [](ScriptedComponent& s) { EXPECT_EQ(s.Out(0).GetName(), "level"); }},
        {"retype a connector",
         [](auto* c, InstHandle h) { return std::make_unique<CActionChangeConnectorType>(c, h, 1, kInt); },
         [](ScriptedComponent& s) { EXPECT_EQ(s.In(1).GetType(), kInt); }},
        {"rename the component",
         [](auto* c, InstHandle h) { return std::make_unique<CActionRenameComponent>(c, h, CString("bus")); },
         [](ScriptedComponent& s) { EXPECT_EQ(s.GetLabel(), "bus"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUndoStack stack;
        const std::string before = Describe(*root);
        stack.Push(c.make(Context(), InstHandle(component)));
        const std::string after = Describe(*root);
        // Guards the comparisons that follow: an edit that changed nothing would pass every undo
        // check.
        EXPECT_NE(after, before);
        c.applied(*component);
        ASSERT_TRUE(stack.Undo());
        EXPECT_EQ(Describe(*root), before);
        // The redo must give the very description of the first apply, so a connector or link that
        // comes back in another place would show.
        ASSERT_TRUE(stack.Redo());
        EXPECT_EQ(Describe(*root), after) << "the same connectors and links again";
        // The last undo leaves the component as it was, so every case starts from the same
        // schematic and the same numbers.
        ASSERT_TRUE(stack.Undo());
        EXPECT_EQ(Describe(*root), before);
    }
}

// Ownership passes back and forth: the component has the connector while the addition is applied,
// and the action keeps it after a revert so that a redo can put the same one back.
TEST_F(ConnectorActions, AnAddedConnectorIsFreedByTheActionOnlyWhileItIsOut) {
    CActionAddConnector add(Context(), InstHandle(component), 0);
    add.Apply();
    EXPECT_FALSE(add.HoldsConnector());
    add.Revert();
    EXPECT_TRUE(add.HoldsConnector());
    add.Apply();
    EXPECT_FALSE(add.HoldsConnector()) << "the kept connector went back";
    EXPECT_EQ(component->GetInputCount(), 4u);

    // The added input went in after number 0 and pushed "gain" from 1 to 2, so this deletes the
    // linked input. The empty link list below confirms it.
    CActionDeleteConnector del(Context(), InstHandle(component), 2);
    del.Apply();
    EXPECT_TRUE(del.HoldsConnector());
    EXPECT_TRUE(root->GetContents().GetLinks().empty());
    // Dropped while applied: the connector and its link go with the action.
}

TEST_F(ConnectorActions, AnAdditionThatMadeNothingRemovesNothingWhenReverted) {
    const std::string before = Describe(*root);
    CUndoStack stack;
    // The component has connectors 0 to 3, so there is nothing to insert after at 9, and the
    // second action has no component at all. Both must still go through push and undo without
    // harm.
    stack.Push(std::make_unique<CActionAddConnector>(Context(), InstHandle(component), 9));
    stack.Push(std::make_unique<CActionAddConnector>(Context(), InstHandle(nullptr), -1));
    EXPECT_EQ(Describe(*root), before);
    stack.Undo();
    stack.Undo();
    EXPECT_EQ(Describe(*root), before) << "nothing was made, so nothing is taken out";
}

TEST_F(ConnectorActions, AMoveThatCannotHappenShiftsNothingAndUndoesNothing) {
    CUndoStack stack;
    // The first input has nowhere to go upwards. The action must remember that it did nothing,
    // since a revert that moved the connector down would disturb the order.
    stack.Push(std::make_unique<CActionMoveConnector>(Context(), InstHandle(component), 0, true));
    EXPECT_EQ(component->In(0).GetType(), kTrigger);
    const std::string before = Describe(*root);
    stack.Undo();
    EXPECT_EQ(Describe(*root), before) << "connector 1 stays where it is";
    // A move that happened follows its connector through any number of turns.
    CActionMoveConnector down(Context(), InstHandle(component), 0, false);
    for (int turn = 0; turn < 3; ++turn) {
        down.Apply();
        EXPECT_EQ(component->In(1).GetType(), kTrigger);
        EXPECT_EQ(down.GetConnectorNumber(), 1);
        down.Revert();
        EXPECT_EQ(component->In(0).GetType(), kTrigger);
        EXPECT_EQ(down.GetConnectorNumber(), 0);
    }
}

TEST_F(ConnectorActions, OnlyStreamAndBusTypesReachTheStreamCode) {
    struct Case {
        ConnectorTypeId from, to;
        bool recompiles;
    };
    // A stream or bus type on either side is enough: Float to Stream counts, and so does Mono to
    // Float. Changes among the other types listed do not.
    for (const Case c : {Case{kFloat, kInt, false}, Case{kFloat, kStream, true}, Case{kFloat, kBus, true},
                         Case{kMono, kFloat, true}, Case{kString, kTrigger, false}}) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // The old type is set before the action is made. The question is answered without applying
        // the action.
        component->In(1).SetType(c.from);
        const CActionChangeConnectorType change(Context(), InstHandle(component), 1, c.to);
        EXPECT_EQ(change.AffectsStreamCode(), c.recompiles);
    }
}

TEST_F(ConnectorActions, APortLabelWithItsConnectorNameComesBackWhole) {
    auto* module = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 30, 10)));
    const InstHandle port(module->GetContents().AddComponent(CreateComponent(138, &synth, module, 2, 2)));
    // The escaped backslash puts a backslash and the letter n into the label, not a line break.
    // The part before it becomes the label proper, and the edit label keeps the whole text, so
    // undo has to bring back both parts.
    port.SetLabel("left\\nin");
    CUndoStack stack;
    stack.Push(std::make_unique<CActionRenameComponent>(Context(), port, CString("right\\nside")));
    EXPECT_EQ(port.GetLabel(), "right");
    EXPECT_EQ(port.GetEditLabel(), "right\\nside");
    stack.Undo();
    EXPECT_EQ(port.GetLabel(), "left");
    EXPECT_EQ(port.GetEditLabel(), "left\\nin");
}

TEST_F(ConnectorActions, ACloneRestoresTheCopysOwnNameAndActsInTheCopy) {
    // Makes a module with one component that has one named input. Two such modules stand for an
    // original and its copy, alike except for the name.
    auto makeModule = [&](const char* name) {
        auto* module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 30, 10)));
        auto* inner = static_cast<ScriptedComponent*>(
            module->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, module)));
        inner->AddInput(kFloat);
        inner->In(0).SetName(name);
        return std::make_pair(module, inner);
    };
    const auto [first, firstInner] = makeModule("a");
    const auto [second, secondInner] = makeModule("b");
    // The rename itself is never applied. Only its clone acts, which is why the original's input
    // still has its name "a" afterwards.
    const CActionRenameConnector rename(Context(), InstHandle(firstInner), 0, CString("c"));
    // The clone looks for its component at the same place in the second module as the first
    // action's has in the first.
    std::unique_ptr<CAction> clone = rename.CloneForCopy(InstHandle(first), InstHandle(second));
    ASSERT_NE(clone, nullptr);
    clone->Apply();
    EXPECT_EQ(secondInner->In(0).GetName(), "c");
    EXPECT_EQ(firstInner->In(0).GetName(), "a");
    clone->Revert();
    // The name restored is the one the copy had, "b". Reusing the old name held by the first
    // action would give "a".
    EXPECT_EQ(secondInner->In(0).GetName(), "b");

    const CActionMoveConnector move(Context(), InstHandle(firstInner), 0, true);
    EXPECT_NE(move.CloneForCopy(InstHandle(first), InstHandle(second)), nullptr);
    // A module without components has no match for the action's component, so there is no clone,
    // and callers must expect null.
    auto* empty = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 50, 10)));
    EXPECT_EQ(move.CloneForCopy(InstHandle(first), InstHandle(empty)), nullptr) << "nothing at that place";
}

TEST_F(ConnectorActions, TheFactoryMakesEachConnectorAndLabelAction) {
    // Each factory result lives until the end of its statement, long enough for the cast to look
    // at it. A null cast means that the factory made an action of another class.
    const std::unique_ptr<IEditActionFactory> factory = MakeEditActionFactory();
    const InstHandle h(component);
    EXPECT_NE(dynamic_cast<CActionAddConnector*>(factory->AddConnector(Context(), h, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionDeleteConnector*>(factory->DeleteConnector(Context(), h, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionMoveConnector*>(factory->MoveConnector(Context(), h, 1, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionRenameConnector*>(factory->RenameConnector(Context(), h, 0, "x").get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionChangeConnectorType*>(factory->ChangeConnectorType(Context(), h, 0, kInt).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CActionRenameComponent*>(factory->RenameComponent(Context(), h, "x").get()), nullptr);
}

// A wireless output "Gain" in a root shown by a window, two inputs "Gain" and one "Other" in a
// module below, each input heard by a listener.
class WirelessActions : public ::testing::Test {
protected:
    // The output is matched after the inputs and their listeners exist, so that it finds the two
    // inputs with its label. "Other" stays unmatched and serves as the control.
    WirelessActions() {
        below = s.Module(*s.root);
        output = s.Out(*s.root, kFloat, "Gain");
        for (const char* label : {"Gain", "Gain", "Other"}) {
            inputs.push_back(s.In(*below, kFloat, label));
            heard.push_back(s.Listen(*inputs.back(), kFloat));
        }
        output->RematchWireless();
        window.AttachSynth(&s.synth);
    }
    ~WirelessActions() override { window.AttachSynth(nullptr); }
    CSchematicModifier& View() { return window.GetModifier(); }
    // Gives the number of triggers each listener has received so far. Building the schematic may
    // already have sent some, so tests compare counts before and after instead of expecting fixed
    // numbers.
    std::vector<std::size_t> Heard() const {
        std::vector<std::size_t> counts;
        for (const ScriptedComponent* listener : heard) counts.push_back(listener->triggers.size());
        return counts;
    }

    qm::test::ScopedRunMode editor{0};
    WirelessSchematic s;
    CSchematicWnd window;
    CInstCustom* below = nullptr;
    CInstWirelessOut* output = nullptr;
    std::vector<CInstWirelessIn*> inputs;
    std::vector<ScriptedComponent*> heard;
};

TEST_F(WirelessActions, TheViewsLastWirelessLabelAndTypeStartEmptyAndTemplate) {
    EXPECT_EQ(View().GetLastWirelessLabel(), "");
    EXPECT_EQ(View().GetLastWirelessType(), kTemplate);
}

TEST_F(WirelessActions, RenamingAnOutputSetsTheLastLabelAndEachInputLeftBehindSendsOnce) {
    // Set before the action is made, because the action keeps the view's label and type from that
    // moment for its revert.
    View().SetLastWireless("Pitch", kInt);
    CActionRenameComponent rename(&View(), InstHandle(output), "Level");
    const std::vector<std::size_t> before = Heard();
    rename.Apply();
    EXPECT_EQ(output->GetLabel(), "Level");
    EXPECT_EQ(View().GetLastWirelessLabel(), "Level");
    // A rename replaces only the remembered label; the type set above stays.
    EXPECT_EQ(View().GetLastWirelessType(), kInt);
    EXPECT_TRUE(rename.RestoreWirelessTypes(true, false, false));
    const std::vector<std::size_t> after = Heard();
    // Both "Gain" inputs lose their output through the rename, and each tells its listener exactly
    // once. The unmatched input hears nothing.
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[1], before[1] + 1);
    EXPECT_EQ(after[2], before[2]) << "another label";
    // Two inputs that shared one trigger id could be taken for a single event further down.
    EXPECT_NE(heard[0]->triggers.back().id, heard[1]->triggers.back().id) << "a fresh id each";

    rename.Revert();
    EXPECT_EQ(output->GetLabel(), "Gain");
    EXPECT_EQ(View().GetLastWirelessLabel(), "Pitch") << "as when the action was made";
    EXPECT_EQ(View().GetLastWirelessType(), kInt);
}

TEST_F(WirelessActions, RetypingAWirelessConnectorSetsTheLastTypeAndUndoRestoresBoth) {
    CActionChangeConnectorType change(&View(), InstHandle(output), 0, kInt);
    // Changed after the action was made, to tell the two moments apart: applying keeps "later" and
    // replaces only the type, while reverting goes back to the label and type from when the action
    // was made, not to these.
    View().SetLastWireless("later", kString);
    change.Apply();
    EXPECT_EQ(InstHandle(output).GetConnectorType(0), kInt);
    EXPECT_EQ(View().GetLastWirelessType(), kInt);
    EXPECT_EQ(View().GetLastWirelessLabel(), "later");
    change.Revert();
    EXPECT_EQ(InstHandle(output).GetConnectorType(0), kFloat);
    EXPECT_EQ(View().GetLastWirelessLabel(), "");
    EXPECT_EQ(View().GetLastWirelessType(), kTemplate);
    EXPECT_TRUE(change.RestoreWirelessTypes(false, false, true));
}

}  // namespace
