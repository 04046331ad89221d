// The front panel's drop list: the menu built from its items and options, what a choice or none
// sends, the selection through input 5, and the refresh after the menu closes.
#include "components/frontpanel/CInstGuiDropList.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/ISchematicControlParent.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "modules/CSchematicControlArea.h"
#include "platform/mfc/CArchive.h"
#include "plugin/HeadlessEditorWindow.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedRunMode.h"
#include "support/ViewRig.h"
#include "window/CMenu.h"

namespace {

using qm::test::ViewRig;

constexpr std::int16_t kDropList = 237;

// The menu as lines: "text #id" (with " break", " sep" and " check" for those flags) for a
// command, "text >" for a submenu opener, one more space of indent per submenu level.
void Describe(const CMenu& menu, std::vector<std::string>& lines, int depth = 0) {
    for (const MenuItem& item : menu.GetItems()) {
        std::string line(std::size_t(depth), ' ');
        line += item.text.View();
        if (item.popup) {
            lines.push_back(line + " >");
            Describe(*item.popup, lines, depth + 1);
            continue;
        }
        if (!item.IsSeparator()) line += " #" + std::to_string(item.id);
        if (item.flags & MF_MENUBARBREAK) line += " break";
        if (item.IsSeparator()) line += " sep";
        if (item.flags & MF_CHECKED) line += " check";
        lines.push_back(line);
    }
}

std::vector<std::string> Lines(const CMenu& menu) {
    std::vector<std::string> lines;
    Describe(menu, lines);
    return lines;
}

int Depth(const CMenu& menu) {
    int deepest = 0;
    for (const MenuItem& item : menu.GetItems())
        if (item.popup) deepest = std::max(deepest, 1 + Depth(*item.popup));
    return deepest;
}

std::vector<std::string> Built(const char* text, const char* options = "", std::int32_t check = -1, int itemHeight = 20,
                               int screenHeight = 1000) {
    CMenu menu;
    CInstGuiDropList::BuildMenu(CDropListItems(text), options, itemHeight, screenHeight, check, menu);
    return Lines(menu);
}

std::vector<int> BreakPositions(const std::vector<std::string>& lines) {
    std::vector<int> positions;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(" break") != std::string::npos) positions.push_back(int(i) + 1);
    return positions;
}

const char* kTenItems = "1,2,3,4,5,6,7,8,9,10";

TEST(DropListMenu, CommandIdsFollowTheIndicesThroughSubmenusAndSeparators) {
    EXPECT_EQ(Built("A,<<,B,C,>>,D"), (std::vector<std::string>{"A >", " B #64000", " C #64001", "D #64002"}));
    EXPECT_EQ(Built("A,-----,B"), (std::vector<std::string>{"A #64000", "----- sep", "B #64002"}));
    EXPECT_EQ(Built("A,<<,B,<<,C,>>,>>,D"),
              (std::vector<std::string>{"A >", " B >", "  C #64000", "D #64001"}));
    EXPECT_TRUE(Built("").empty());
}

