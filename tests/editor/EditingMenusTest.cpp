// Which items of the link menu apply to a link at a point, and the component menu's to a component.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CLink.h"
#include "core/CLinkPoints.h"
#include "core/CSynth.h"
#include "editor/EditingMenus.h"
#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"
#include "window/CMenu.h"

namespace {

using Gdiplus::PointF;
using namespace editing_menus;

// Pixels per grid unit. Bend points are stored in units and the menu is asked about pixels, so the
// bend (20, 10) lies at pixel (160, 80).
constexpr float kZoom = 8;

TEST(EditingMenus, TheLinkMenuOffersBendPointItemsByWhatLiesUnderThePoint) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* source = static_cast<ScriptedComponent*>(root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    auto* target = static_cast<ScriptedComponent*>(root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    // Output and input get the same connector type, so the two can be linked.
    source->AddOutput(2);
    target->AddInput(2);
    target->MoveBy(40, 20);
    CLink* link = ConnectComponents(*root, source->Out(0), target->In(0));
    // One value, bendItems, stands for both the straight item and the remove-all item, since both
    // depend only on the link having bend points. The checked value is the tick on the straight
    // item, and it is set while the link is not straight.
    struct Case {
        const char* what;
        std::vector<PointF> bends;
        bool straight;
        PointF at;  // schematic pixels
        bool add, remove, bendItems, checked;
    };
    // Half a unit is 4 pixels at this zoom. The point (163.9, 83.9) is 3.9 pixels from the bend on
    // both axes and hits it, while (165, 80) is 5 pixels off and misses. A hit offers removing
    // that bend point, a miss offers adding one.
    const Case cases[] = {
        {"no bend points", {}, false, {100, 60}, true, false, false, true},
        {"on a bend point", {{20, 10}}, false, {160, 80}, false, true, true, true},
        {"just inside half a unit", {{20, 10}}, false, {163.9f, 83.9f}, false, true, true, true},
        {"half a unit away", {{20, 10}}, false, {165, 80}, true, false, true, true},
        {"straight", {{20, 10}}, true, {10, 10}, true, false, true, false},
    };
    for (const Case& c : cases) {
        // The first case runs on the fresh link, which has no point list yet.
        if (!c.bends.empty()) {
            // The link is shared by all cases, so the points of the case before are cleared first.
            // For the same reason the case without bends has to stay at the head of the table.
            CLinkPoints& points = link->MakePoints();
            points.Clear();
            for (const PointF& p : c.bends) points.Add(std::int16_t(p.X), std::int16_t(p.Y));
        }
        LinkHandle handle(link);
        // The link keeps its straight state from case to case, and there is only a toggle, so it
        // is used just when the state differs from the wanted one.
        if (!c.bends.empty() && handle.IsStraight() != c.straight) handle.ToggleStraight();
        CMenu menu;
        menu.CreatePopupMenu();
        // Built by hand from the five command ids, so the test does not depend on the menu
        // resource.
        for (unsigned id : {kAddBendPoint, kToggleStraight, kDeleteLink, kRemoveBendPoint, kRemoveAllBendPoints})
            menu.AppendMenu(MF_STRING, id, "item");
        PrepareLinkMenu(menu, handle, c.at, kZoom);
        EXPECT_EQ(menu.CanChoose(kAddBendPoint), c.add) << c.what;
        EXPECT_EQ(menu.CanChoose(kRemoveBendPoint), c.remove) << c.what;
        EXPECT_EQ(menu.CanChoose(kToggleStraight), c.bendItems) << c.what;
        EXPECT_EQ(menu.CanChoose(kRemoveAllBendPoints), c.bendItems) << c.what;
        // Deleting the link does not depend on bend points or on the place clicked, so it has no
        // column in the table.
        EXPECT_TRUE(menu.CanChoose(kDeleteLink));
        EXPECT_EQ((menu.FindCommand(kToggleStraight)->flags & MF_CHECKED) != 0, c.checked) << c.what;
    }
}

TEST(EditingMenus, TheComponentMenusExportAndSynchroniseItemsNeedAModuleThatCanBeEntered) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInst* component = root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root));
    CInst* module = root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 10, 10));
    // A plain component, a module and an empty handle. Only the module can be entered, and the
    // empty handle must be accepted and simply leave the three items disabled.
    for (const auto& [handle, enabled] : {std::pair{InstHandle(component), false}, std::pair{InstHandle(module), true},
                                          std::pair{InstHandle(nullptr), false}}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kComponentMenu));
        // The loaded menu is a bar whose first submenu is the one popped up. The reference points
        // into the loaded menu, so that has to stay alive through the checks.
        CMenu& shown = *menu.GetSubMenu(0);
        PrepareComponentMenu(shown, handle);
        EXPECT_EQ(shown.CanChoose(kCreateVst), enabled);
        EXPECT_EQ(shown.CanChoose(kCreateStandalone), enabled);
        EXPECT_EQ(shown.CanChoose(kSynchroniseCopies), enabled);
    }
}

}  // namespace
