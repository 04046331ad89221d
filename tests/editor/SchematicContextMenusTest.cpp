// The editor's right-button menus, driven by window messages on the headless screen: the component
// menu with its selection, the link menu, the schematic menu with the toolbox's lists, and going up
// one module instead.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "core/CLink.h"
#include "core/CLinkPoints.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolboxModel.h"
#include "modules/CInstCustom.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/ToolboxDoubles.h"

namespace {

using Gdiplus::PointF;
using qm::test::FakeModuleEntry;
using qm::test::ScopedPreference;
using qm::test::ScopedRunMode;

// Components of this type have a body rectangle, which the tests need because Centre aims the
// press at the middle of it.
constexpr std::int16_t kBodyType = 218;

// The application's main window: keeps the commands it is sent.
class MainWindow : public CWnd {
public:
    // Only the low word of wParam is the command id; the high word of WM_COMMAND carries a
    // notification code, so it is masked off before the id is kept. TRUE reports the command as
    // handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(UINT(wParam & 0xffff));
        return TRUE;
    }
    std::vector<UINT> commands;
};

// A toolbox whose menu lists hold module entries named "<prefix><n>".
class ListToolbox : public IToolboxModel {
public:
    void SetSchematicWindow(CSchematicWnd*) override {}
    // The pointers are borrowed: the items stay owned by lists, so a result is valid until that
    // list is cleared or the toolbox goes. The index is not checked and must be 0 or 1.
    std::vector<const CGOToolboxItem*> GetMenuItems(int list) const override {
        std::vector<const CGOToolboxItem*> items;
        for (const auto& item : lists[list]) items.push_back(item.get());
        return items;
    }
    // Appends to what the list already holds and numbers from 0, so Fill(0, 120, "R") gives R0 to
    // R119.
    void Fill(int list, int count, const char* prefix) {
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_unique<FakeModuleEntry>();
            entry->name.Format("%s%d", prefix, i);
            // The name has to be set before this line, since the item takes over the entry and the
            // local pointer is empty afterwards.
            lists[list].push_back(std::make_unique<CGOToolboxItem>(nullptr, std::unique_ptr<IToolboxModuleEntry>(std::move(entry))));
        }
    }
    std::vector<std::unique_ptr<CGOToolboxItem>> lists[2];
};

class SchematicContextMenusTest : public HeadlessWindowTest {
protected:
    // With zoom 8 and no view offset a grid unit is 8 window pixels counted from the window's
    // corner, which is what the pixel positions in the tests rely on. The main window is really
    // created, because the menu's owner is compared with its handle.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        Root().SetZoom(8);
        Root().SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        main.CreateEx(0, nullptr, "Main", WS_CHILD, 0, 0, 10, 10, host);
        window.SetMainWindow(&main);
    }
    // The window lets go of the toolbox, the main window and the engine while it still exists, and
    // only then does the base fixture tear down.
    void TearDown() override {
        window.SetToolboxModel(nullptr);
        window.SetMainWindow(nullptr);
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }
    // The offset is in grid units and relative to where the component starts. The module owns the
    // component; the returned pointer is borrowed and lives as long as the component does.
    ScriptedComponent* Add(CInstCustom& module, int x, int y) {
        auto* component = static_cast<ScriptedComponent*>(
            module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &module, kBodyType)));
        component->MoveBy(std::int16_t(x), std::int16_t(y));
        return component;
    }
    POINT Centre(CInst* component) {
        const Gdiplus::RectF b = InstHandle(component).GetBodyRectScaled(8);
        return POINT{LONG(b.X + b.Width / 2), LONG(b.Y + b.Height / 2)};
    }
    // Sends press and release straight to the window, then pumps the queue, so a command that was
    // posted rather than sent has arrived before the caller checks. The release goes without
    // MK_RBUTTON, as the button is up by then.
    void RightPress(POINT p, WPARAM flags = 0) {
        window.SendMessage(WM_RBUTTONDOWN, flags | MK_RBUTTON, MakePointParam(p.x, p.y));
        window.SendMessage(WM_RBUTTONUP, flags, MakePointParam(p.x, p.y));
        PumpPendingMessages();
    }
    std::vector<CInst*> Selected() {
        std::vector<CInst*> components;
        window.GetModifier().CollectSelectedComponents(components);
        return components;
    }
    std::vector<CString> LastMenuTexts() { return screen.GetShownMenus().empty() ? std::vector<CString>() : screen.GetShownMenus().back().texts; }

    // Declared before the engine and the window, so the run mode is set before they are
    // constructed and is put back after they are destroyed.
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    MainWindow main;
};