TEST(DropListMenu, OptionsSetTheColumnBreaks) {
    // 20-pixel rows on a 100-pixel screen: four rows a column when the menu does not fit.
    const struct {
        const char* options;
        const char* items;
        int screenHeight;
        std::vector<int> breaks;
    } cases[] = {
        {"Scroll", kTenItems, 100, {}},
        {"4", kTenItems, 1000, {5, 9}},
        {"3", kTenItems, 1000, {4, 7, 10}},
        {"AutoCol", kTenItems, 1000, {}},
        {"AutoCol", kTenItems, 100, {5, 9}},
        {"autocol", kTenItems, 100, {5, 9}},
        {"0", kTenItems, 100, {5, 9}},
        {"-4", kTenItems, 100, {5, 9}},
        {"4x", kTenItems, 100, {5, 9}},
        {"", kTenItems, 220, {}},
        {"", kTenItems, 219, {10}},
        {"99999999999", kTenItems, 100, {}},
        // A submenu counts its own rows, and an opener carries no break; the item after a submenu
        // is tested against the submenu's count, before the submenu is closed.
        {"2", "a,b,c,<<,d,e,f,>>,g", 1000, {6}},
        {"2", "a,b,c,<<,d,e,>>,f", 1000, {6}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BreakPositions(Built(c.items, c.options, -1, 20, c.screenHeight)), c.breaks)
            << c.options << " / " << c.items << " / " << c.screenHeight;
}

TEST(DropListMenu, NoRowHeightOrScreenMeansNoBreaks) {
    EXPECT_TRUE(BreakPositions(Built(kTenItems, "AutoCol", -1, 0, 100)).empty());
    EXPECT_TRUE(BreakPositions(Built(kTenItems, "AutoCol", -1, 20, 0)).empty());
    // A screen shorter than two rows still breaks after every row rather than dividing by zero.
    EXPECT_EQ(BreakPositions(Built("a,b,c", "AutoCol", -1, 20, 30)), (std::vector<int>{2, 3}));
}

TEST(DropListMenu, TheCheckMarkGoesOnASelectableIndexOnly) {
    EXPECT_EQ(Built("A,<<,B,C,>>,D", "", 1), (std::vector<std::string>{"A >", " B #64000", " C #64001 check", "D #64002"}));
    EXPECT_EQ(Built("A,-----,B", "", 1), (std::vector<std::string>{"A #64000", "----- sep", "B #64002"}));
    EXPECT_EQ(Built("A,<<,B", "", -1), (std::vector<std::string>{"A >", " B #64000"}));
    EXPECT_EQ(Built("A,B", "", 7), (std::vector<std::string>{"A #64000", "B #64001"}));
}

TEST(DropListMenu, DeepNestingStopsAtTheBound) {
    CapturingMessageSink sink;
    CString text;
    for (int i = 0; i < 10000; ++i) text += "x,<<,";
    text += "y";
    CMenu menu;
    CInstGuiDropList::BuildMenu(CDropListItems(text), "", 20, 1000, -1, menu);
    EXPECT_EQ(Depth(menu), CDropListItems::kMaxLevel);
    EXPECT_TRUE(menu.CanChoose(CInstGuiDropList::kFirstCommand + 10000 - CDropListItems::kMaxLevel));
}

// The window that shows the panel: records the menus it is asked to show and answers scripted
// command ids, 0 when none is left.
class MenuHost : public ISchematicControlParent {
public:
    UINT_PTR ShowContextMenu(POINT point, CMenu& menu) override {
        points.push_back(point);
        shown.push_back(Lines(menu));
        if (answers.empty()) return 0;
        const UINT_PTR answer = answers.front();
        answers.pop_front();
        return answer;
    }
    CWnd* GetWnd() override { return nullptr; }

    std::deque<UINT_PTR> answers;
    std::vector<POINT> points;
    std::vector<std::vector<std::string>> shown;
};

// A drop list on a View chain whose root answers a window area at (30.4, 40.6) pixels; its items
// text, options and input 5 come from sources, and a sink records outputs 0 to 3 (sink inputs 0
// to 3).
class DropList : public ::testing::Test {
protected:
    void SetUp() override {
        windowArea.SetRect(Gdiplus::RectF(30.4f, 40.6f, 1, 1));
        windowArea.SetParent(&host);
        rig.root->wndArea = &windowArea;
        list = static_cast<CInstGuiDropList*>(rig.Primitive(kDropList));
        rig.Source(*list, 1)->onGetFloat = [](TriggerId, WORD) { return 3.0f; };
        rig.Source(*list, 2)->onGetFloat = [](TriggerId, WORD) { return 4.0f; };
        rig.Source(*list, 3)->onGetString = [this](TriggerId, WORD) { return items; };
        rig.Source(*list, 6)->onGetString = [this](TriggerId, WORD) { return options; };
        sink = rig.Add<ScriptedComponent>();
        const ConnectorTypeId types[] = {1, 3, 3, 9};
        for (int i = 0; i < 4; ++i) {
            sink->AddInput(types[i]);
            ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*list, i), sink->In(i));
        }
    }
    void TearDown() override { rig.root->wndArea = nullptr; }
    void LinkSelection() {
        rig.Source(*list, 5)->onGetInt = [this](TriggerId, WORD) { return selection; };
    }
    void Trigger(WORD input) { list->L2R_TriggerId(list->NextTriggerId(), input); }
    std::vector<WORD> Sent() const {
        std::vector<WORD> inputs;
        for (const auto& push : sink->triggers) inputs.push_back(push.index);
        return inputs;
    }
    CString Text() { return list->R2L_GetString(list->NextTriggerId(), 0); }
    std::int32_t Int(WORD output) { return list->R2L_GetInt(list->NextTriggerId(), output); }

    ViewRig rig;
    MenuHost host;
    CSchematicControlArea windowArea;
    CInstGuiDropList* list = nullptr;
    ScriptedComponent* sink = nullptr;
    CString items = "A,<<,B,C,>>,D";
    CString options;
    std::int32_t selection = 0;
};

