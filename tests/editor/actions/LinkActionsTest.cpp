/*
 * Checks the edits made to links in a schematic (create, delete, move, reorder, bend) and the
 * resize of a selected component, using real components in a small root module. A test builds an
 * action from handles, applies it directly or by pushing it on an undo stack, then reads the
 * connectors or a text description of the root. Undo and redo must lead back to identical
 * descriptions, and a link that is taken out belongs to its action until it is put back. Wireless
 * matching after a deletion is covered at the end by a test that builds its own schematic.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CEditBaseStateData.h"
#include "components/frontpanel/CInstEditBase.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/CUndoStack.h"
#include "editor/IEditActionFactory.h"
#include "editor/LinkHandle.h"
#include "editor/actions/CActionChangeLinkPoints.h"
#include "editor/actions/CActionCreateNewLink.h"
#include "editor/actions/CActionDeleteLink.h"
#include "editor/actions/CActionDeleteTopLink.h"
#include "editor/actions/CActionMoveLink.h"
#include "editor/actions/CActionMoveLinkPos.h"
#include "editor/actions/CActionResizeSelected.h"
#include "modules/CInstCustom.h"
#include "support/SchematicDescription.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/WirelessSchematic.h"

using namespace connector_types;

namespace {

// Two sources with a Float output each, both linked into the Float input 0 of a target that has
// a second Float input; in a root shown by a window without a screen.
class LinkActions : public ::testing::Test {
protected:
    // The order of the two ConnectComponents calls matters: input 0 lists the link from first at
    // index 0 and the one from second at index 1, so "top" and "last" link mean the one from
    // second. Input 1 starts without links and serves as the free destination.
    LinkActions() {
        root = synth.GetRootModule();
        first = Add();
        first->AddOutput(kFloat);
        second = Add();
        second->AddOutput(kFloat);
        target = Add();
        target->AddInput(kFloat);
        target->AddInput(kFloat);
        ConnectComponents(*root, first->Out(0), target->In(0));
        ConnectComponents(*root, second->Out(0), target->In(0));
        window.AttachSynth(&synth);
    }
    // Detaches the synth while both objects still exist. The members then go in reverse order of
    // declaration, so window is destroyed before synth.
    ~LinkActions() override { window.AttachSynth(nullptr); }
    // The root's contents take ownership, so the returned pointer is borrowed. The downcast holds
    // because the object was created as a ScriptedComponent in the same expression.
    ScriptedComponent* Add() {
        return static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    }
    CSchematicModifier* Context() { return &window.GetModifier(); }
    // Snapshot of the root as text. Comparing two snapshots shows whether an edit and its undo
    // cancel out without naming the connectors involved.
    std::string Describe() { return qm::test::DescribeModule(*root); }

    // Declared ahead of synth so that the run mode is in place before the synth is constructed and
    // lasts until it has been destroyed.
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    // Borrowed pointers into the schematic that synth holds; the constructor fills them in, and
    // the tests must not delete them.
    CInstCustom* root = nullptr;
    ScriptedComponent *first = nullptr, *second = nullptr, *target = nullptr;
};

// Runs a table of actions through push, undo, redo and undo. The rows share one schematic, so a
// row that did not return to its starting state would spoil the next one.
TEST_F(LinkActions, EachEditUndoesAndRedoesToTheSameLinks) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CAction>()> make;
        // Checks the specific effect of the edit, since a changed description alone does not show
        // that the right link was touched.
        std::function<void()> applied;
    };
    const Case cases[] = {
        {"new link by output index",
         [&] { return std::make_unique<CActionCreateNewLink>(Context(), InstHandle(first), 0, InstHandle(target), 1, false, true); },
         [&] { EXPECT_EQ(target->In(1).GetLinks().size(), 1u); }},
        {"new link by connector number",
         [&] { return std::make_unique<CActionCreateNewLink>(Context(), InstHandle(second), 0, InstHandle(target), 1, false, false); },
         [&] { EXPECT_EQ(target->In(1).GetLinks().size(), 1u) << "a source without inputs: number and index agree"; }},
        {"delete a link",
         [&] { return std::make_unique<CActionDeleteLink>(Context(), InstHandle(first), 0, InstHandle(target), 0); },
         [&] {
             // An ASSERT inside a lambda leaves just the lambda, not the test. Here that is enough
             // to keep the index below from reading an empty list.
             ASSERT_EQ(target->In(0).GetLinks().size(), 1u);
             EXPECT_EQ(target->In(0).GetLinks()[0]->GetSource(), &second->Out(0));
         }},
        {"delete the top link", [&] { return std::make_unique<CActionDeleteTopLink>(Context(), InstHandle(target), 0); },
         [&] {
             // The link from second was made last, so it is the top one, and removing it leaves
             // the link from first.
             ASSERT_EQ(target->In(0).GetLinks().size(), 1u);
             EXPECT_EQ(target->In(0).GetLinks()[0]->GetSource(), &first->Out(0));
         }},
        {"move the top link",
         [&] { return std::make_unique<CActionMoveLink>(Context(), InstHandle(target), 0, InstHandle(target), 1); },
         [&] { EXPECT_EQ(target->In(1).GetLinks().size(), 1u); }},
        {"last link first", [&] { return std::make_unique<CActionMoveLinkPos>(Context(), InstHandle(target), 0, -1, 0); },
         [&] { EXPECT_EQ(target->In(0).GetLinks()[0]->GetSource(), &second->Out(0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUndoStack stack;
        const std::string before = Describe();
        // Pushing also applies the action, which is why the description is taken once before and
        // once after this line.
        stack.Push(c.make());
        const std::string after = Describe();
        // Guards against an action that does nothing: it would pass the undo and redo comparisons
        // below without proving anything.
        EXPECT_NE(after, before);
        c.applied();
        ASSERT_TRUE(stack.Undo());
        EXPECT_EQ(Describe(), before);
        ASSERT_TRUE(stack.Redo());
        EXPECT_EQ(Describe(), after);
        // The second undo shows that a redone action can be reverted again, and it hands the next
        // row an unchanged schematic.
        ASSERT_TRUE(stack.Undo());
        EXPECT_EQ(Describe(), before);
    }
}

// Redo must bring back the same CLink object, not an equal new one, so that pointers to the link
// stay valid across undo and redo. The held link is null while the link sits in the schematic and
// set while it is out.
TEST_F(LinkActions, ANewLinkIsTheSameLinkAfterUndoAndRedoAndIsHeldOnlyWhileOut) {
    CActionCreateNewLink link(Context(), InstHandle(first), 0, InstHandle(target), 1, false, true);
    link.Apply();
    CLink* made = target->In(1).GetLinks().at(0);
    EXPECT_EQ(link.GetHeldLink(), nullptr);
    link.Revert();
    EXPECT_EQ(link.GetHeldLink(), made);
    EXPECT_TRUE(target->In(1).GetLinks().empty());
    link.Reapply();
    ASSERT_EQ(target->In(1).GetLinks().size(), 1u);
    EXPECT_EQ(target->In(1).GetLinks()[0], made);
    // Leaves the link out on purpose, so the action is destroyed while it owns the link. The
    // action is a local and goes before the fixture's window and synth.
    link.Revert();
    // Dropped while out: the action frees the link.
}

// A deletion is the mirror image of a creation: it holds the link while applied and gives it up on
// revert.
TEST_F(LinkActions, DeletionsHoldTheirLinkWhileApplied) {
    CActionDeleteLink del(Context(), InstHandle(second), 0, InstHandle(target), 0);
    // Built while input 0 still has two links, yet applied after del has removed the one from
    // second. It therefore has to take whatever link is on top when Apply runs, here the one from
    // first.
    CActionDeleteTopLink top(Context(), InstHandle(target), 0);
    del.Apply();
    EXPECT_NE(del.GetHeldLink(), nullptr);
    top.Apply();
    EXPECT_NE(top.GetHeldLink(), nullptr);
    EXPECT_TRUE(target->In(0).GetLinks().empty());
    top.Revert();
    EXPECT_EQ(top.GetHeldLink(), nullptr);
    EXPECT_EQ(target->In(0).GetLinks().size(), 1u);
    // del goes while applied and frees its link.
}

// Three edits with nothing to do: output 5 does not exist, input 1 has no link to delete, and the
// move starts and ends at input 0. Applying and undoing them must leave the root as it was.
TEST_F(LinkActions, NothingMadeOrFoundMeansNothingUndone) {
    const std::string before = Describe();
    CUndoStack stack;
    stack.Push(std::make_unique<CActionCreateNewLink>(Context(), InstHandle(first), 5, InstHandle(target), 0, false, true));
    stack.Push(std::make_unique<CActionDeleteTopLink>(Context(), InstHandle(target), 1));
    stack.Push(std::make_unique<CActionMoveLink>(Context(), InstHandle(target), 0, InstHandle(target), 0));
    EXPECT_EQ(Describe(), before);
    // Loops until Undo returns false, so the check does not depend on how many of the three
    // actions the stack kept.
    while (stack.Undo()) {
    }
    EXPECT_EQ(Describe(), before) << "no other link of input 0 is taken out";
}

// AffectsStreamCode is asked on actions that are never applied, so the answer has to come from the
// connectors the action names. A missing connector counts as a yes.
TEST_F(LinkActions, OnlyStreamAndBusEndsOrAMissingInputRecompile) {
    struct Case {
        ConnectorTypeId sourceType, targetType;
        int input;
        bool recompiles;
    };
    // Input 7 does not exist on the target, so that row recompiles although both types are Float.
    // The stream and bus rows show that one such end is enough, whichever side it is on.
    for (const Case c : {Case{kFloat, kFloat, 1, false}, Case{kFloat, kFloat, 7, true}, Case{kStream, kFloat, 1, true},
                         Case{kFloat, kBus, 1, true}, Case{kMono, kMono, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.sourceType << " -> " << c.targetType << " at " << c.input);
        first->Out(0).SetType(c.sourceType);
        target->In(1).SetType(c.targetType);
        EXPECT_EQ(CActionCreateNewLink(Context(), InstHandle(first), 0, InstHandle(target), c.input, false, true)
                      .AffectsStreamCode(),
                  c.recompiles);
    }
    // The last row left the output of first at kMono. With input 0 set to Float, deleting the link
    // is still expected not to recompile.
    target->In(0).SetType(kFloat);
    EXPECT_FALSE(CActionDeleteLink(Context(), InstHandle(first), 0, InstHandle(target), 0).AffectsStreamCode());
    EXPECT_TRUE(CActionDeleteTopLink(Context(), InstHandle(target), 9).AffectsStreamCode());
    EXPECT_TRUE(CActionMoveLinkPos(Context(), InstHandle(target), 0, -1, 0).IsGrouped());
}

// A value arriving through a link overwrites the typed text, so undoing the link must also restore
// the state the box had before it. The text is sent after the push, once the link is there to
// carry it.
TEST_F(LinkActions, AnEditBoxGetsItsStateBackWhenTheLinkIntoItGoes) {
    auto* edit = static_cast<CInstEditBase*>(root->GetContents().AddComponent(CreateComponent(88, &synth, root, 40, 4)));
    CEditBaseStateData typed(CString("typed"));
    edit->SetStateData(&typed);
    auto* text = Add();
    text->AddOutput(kString);
    text->stringValue = "from the link";
    CUndoStack stack;
    stack.Push(std::make_unique<CActionCreateNewLink>(Context(), InstHandle(text), 0, InstHandle(edit), 0, false, true));
    text->Out(0).Send(text->NextTriggerId());
    ASSERT_EQ(edit->GetText(), "from the link");
    stack.Undo();
    EXPECT_EQ(edit->GetText(), "typed");
}

// Points are given in screen units with a zoom of 8 and stored divided by it, rounded to whole
// grid units: 80 / 8 = 10, 44 / 8 = 5.5 gives 6, 17 / 8 = 2.125 gives 2.
TEST_F(LinkActions, BendPointsAreStoredInGridUnitsAndACloneWithoutItsLinkDoesNothing) {
    const LinkHandle link(target->In(0).GetLinks()[0]);
    CActionChangeLinkPoints bend(Context(), link, {}, {Gdiplus::PointF(80, 44), Gdiplus::PointF(17, 8)}, 8);
    bend.Apply();
    // Reading at zoom 1 returns the stored grid units unscaled.
    const std::vector<Gdiplus::PointF> stored = link.GetBendPoints(1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].X, 10);
    EXPECT_EQ(stored[0].Y, 6) << "5.5 rounded";
    EXPECT_EQ(stored[1].X, 2) << "2.125 rounded";
    EXPECT_EQ(stored[1].Y, 1);
    bend.Revert();
    EXPECT_FALSE(link.HasBendPoints());

    // Builds a module with two components inside, linked or not, and returns the receiving
    // component too, because the link is reached through its input 0.
    auto makeModule = [&](bool linked) {
        auto* module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 60, 10)));
        auto* from = static_cast<ScriptedComponent*>(module->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, module)));
        auto* to = static_cast<ScriptedComponent*>(module->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, module)));
        from->AddOutput(kFloat);
        to->AddInput(kFloat);
        if (linked) ConnectComponents(*module, from->Out(0), to->In(0));
        return std::make_pair(module, to);
    };
    const auto [source, sourceTarget] = makeModule(true);
    const auto [copy, copyTarget] = makeModule(true);
    const auto [bare, bareTarget] = makeModule(false);
    const CActionChangeLinkPoints inSource(Context(), LinkHandle(sourceTarget->In(0).GetLinks()[0]), {},
                                           {Gdiplus::PointF(16, 16)}, 8);
    // inSource is never applied. The clone takes its points from the action and finds the matching
    // link inside copy, so bends appear there.
    std::unique_ptr<CAction> clone = inSource.CloneForCopy(InstHandle(source), InstHandle(copy));
    ASSERT_NE(clone, nullptr);
    clone->Apply();
    EXPECT_TRUE(LinkHandle(copyTarget->In(0).GetLinks()[0]).HasBendPoints());
    // bare has the same components but no link, so the clone exists with a null link handle, and
    // applying it must be harmless.
    std::unique_ptr<CAction> lost = inSource.CloneForCopy(InstHandle(source), InstHandle(bare));
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(static_cast<CActionChangeLinkPoints&>(*lost).GetLink().IsNull());
    lost->Apply();
    (void)bareTarget;
}

// The target size comes from the end rectangle, and sizes below 2 are raised to 2. Of several
// selected components, just the first one changes.
TEST_F(LinkActions, AResizeChangesTheFirstSelectedComponentToAtLeastTwoByTwo) {
    auto* module = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 60, 10)));
    auto* other = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 80, 10)));
    const InstHandle firstModule(module), otherModule(other);
    window.GetModifier().SetSelection({firstModule, otherModule});
    const Gdiplus::Rect start = firstModule.GetBodyRect(), otherStart = otherModule.GetBodyRect();
    CActionResizeSelected grow(Context(), start, Gdiplus::Rect(start.X, start.Y, 30, 3));
    grow.Apply();
    EXPECT_GT(firstModule.GetBodyRect().Width, start.Width);
    EXPECT_EQ(otherModule.GetBodyRect().Width, otherStart.Width) << "only the first";
    grow.Revert();
    EXPECT_EQ(firstModule.GetBodyRect().Width, start.Width);

    // Measures the body width of a 2 by 2 module on the second module, so the expected minimum
    // needs no fixed number. This comes after the check that this module was left alone.
    const InstHandle probe(other);
    int two = 2, twoHigh = 2;
    probe.SetSize(two, twoHigh);
    const int smallest = probe.GetBodyRect().Width;
    // Widths 0, 1 and 2 must all end at the same body width. These resizes are not reverted, so
    // the first module is still at its smallest for the check without a context.
    for (const int width : {0, 1, 2}) {
        CActionResizeSelected shrink(Context(), start, Gdiplus::Rect(start.X, start.Y, width, 3));
        shrink.Apply();
        EXPECT_EQ(firstModule.GetBodyRect().Width, smallest) << width;
    }
    CActionResizeSelected none(nullptr, start, Gdiplus::Rect(0, 0, 40, 3));
    none.Apply();
    EXPECT_EQ(firstModule.GetBodyRect().Width, smallest) << "no context, no selection";
}

// Only the dynamic type is checked; nothing is applied, so empty points and rectangles will do. A
// null result from the factory fails too, as dynamic_cast of null is null.
TEST_F(LinkActions, TheFactoryMakesEachLinkActionAndTheResize) {
    const std::unique_ptr<IEditActionFactory> factory = MakeEditActionFactory();
    const InstHandle from(first), to(target);
    EXPECT_NE(dynamic_cast<CActionCreateNewLink*>(factory->CreateNewLink(Context(), from, 0, to, 1, false, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionDeleteLink*>(factory->DeleteLink(Context(), from, 0, to, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionDeleteTopLink*>(factory->DeleteTopLink(Context(), to, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionMoveLink*>(factory->MoveLink(Context(), to, 0, to, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionMoveLinkPos*>(factory->MoveLinkPos(Context(), to, 0, -1, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionChangeLinkPoints*>(
                  factory->ChangeLinkPoints(Context(), LinkHandle(target->In(0).GetLinks()[0]), {}, {}, 8).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CActionResizeSelected*>(factory->ResizeSelected(Context(), {}, {}).get()), nullptr);
}

// A wireless output fed by one link, matched to an input: deleting that link re-matches the output
// with the type it had while linked.
TEST(LinkActionsWireless, DeletingTheOnlyLinkIntoAWirelessOutputRematchesWithItsLinkedType) {
    qm::test::ScopedRunMode editor{0};
    WirelessSchematic s;
    CInstCustom* below = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*s.root, kFloat, "Gain");
    CInstWirelessIn* input = s.In(*below, kFloat, "Gain");
    ScriptedComponent* feed = s.Feed(*output, kFloat);
    // Pairs the output with the input once the feed is linked. The ASSERT after it makes sure the
    // match exists before the deletion puts it to the test.
    output->RematchWireless();
    ASSERT_TRUE(input->IsServedBy(*output));
    CActionDeleteLink del(nullptr, InstHandle(feed), 0, InstHandle(output), 0);
    del.Apply();
    // Called after Apply, when the link that gave the output its type is gone, so the type has to
    // come from what the action remembered.
    EXPECT_TRUE(del.RestoreWirelessTypes(true, false, false));
    EXPECT_TRUE(input->IsServedBy(*output)) << "still under its Float key";
}

}  // namespace
