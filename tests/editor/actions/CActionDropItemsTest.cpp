/*
 * Drops a linked pair of components into a schematic through an action and checks where they land
 * and who owns them. A drop is made from components already taken out of the module, so it holds
 * them until it is applied, and undoing it hands them back to it. The first apply shifts them by a
 * pixel offset turned into units, while a redo only puts them back. A last test covers a property
 * panel that has to be rebuilt when its component returns.
 */
#include "editor/actions/CActionDropItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/frontpanel/CInstColor.h"
#include "core/CLink.h"
#include "core/CLinkPoints.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/CUndoStack.h"
#include "modules/CInstCustom.h"
#include "support/FreedComponent.h"
#include "support/PropertyRig.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

namespace {

// A type with a symbol, so that its body has a place.
constexpr std::int16_t kBodyType = 218;

// Two components linked with one bend point, dropped in a root shown at zoom 8 by a window
// without a screen.
class DropItems : public ::testing::Test {
protected:
    DropItems() {
        root = synth.GetRootModule();
        root->SetZoom(8);
        root->SetViewOffset(Gdiplus::PointF(0, 0));
        for (ScriptedComponent*& component : pair) {
            component = static_cast<ScriptedComponent*>(
                root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root, kBodyType)));
        }
        pair[0]->MoveBy(10, 10);
        pair[1]->MoveBy(30, 20);
        link = ConnectComponents(*root, pair[0]->Out(0), pair[1]->In(0));
        // Bend points are in schematic units like the moves above, so this one lies midway between
        // (10, 10) and (30, 20).
        link->MakePoints().Add(20, 15);
        window.AttachSynth(&synth);
    }
    ~DropItems() override { window.AttachSynth(nullptr); }
    // Making the drop already takes both components out of the root. It must be applied for them
    // to come back; otherwise they are freed with it.
    std::unique_ptr<CActionDropItems> Drop(Gdiplus::PointF offset) {
        CSchematicModifier& view = window.GetModifier();
        return std::make_unique<CActionDropItems>(&view, offset, view.RemoveComponents({InstHandle(pair[0]), InstHandle(pair[1])}));
    }
    // Reads the bend through the link kept from the constructor, so the same link object has to
    // survive being taken out and put back.
    std::vector<int> Places() const {
        const Gdiplus::Rect first = InstHandle(pair[0]).GetBodyRect(), second = InstHandle(pair[1]).GetBodyRect();
        return {first.X, first.Y, second.X, second.Y, link->GetPoints()->GetX(0), link->GetPoints()->GetY(0)};
    }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    CInstCustom* root = nullptr;
    ScriptedComponent* pair[2] = {};
    CLink* link = nullptr;
};

TEST_F(DropItems, TheFirstApplyMovesByTheOffsetInWholeUnitsAndARedoPutsBackWithoutMovingAgain) {
    struct Case {
        Gdiplus::PointF offset;
        int dx, dy;
    };
    // Offsets are in pixels and the zoom is 8, so 24 and -16 are 3 and -2 units. The 12 makes 1.5
    // units and must give 1: the fraction is dropped, not rounded up.
    const Case cases[] = {{{24, -16}, 3, -2}, {{0, 0}, 0, 0}, {{-8, 12}, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.X << ", " << c.offset.Y);
        // Read anew for each case, as the pair stays where the previous drop left it.
        const std::vector<int> before = Places();
        CUndoStack stack;
        // The push applies the drop. The stack ends its scope after a redo, with the drop applied,
        // so the module keeps the pair for the next case.
        stack.Push(Drop(c.offset));
        const std::vector<int> moved = {before[0] + c.dx, before[1] + c.dy, before[2] + c.dx,
                                        before[3] + c.dy, before[4] + c.dx, before[5] + c.dy};
        EXPECT_EQ(Places(), moved);
        EXPECT_TRUE(root->GetContents().Contains(pair[0]));
        ASSERT_TRUE(stack.Undo());
        // After an undo the pair is out of the module and held by the drop, so places are compared
        // only while it is in.
        EXPECT_FALSE(root->GetContents().Contains(pair[0]));
        ASSERT_TRUE(stack.Redo());
        EXPECT_TRUE(root->GetContents().Contains(pair[1]));
        EXPECT_EQ(Places(), moved) << "once only";
    }
}

// Out of the schematic (never applied, or undone) the drop owns its components and frees them;
// in it, the module does. The stack goes with the window, as when the editor closes.
TEST(DropItemsOwnership, ADropFreesItsComponentsOnlyWhileTheyAreOut) {
    struct Case {
        const char* name;
        int undos, redos;
        bool push, freed;
    };
    const Case cases[] = {
        {"never applied", 0, 0, false, true},
        {"applied", 0, 0, true, false},
        {"undone", 1, 0, true, true},
        {"undone and redone", 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qm::test::ScopedRunMode editor{0};
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        bool freed = false;
        CInst* dropped = root->GetContents().AddComponent(std::make_unique<FreedComponent>(&synth, root, freed));
        {
            // The window has its own block so that its undo stack, and the action in it, is gone
            // before the flag is read. The engine outlives the block, so a component in the module
            // is still alive then.
            CSchematicWnd window;
            window.AttachSynth(&synth);
            CSchematicModifier& view = window.GetModifier();
            auto drop = std::make_unique<CActionDropItems>(&view, Gdiplus::PointF(0, 0), view.RemoveComponents({InstHandle(dropped)}));
            if (c.push) window.PerformAction(std::move(drop));
            for (int i = 0; i < c.undos; ++i) ASSERT_TRUE(window.GetRecording().UndoLast());
            for (int i = 0; i < c.redos; ++i) ASSERT_TRUE(window.GetRecording().RedoLast());
            // Frees the drop that was never performed, and its component with it. In the other
            // cases the pointer was moved from and is null, so nothing happens here.
            drop.reset();
            window.AttachSynth(nullptr);
        }
        EXPECT_EQ(freed, c.freed);
        // Exactly one side owns the component at the end: either it was freed with the drop or the
        // module still has it.
        EXPECT_EQ(root->GetContents().Contains(dropped), !c.freed);
    }
}

// A colour component with its property panel open but unloaded (as its module unloads panels
// while its properties are not shown): the drop has the module build the panel again and serve it.
TEST(DropItemsPanels, ADroppedComponentsOpenPropertyPanelIsBuiltAndServedByItsModule) {
    qm::test::ScopedRunMode editor{0};
    qm::test::PropertyRig rig;
    CInstColor* colour = rig.Add<CInstColor>(403);
    InstHandle(colour).TogglePropertyPanel();
    CSchematicWnd window;
    window.AttachSynth(&rig.synth);
    // The window has to show the component's own module before its view can take the component
    // out.
    rig.synth.SwitchToModule(rig.module);
    CSchematicModifier& view = window.GetModifier();
    CUndoStack stack;
    auto drop = std::make_unique<CActionDropItems>(&view, Gdiplus::PointF(0, 0), view.RemoveComponents({InstHandle(colour)}));
    // Deleted while the component is out of its module, so the panel found after the push can only
    // come from applying the drop.
    colour->DeletePanelModule();
    ASSERT_EQ(colour->GetPropertiesLink()->GetPanel(), nullptr);
    stack.Push(std::move(drop));
    ASSERT_NE(colour->GetPropertiesLink()->GetPanel(), nullptr);
    // Having a panel again is not enough: the module must also serve the panel's view input.
    EXPECT_TRUE(rig.Serves(qm::test::PropertyRig::PanelViewInput(*colour)));
    window.AttachSynth(nullptr);
}

}  // namespace