TEST_F(DropList, AChoiceSendsTheTextFirstAndThenTheIndex) {
    host.answers.push_back(CInstGuiDropList::kFirstCommand + 2);
    Trigger(4);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], (std::vector<std::string>{"A >", " B #64000", " C #64001", "D #64002"}));
    EXPECT_EQ(Sent(), (std::vector<WORD>{0, 1}));
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(Text(), "D");
    EXPECT_EQ(Int(1), 2);
    EXPECT_EQ(Int(2), 4);
    // The point asked for is the menu point in grid units; the menu shows at the rounded pixel.
    ASSERT_EQ(rig.root->askedAreas.size(), 1u);
    const Gdiplus::RectF asked = rig.root->askedAreas[0];
    EXPECT_EQ((std::vector<float>{asked.X, asked.Y, asked.Width, asked.Height}), (std::vector<float>{3, 4, 1, 1}));
    EXPECT_EQ(host.points[0].x, 30);
    EXPECT_EQ(host.points[0].y, 41);
}

TEST_F(DropList, NoChoiceFiresOutputThreeAndKeepsTheSelection) {
    host.answers.push_back(CInstGuiDropList::kFirstCommand + 1);
    Trigger(4);
    sink->triggers.clear();
    Trigger(4);
    EXPECT_EQ(Sent(), (std::vector<WORD>{3}));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(Text(), "C");
}

TEST_F(DropList, AnEmptyTextHasNoItemsAndItsEmptyMenuEndsWithoutAChoice) {
    items = "";
    EXPECT_EQ(Int(2), 0);
    EXPECT_EQ(Text(), "");
    Trigger(4);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_TRUE(host.shown[0].empty());
    EXPECT_EQ(Sent(), (std::vector<WORD>{3}));
}

TEST_F(DropList, WithoutInputFiveTheSelectionSurvivesShowingAndRebuilding) {
    host.answers.push_back(CInstGuiDropList::kFirstCommand + 1);
    Trigger(4);
    Trigger(4);
    Trigger(3);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    // An index the new items do not have gives way to 0.
    items = "X";
    Trigger(3);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
}

TEST_F(DropList, InputFiveSelectsOnlySelectableItems) {
    items = "A,-----,B";
    LinkSelection();
    Trigger(3);
    selection = 2;
    Trigger(5);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    selection = 1;
    Trigger(5);
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(Text(), "B");
    // A rebuild checks the selection against input 5 again.
    Trigger(3);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(Text(), "A");
    // A submenu opener's -1 names nothing that can be chosen.
    items = "A,<<,B";
    selection = -1;
    Trigger(3);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_EQ(Text(), "B");
    EXPECT_TRUE(sink->triggers.empty());
}

TEST_F(DropList, TheMenuChecksInputFivesIndexAndTakesTheOptions) {
    LinkSelection();
    selection = 1;
    items = kTenItems;
    options = "4";
    Trigger(4);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0][1], "2 #64001 check");
    EXPECT_EQ(BreakPositions(host.shown[0]), (std::vector<int>{5, 9}));
}