TEST_F(SchematicContextMenusTest, ARightPressOnAComponentSelectsItAndOpensTheComponentMenuForTheMainWindow) {
    CInst* a = Add(Root(), 4, 4);
    CInst* b = Add(Root(), 20, 4);
    struct Case {
        const char* what;
        std::vector<CInst*> before;
        CInst* pressed;
        WPARAM keys;
        std::vector<CInst*> after;
    };
    // The order in after matters, since Selected returns the selection's own order: Shift on b
    // with {a} selected appends it and gives {a, b}, and Shift on a then leaves {b}.
    const Case cases[] = {
        {"an unselected component becomes the selection", {a}, b, 0, {b}},
        {"a selected one keeps the selection", {a, b}, b, 0, {a, b}},
        {"Shift adds it", {a}, b, MK_SHIFT, {a, b}},
        {"Shift takes a selected one out", {a, b}, a, MK_SHIFT, {b}},
    };
    for (const Case& c : cases) {
        std::vector<InstHandle> selection(c.before.begin(), c.before.end());
        window.GetModifier().SetSelection(selection);
        // The screen keeps the menus of earlier cases too, so the count is taken before each press
        // and must grow by exactly one.
        const std::size_t shown = screen.GetShownMenus().size();
        RightPress(Centre(c.pressed), c.keys);
        EXPECT_EQ(Selected(), c.after) << c.what;
        ASSERT_EQ(screen.GetShownMenus().size(), shown + 1) << c.what;
        EXPECT_EQ(screen.GetShownMenus().back().owner, main.m_hWnd);
        EXPECT_EQ(LastMenuTexts().front(), CString("Cut")) << "the component menu's shown submenu";
    }
    // The scripted answer stands for the user's choice in the next menu. The presses in the loop
    // had none, so finding exactly one command below also shows that those menus sent nothing.
    screen.ScriptMenuAnswer(17212);
    RightPress(Centre(a));
    EXPECT_EQ(main.commands, std::vector<UINT>{17212}) << "the chosen command goes to the main window";
}

TEST_F(SchematicContextMenusTest, TheSchematicMenuListsTheToolboxsItemsUpTo99EachAndSetsTheInsertionPoint) {
    ListToolbox toolbox;
    // 120 items go past the limit of 99 while 2 stay under it, so the cut and the plain case are
    // seen in one menu.
    toolbox.Fill(0, 120, "R");
    toolbox.Fill(1, 2, "M");
    window.SetToolboxModel(&toolbox);
    RightPress(POINT{200, 100});
    const std::vector<CString> texts = LastMenuTexts();
    // The texts are flat: Insert at 0, M0 and M1 at 1 and 2, Recent at 3, then R0 at 4, so R98
    // lands at 4 + 98 = 102. At least 104 entries are needed before index 103 may be read.
    ASSERT_GE(texts.size(), 104u);
    EXPECT_EQ(texts[0], CString("Insert"));
    EXPECT_EQ(texts[1], CString(" M0")) << "the second list in submenu 0, its stand-in gone";
    EXPECT_EQ(texts[2], CString(" M1"));
    EXPECT_EQ(texts[3], CString("Recent"));
    EXPECT_EQ(texts[4], CString(" R0")) << "the first list in submenu 1";
    EXPECT_EQ(texts[102], CString(" R98"));
    EXPECT_EQ(texts[103].Left(1), CString("")) << "no 100th item";
    EXPECT_EQ(window.GetModifier().GetInsertionPoint().X, 25.0f) << "grid units of the press point";
    EXPECT_EQ(window.GetModifier().GetInsertionPoint().Y, 12.5f);

    struct Answer {
        UINT command;
        bool sent;
    };
    // The first list's ids run from 18000 to 18000 + 98 = 18098, so 18099 is past its 99 items.
    // 18101 is accepted and 18102 refused, which fits two items counted from 18100. A refused id
    // must reach the main window as no command at all.
    for (const Answer answer : {Answer{18000, true}, Answer{18098, true}, Answer{18099, false}, Answer{18101, true},
                                Answer{18102, false}}) {
        main.commands.clear();
        screen.ScriptMenuAnswer(answer.command);
        RightPress(POINT{200, 100});
        EXPECT_EQ(main.commands.size(), answer.sent ? 1u : 0u) << answer.command;
    }

    // Emptied after the menu has been shown several times: the next press must ask the toolbox
    // again rather than reuse the earlier items.
    toolbox.lists[1].clear();
    RightPress(POINT{200, 100});
    EXPECT_EQ(LastMenuTexts()[1], CString(" (no components)")) << "an empty list keeps the stand-in";
}

TEST_F(SchematicContextMenusTest, RightClickOutOfModuleGoesUpInsteadOfTheSchematicMenu) {
    // Scoped, so the preference is put back when the test ends and the other tests keep getting
    // the schematic menu.
    ScopedPreference<bool> outOfModule(&CPreferences::m_rightClickOutOfModule, true);
    auto* inner = static_cast<CInstCustom*>(Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 4, 4)));
    inner->SetZoom(8);
    ASSERT_TRUE(window.GetModifier().EnterModule(InstHandle(inner)));
    RightPress(POINT{300, 200});
    EXPECT_EQ(window.GetModifier().GetShownModule(), &Root());
    EXPECT_EQ(Selected(), std::vector<CInst*>{inner}) << "the module left becomes the selection";
    // The same press at the root has no parent to go to. It must not fall back to the schematic
    // menu either, which the empty menu list below checks for both presses.
    RightPress(POINT{300, 200});
    EXPECT_EQ(window.GetModifier().GetShownModule(), &Root()) << "nothing above the root";
    EXPECT_TRUE(screen.GetShownMenus().empty());
}