TEST_F(DropList, TheMenuUsesTheScreensRowHeight) {
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.SetScreenSize(400, 100);
    screen.SetMenuItemHeight(20);
    items = kTenItems;
    options = "AutoCol";
    Trigger(4);
    screen.Reset();
    screen.SetScreenSize(1920, 1080);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(BreakPositions(host.shown[0]), (std::vector<int>{5, 9}));
}

TEST_F(DropList, WithoutAWindowAreaNoMenuShows) {
    rig.root->wndArea = nullptr;
    Trigger(4);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_TRUE(sink->triggers.empty());
}

TEST_F(DropList, AfterTheMenuThePluginModesRepaintAndTheOthersRebuildTheBackBuffer) {
    auto owned = std::make_unique<HeadlessEditorWindow>();
    HeadlessEditorWindow& window = *owned;
    window.CreateChild(nullptr, 100, 100);
    rig.synth.Window().SetSchematicWindow(&window);
    for (std::int32_t mode : {0, 1, 2, 3}) {
        qm::test::ScopedRunMode runMode(mode);
        const int redraws = window.GetRedraws(), rebuilds = window.GetBackBufferRebuilds();
        Trigger(4);
        const bool plugin = mode == 2 || mode == 3;
        EXPECT_EQ(window.GetRedraws() - redraws, plugin ? 1 : 0) << mode;
        EXPECT_EQ(window.GetBackBufferRebuilds() - rebuilds, plugin ? 0 : 1) << mode;
    }
    rig.synth.Window().SetSchematicWindow(nullptr);
}

TEST_F(DropList, TheRecordIsTheSelectedIndexCheckedAtLoad) {
    host.answers.push_back(CInstGuiDropList::kFirstCommand + 1);
    Trigger(4);
    const std::vector<std::uint8_t> bytes = qm::test::StoreToBytes([&](CArchive& ar) { list->SaveData(ar); });
    EXPECT_EQ(bytes, qm::test::ArchiveBytes().I32(1).Get());
    auto* loaded = static_cast<CInstGuiDropList*>(rig.Primitive(kDropList));
    EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(loaded->GetSelectedIndex(), 1);
    // Without items at load the selection has nothing to name.
    loaded->OnLoaded();
    EXPECT_EQ(loaded->GetSelectedIndex(), 0);
}

// Through the schematic window on the headless screen: the menu is shown at the point on the
// screen, its submenu nested, and the scripted command is the choice.
class DropListInTheSchematicWindow : public HeadlessWindowTest {};

TEST_F(DropListInTheSchematicWindow, TheScreensScriptedAnswerIsTheChoice) {
    ViewRig rig;
    CSchematicWnd window;
    window.CreateChild(host, 200, 100);
    ASSERT_TRUE(window.HasWindow());
    CSchematicControlArea windowArea;
    windowArea.SetRect(Gdiplus::RectF(30.4f, 40.6f, 1, 1));
    windowArea.SetParent(&window);
    rig.root->wndArea = &windowArea;
    auto* list = static_cast<CInstGuiDropList*>(rig.Primitive(kDropList));
    rig.Source(*list, 3)->onGetString = [](TriggerId, WORD) { return CString("A,<<,B,C,>>,D"); };
    screen.ScriptMenuAnswer(CInstGuiDropList::kFirstCommand + 1);
    list->L2R_TriggerId(list->NextTriggerId(), 4);
    ASSERT_EQ(screen.GetShownMenus().size(), 1u);
    EXPECT_EQ(screen.GetShownMenus()[0].texts, (std::vector<CString>{"A", " B", " C", "D"}));
    EXPECT_EQ(screen.GetShownMenus()[0].at.x, 30);
    EXPECT_EQ(screen.GetShownMenus()[0].at.y, 41);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(list->R2L_GetString(list->NextTriggerId(), 0), "C");
    rig.root->wndArea = nullptr;
}

}  // namespace