TEST_F(SchematicContextMenusTest, TheLinkMenuOpensForTheHoveredLinkAndLeavesItHoveredForItsCommand) {
    ScriptedComponent* source = Add(Root(), 4, 4);
    ScriptedComponent* target = Add(Root(), 30, 20);
    source->AddOutput(2);
    target->AddInput(2);
    CLink* link = ConnectComponents(Root(), source->Out(0), target->In(0));
    // Bend points are in grid units: (20, 10) at zoom 8 is pixel (160, 80), the position the cases
    // call on the bend point.
    link->MakePoints().Add(20, 10);
    window.GetReadouts().SetHoveredLink(LinkHandle(link));
    struct Case {
        const char* what;
        POINT at;
        UINT answer;
        bool chosen;
    };
    // The scripted screen hands back any id, even one that makes no sense at that place, so the
    // window itself has to drop 17013 on a bend point and 17016 away from one.
    const Case cases[] = {
        {"on the bend point: remove it", {160, 80}, 17016, true},
        {"on the bend point: no second one", {160, 80}, 17013, false},
        {"away from it: add one", {100, 150}, 17013, true},
        {"away from it: nothing to remove", {100, 150}, 17016, false},
        {"remove all, with bend points", {100, 150}, 17017, true},
    };
    for (const Case& c : cases) {
        // Set again for each case because opening the link menu uses up the hover, although the
        // hovered link itself stays.
        window.GetReadouts().SetLinkHover(true, 0);
        screen.ScriptMenuAnswer(c.answer);
        // Not RightPress, because that pumps the queue and would deliver the posted command before
        // it can be looked at.
        window.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MakePointParam(c.at.x, c.at.y));
        ASSERT_FALSE(screen.GetShownMenus().empty()) << c.what;
        EXPECT_EQ(screen.GetShownMenus().back().owner, window.m_hWnd) << "the link commands are the window's";
        EXPECT_EQ(screen.GetShownMenus().back().texts.front(), CString("Add Bend Point"));
        MSG msg{};
        // PM_REMOVE takes the command out of the queue, so it is never carried out and the link
        // still has its bend point for the following cases.
        const bool posted = PeekMessage(&msg, window.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE);
        EXPECT_EQ(posted, c.chosen) << c.what;
        if (posted) {
            EXPECT_EQ(msg.wParam, c.answer);
        }
        EXPECT_EQ(window.GetReadouts().GetHoveredLink().Get(), link) << "kept for the command";
        PumpPendingMessages();
    }
    EXPECT_TRUE(main.commands.empty());

    const std::size_t shown = screen.GetShownMenus().size();
    // The position is one where the link menu opened before, so the different menu comes from the
    // cleared link and not from the place.
    window.GetReadouts().SetHoveredLink(LinkHandle());
    RightPress(POINT{100, 150});
    ASSERT_EQ(screen.GetShownMenus().size(), shown + 1);
    EXPECT_EQ(screen.GetShownMenus().back().texts.front(), CString("Insert")) << "no hovered link: the schematic menu";
}

TEST_F(SchematicContextMenusTest, TheLinkUnderThePointerOpensTheLinkMenuOnceForEachHover) {
    ScriptedComponent* source = Add(Root(), 4, 4);
    ScriptedComponent* target = Add(Root(), 30, 20);
    source->AddOutput(2);
    target->AddInput(2);
    CLink* link = ConnectComponents(Root(), source->Out(0), target->In(0));
    link->MakePoints().Add(20, 10);
    PointF along, normal;
    // Finds a point on the link's drawn course near (190, 110), so the test need not know the
    // curve. The check below makes sure that it is not the bend point again.
    LinkHandle(link).FindNearestPoint(PointF(190, 110), 8, along, normal);
    const POINT onBend{160, 80}, onLink{LONG(std::lround(along.X)), LONG(std::lround(along.Y))};
    ASSERT_FALSE(onLink.x == onBend.x && onLink.y == onBend.y);
    const auto lastMenu = [&] { return screen.GetShownMenus().back().texts.front(); };

    // Here the hover comes from a real mouse move instead of being set through the readouts as in
    // the test before.
    window.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(onBend.x, onBend.y));
    ASSERT_EQ(window.GetReadouts().GetHoveredLink().Get(), link) << "the move hovers the link";
    RightPress(onBend);
    ASSERT_FALSE(screen.GetShownMenus().empty());
    EXPECT_EQ(lastMenu(), CString("Add Bend Point"));
    // Pressed at the same pixel with no move in between, so the used-up hover is the one thing
    // that differs from the first press.
    RightPress(onBend);
    EXPECT_EQ(lastMenu(), CString("Insert")) << "the menu cleared the hover; no move brought it back";
    window.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(onLink.x, onLink.y));
    RightPress(onLink);
    EXPECT_EQ(lastMenu(), CString("Add Bend Point")) << "moving along the same link hovers it again";
}

}  // namespace
