// The toolbox pane's windows: where the search box, the tag bar, the filter pane and the list go
// and how the tag bar's width eases in, the tag bar's columns, the filter pane's grid, and the
// search box and tag bar filtering the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "editor/toolbox/ToolboxFilterPane.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxSearchBox.h"
#include "editor/toolbox/ToolboxTagBar.h"
#include "platform/StringUtils.h"
#include "support/FakeTextMeasurer.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedPreference.h"
#include "support/ToolboxDoubles.h"

namespace {

using qm::test::FakeModuleEntry;
using qm::test::FakeTextMeasurer;
using qm::test::ScopedPreference;

std::vector<std::string> Captions(const std::vector<CGOToolboxItem*>& items) {
    std::vector<std::string> captions;
    for (const CGOToolboxItem* item : items) captions.emplace_back(item->GetCaption().GetString());
    return captions;
}

// Takes a position and a size, whereas ExpectPlacement takes the four edges. A failure is reported
// at the lines in here, so the text passed as what tells which call it came from.
void ExpectRect(const Gdiplus::RectF& r, float x, float y, float width, float height, const std::string& what) {
    EXPECT_FLOAT_EQ(r.X, x) << what;
    EXPECT_FLOAT_EQ(r.Y, y) << what;
    EXPECT_FLOAT_EQ(r.Width, width) << what;
    EXPECT_FLOAT_EQ(r.Height, height) << what;
}

void ExpectPlacement(const CWnd& window, RECT expected, const char* what) {
    const RECT r = window.GetPlacement();
    EXPECT_EQ(r.left, expected.left) << what;
    EXPECT_EQ(r.top, expected.top) << what;
    EXPECT_EQ(r.right, expected.right) << what;
    EXPECT_EQ(r.bottom, expected.bottom) << what;
}

class ToolboxPanesTest : public HeadlessWindowTest {
protected:
    // A catalogue of module items named and tagged as given.
    void Catalogue(const std::vector<std::pair<const char*, std::vector<const char*>>>& modules) {
        // The items are made from fake entries, so no files are needed. Each item points back to
        // the model, and ReplaceCatalogue takes over the vector that owns them.
        std::vector<std::unique_ptr<CGOToolboxItem>> items;
        for (const auto& [name, tags] : modules) {
            auto entry = std::make_unique<FakeModuleEntry>();
            entry->name = name;
            for (const char* tag : tags) entry->tags.emplace_back(tag);
            items.push_back(std::make_unique<CGOToolboxItem>(&model, std::move(entry)));
        }
        model.ReplaceCatalogue(std::move(items));
    }
    // Reads where the window stands now, which during easing differs from the width the bar is
    // heading for.
    int TagBarWidth() {
        const RECT r = model.GetTagBar().GetPlacement();
        return int(r.right - r.left);
    }

    FakeTextMeasurer measurer{1};
    // These preferences are fixed before the model is constructed and released after it is
    // destroyed, so the layouts below do not depend on values left by other tests.
    ScopedPreference<bool> tagBar{&CPreferences::m_showTagBar, true};
    ScopedPreference<bool> filterPane{&CPreferences::m_showFilterPane, true};
    ScopedPreference<CString> filterTypes{&CPreferences::m_filterTypes, CString()};
    ScopedPreference<float> scale{&CPreferences::m_toolboxScale, 0.0f};
    ToolboxModel model;
};

TEST_F(ToolboxPanesTest, TheSearchBoxSpansTheTopTheTagBarTheLeftAndTheFilterPaneSitsAboveTheList) {
    Catalogue({{"Add", {"Maths"}}, {"Sine", {"Audio"}}});
    // The search box takes 39 pixels off the top and the tag bar 100 off the left, one column of
    // 98 plus a gap of 2. That leaves a pane 200 wide, which needs 89 pixels of height (39 to
    // 128), and the list gets the rest.
    ASSERT_TRUE(model.Create(host, RECT{0, 0, 300, 300}));
    ExpectPlacement(model.GetSearchBox(), {0, 0, 300, 39}, "search box");
    ExpectPlacement(model.GetTagBar(), {0, 39, 100, 300}, "tag bar: one column");
    // 200 pixels of pane: the view's name takes a row of its own.
    ExpectPlacement(model.GetFilterPane(), {100, 39, 300, 128}, "filter pane");
    ExpectPlacement(model.GetList(), {100, 128, 300, 300}, "list");
    EXPECT_TRUE(model.GetTagBar().IsWindowVisible());
    EXPECT_EQ(model.GetList().GetItems().size(), 0u) << "filtered only when asked";
}

TEST_F(ToolboxPanesTest, WithTheBarsOffTheListTakesTheRoomAndTheEmptyPanesAreHidden) {
    // Overrides the fixture's value of true for this test only. It has to be set before Create,
    // which lays out the panes.
    ScopedPreference<bool> noTagBar(&CPreferences::m_showTagBar, false);
    ScopedPreference<bool> noFilterPane(&CPreferences::m_showFilterPane, false);
    Catalogue({{"Add", {"Maths"}}});
    ASSERT_TRUE(model.Create(host, RECT{0, 0, 300, 300}));
    // The list starts directly under the search box and spans the full width, taking the room of
    // both panes.
    ExpectPlacement(model.GetList(), {0, 39, 300, 300}, "list");
    EXPECT_FALSE(model.GetTagBar().IsWindowVisible());
    EXPECT_FALSE(model.GetFilterPane().IsWindowVisible());
    const Gdiplus::RectF content = model.GetTagBar().GetContentRect();
    EXPECT_TRUE(content.Width == 0 && content.Height == 0) << "no content while the bar is off";
}

TEST_F(ToolboxPanesTest, TheTagBarEasesToItsWidthByThreeQuartersOfTheRestAPass) {
    Catalogue({{"Add", {"Maths"}}});
    {
        // Creating the panes with the bar off gives the easing a known start at width 0. The
        // preference returns to true at the end of this block.
        ScopedPreference<bool> off(&CPreferences::m_showTagBar, false);
        ASSERT_TRUE(model.Create(host, RECT{0, 0, 300, 300}));
        ASSERT_EQ(TagBarWidth(), 0);
    }
    model.GetTagBar().Layout(false, false);
    std::vector<int> widths;
    bool arrived = false;
    // The limit of 16 passes keeps a layout that never arrives from looping forever; the
    // comparison below would then fail instead.
    while (!arrived && widths.size() < 16) {
        // With 15 as argument no call counts as the last pass, so the steps show the easing alone.
        // The call with 0 further down is the last one.
        arrived = model.LayoutPanesPass(15);
        widths.push_back(TagBarWidth());
    }
    // From 0 the first pass covers 75 of 100. Then come 18.75 of the remaining 25 (93), 5.25 of 7
    // (98) and 1.5 of 2 (99), with fractions cut off. The final step takes the whole last pixel;
    // three quarters of it would be cut off and leave the bar at 99.
    EXPECT_EQ(widths, (std::vector<int>{75, 93, 98, 99, 100}));
    ExpectPlacement(model.GetList(), {100, 128, 300, 300}, "the list follows");

    // The last pass goes straight to the width (still not arrived by the rule, but the last).
    {
        ScopedPreference<bool> off(&CPreferences::m_showTagBar, false);
        EXPECT_FALSE(model.LayoutPanesPass(15));
        // Closing follows the same rule: three quarters of the 100 pixels go in one pass.
        EXPECT_EQ(TagBarWidth(), 25);
        EXPECT_FALSE(model.LayoutPanesPass(0));
        EXPECT_EQ(TagBarWidth(), 0);
        EXPECT_FALSE(model.GetTagBar().IsWindowVisible());
    }
}

TEST_F(ToolboxPanesTest, PressingTagsKeepsItemsWithAnyOfThemAndTheFinalButtonLetsAllGo) {
    Catalogue({{"Add", {"Maths"}}, {"Sine", {"Audio", "Maths"}}, {"Delay", {"Audio"}}});
    ASSERT_TRUE(model.Create(host, RECT{0, 0, 300, 300}));
    model.ApplyFilter(true);
    ToolboxTagBar& bar = model.GetTagBar();
    // Each tag gets one button although "Maths" is on two items, and the buttons are sorted:
    // "Audio" comes first even though the catalogue starts with "Maths".
    ASSERT_EQ(bar.GetButtons().size(), 2u);
    // Sends a mouse press to the bar, five pixels inside the button, instead of setting the
    // button's state. This runs the whole way from the click to the refilled list, without a call
    // to ApplyFilter.
    auto press = [&](const TagBarButton& button) {
        const Gdiplus::RectF r = button.GetRect();
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(int(r.X + 5), int(r.Y + 5)));
    };
    TagBarButton& audio = *bar.GetButtons()[0];
    ASSERT_EQ(audio.GetText(), CString("Audio"));
    press(audio);
    EXPECT_EQ(Captions(model.GetList().GetItems()), (std::vector<std::string>{"Delay", "Sine"}));
    press(*bar.GetButtons()[1]);
    EXPECT_EQ(Captions(model.GetList().GetItems()), (std::vector<std::string>{"Add", "Delay", "Sine"}))
        << "any pressed tag";
    // A second press on the same button lets it go, leaving "Maths" as the only chosen tag.
    press(audio);
    EXPECT_EQ(Captions(model.GetList().GetItems()), (std::vector<std::string>{"Add", "Sine"}));
    press(bar.GetFinalButton());
    EXPECT_EQ(Captions(model.GetList().GetItems()), (std::vector<std::string>{"Add", "Delay", "Sine"}));
    EXPECT_TRUE(bar.GetPressedTags().empty());
}

TEST_F(ToolboxPanesTest, TypingInTheSearchBoxFiltersAndClearingOnlyCountsWhenAsked) {
    Catalogue({{"Add", {}}, {"Sine", {}}, {"Adder", {}}});
    ASSERT_TRUE(model.Create(host, RECT{0, 0, 300, 300}));
    model.ApplyFilter(true);
    ToolboxSearchBox& box = model.GetSearchBox();
    box.BeginEdit();
    ASSERT_NE(box.GetEdit(), nullptr);
    EXPECT_TRUE(box.GetEdit()->IsWindowVisible());
    // Setting the text of the edit window acts like typing: the change reaches the model, which
    // filters at once.
    box.GetEdit()->SetWindowText("add");
    EXPECT_EQ(box.GetText(), CString("add"));
    EXPECT_TRUE(box.GetOverlay().IsVisible()) << "the clear cross while there is text";
    EXPECT_EQ(Captions(model.GetList().GetItems()), (std::vector<std::string>{"Add", "Adder"}));

    // With false the box empties itself without passing on the change, so the list keeps the two
    // matches of "add" until something else filters it.
    box.Clear(false);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_FALSE(box.GetOverlay().IsVisible());
    EXPECT_FALSE(box.GetEdit()->IsWindowVisible());
    EXPECT_EQ(model.GetList().GetItems().size(), 2u) << "the model was not told";

    box.BeginEdit();
    box.GetEdit()->SetWindowText("sine");
    box.Clear(true);
    // With true the model hears of the empty text and lists all three items again.
    EXPECT_EQ(model.GetList().GetItems().size(), 3u);
}

// For windows tested on their own, without a toolbox model.
class ToolboxPaneWindows : public HeadlessWindowTest {};

// Counts paints and then hands over to the real painting, so the box behaves as usual.
class CountingSearchBox : public ToolboxSearchBox {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        ++paints;
        ToolboxSearchBox::OnPaint();
    }
};

TEST_F(ToolboxPaneWindows, ClearingTheSearchBoxRepaintsItOnceAndHearsTheChangeOnlyWhenAsked) {
    CountingSearchBox box;
    std::vector<CString> heard;
    box.SetChangeHandler([&](const CString& text) { heard.push_back(text); });
    ASSERT_TRUE(box.Create(host, RECT{0, 0, 200, ToolboxSearchBox::kHeight}));
    box.ShowWindow(SW_SHOW);
    box.BeginEdit();
    box.GetEdit()->SetWindowText("osc");
    EXPECT_EQ(heard, std::vector<CString>{"osc"});
    // Delivers the paints still pending from showing and typing, so that they do not count against
    // the clearing below.
    PumpPendingMessages();
    box.paints = 0;
    box.Clear(false);
    // No messages are pumped between Clear and this check, so the one repaint has to happen within
    // the call.
    EXPECT_EQ(box.paints, 1);
    EXPECT_EQ(box.GetText(), CString());
    EXPECT_FALSE(box.IsEditActive());
    EXPECT_EQ(heard.size(), 1u);

    box.BeginEdit();
    box.GetEdit()->SetWindowText("osc");
    box.Clear(true);
    // The second "osc" is heard because the box had been emptied silently before. Clearing with
    // true then adds a single empty text.
    EXPECT_EQ(heard, (std::vector<CString>{"osc", "osc", ""}));
    box.DestroyWindow();
}

TEST_F(ToolboxPanesTest, ClearingTheFilterEmptiesTheSearchBoxAndLetsEveryButtonGo) {
    Catalogue({{"Add", {"Maths"}}, {"Sine", {"Audio"}}});
    ASSERT_TRUE(model.Create(host, RECT{0, 0, 300, 300}));
    model.ApplyFilter(true);
    model.GetSearchBox().BeginEdit();
    model.GetSearchBox().GetEdit()->SetWindowText("add");
    model.GetFilterPane().FirstGroup()[1]->SetPressed(true);
    model.GetTagBar().GetButtons()[0]->SetPressed(true);
    // The tag button was set directly and not clicked, so the pressed tags are handed to the model
    // here.
    model.SetChosenTags(model.GetTagBar().GetPressedTags());

    model.ClearFilter();
    EXPECT_TRUE(model.GetSearchBox().IsEmpty());
    EXPECT_FALSE(model.GetSearchBox().IsEditActive());
    for (auto& button : model.GetFilterPane().FirstGroup()) EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(model.GetTagBar().GetPressedTags().empty());
    // ClearFilter refills the list itself. Before it, the list was narrowed by the text "add", and
    // no ApplyFilter follows.
    EXPECT_EQ(Captions(model.GetList().GetItems()), (std::vector<std::string>{"Add", "Sine"}));
}

// Columns of 98 pixels two apart; rows of 16 to 24 pixels, as many as the buttons need.
TEST_F(ToolboxPaneWindows, TagBarRowsAreAsHighAsTheButtonsAllowWithinSixteenToTwentyFour) {
    ScopedPreference<bool> shown(&CPreferences::m_showTagBar, true);
    // One tag does not stretch its row beyond 24 to fill 300 pixels, and a thousand do not squeeze
    // it below 16. A bar without height also gets the smallest row.
    struct Case {
        int tags, height;
        float row;
    } cases[] = {{1, 300, 24}, {20, 300, 24}, {100, 300, 17}, {1000, 300, 16}, {5, 0, 16}};
    for (const Case& c : cases) {
        ToolboxTagBar bar(nullptr);
        std::vector<CString> tags;
        for (int i = 0; i < c.tags; ++i) tags.push_back(FormatString("t%d", i));
        bar.SetTags(tags);
        ASSERT_TRUE(bar.Create(host, RECT{0, 0, 100, c.height}));
        EXPECT_FLOAT_EQ(bar.GetRowHeight(), c.row) << c.tags << " in " << c.height;
        bar.DestroyWindow();
    }
}

class ToolboxTagBarTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(bar.Create(host, RECT{0, 0, 100, 300}));
    }
    // The window already exists, so new tags need an explicit layout before the button rectangles
    // can be read.
    void Show(const std::vector<CString>& tags) {
        bar.SetTags(tags);
        bar.Layout(false, false);
    }
    ScopedPreference<bool> shown{&CPreferences::m_showTagBar, true};
    ToolboxTagBar bar{nullptr};
};

TEST_F(ToolboxTagBarTest, AColumnBreaksWhenTheNextRowWouldNotFit) {
    std::vector<CString> tags;
    for (int i = 0; i < 20; ++i) tags.push_back(FormatString("t%d", i));
    Show(tags);
    auto& buttons = bar.GetButtons();
    // Twelve rows of 24 fill 288 of the 300 pixels, and a thirteenth would end at 312, so button
    // 12 opens the second column at 2 + 98 + 2 = 102. The final button follows the 20 tags as the
    // ninth in that column, at 8 * 24 = 192, and the right edge is 102 + 98 = 200.
    ExpectRect(buttons[0]->GetRect(), 2, 0, 98, 24, "first");
    ExpectRect(buttons[11]->GetRect(), 2, 264, 98, 24, "last of the first column");
    ExpectRect(buttons[12]->GetRect(), 102, 0, 98, 24, "top of the second column");
    ExpectRect(bar.GetFinalButton().GetRect(), 102, 192, 98, 24, "final button after the tags");
    EXPECT_EQ(bar.GetRightEdge(), 200);
}

TEST_F(ToolboxTagBarTest, APlainSeparatorIsThinAndATitledOneTakesARow) {
    // Entries beginning with "---" are separators. The plain one takes 10 pixels and the titled
    // one a full row of 24, so "b" lands at 24 + 10 + 24 = 58. The title is what follows the
    // dashes, without the spaces around it.
    Show({"a", "---", "--- Audio ", "b"});
    auto& buttons = bar.GetButtons();
    ExpectRect(buttons[1]->GetRect(), 2, 24, 98, 10, "plain separator");
    ExpectRect(buttons[2]->GetRect(), 2, 34, 98, 24, "titled separator");
    EXPECT_EQ(buttons[2]->GetTitle(), CString("Audio"));
    ExpectRect(buttons[3]->GetRect(), 2, 58, 98, 24, "after them");

    // The separators are pressed as well, to show that they are kept out of the pressed tags and
    // yet reset by ClearSelection.
    for (auto& button : buttons) {
        button->SetPressed(true);
        button->SetSecondState(true);
    }
    EXPECT_EQ(bar.GetPressedTags(), (std::vector<CString>{"a", "b"})) << "separators are no tags";
    bar.ClearSelection();
    for (auto& button : buttons) {
        EXPECT_FALSE(button->IsPressed());
        EXPECT_FALSE(button->GetSecondState());
    }
}

TEST_F(ToolboxTagBarTest, WithoutTagsOnlyTheFinalButtonCounts) {
    Show({});
    const Gdiplus::RectF content = bar.GetContentRect();
    // The final button alone does not give the bar any width, so a catalogue without tags leaves
    // no empty column.
    EXPECT_EQ(content.Width, 0);
    EXPECT_EQ(bar.GetRightEdge(), 0);
}

// The filter pane's grid: a margin that centres the 22-pixel cells, the kinds and views, the
// connector types on as many rows as needed, the clear button after them and the view's name
// beside the first group when 80 pixels are left, else on a row of its own.
TEST_F(ToolboxPaneWindows, FilterButtonsFillRowsAndTheFieldSharesTheFirstRowWhenThereIsRoom) {
    // At 200 wide, 8 cells take 176 and leave margins of 12; at 300, 12 cells take 264 and leave
    // 18; at 400, 17 cells take 374 and leave 13. A field beside the views ends at the right
    // margin: 146 + 136 = 282 = 300 - 18, and 237 + 150 = 387 = 400 - 13. A further row of types
    // adds 22 to the height, from 89 to 111.
    struct Case {
        const char* what;
        int width;
        const char* types;
        bool firstGroup;
        int needed;
        Gdiplus::RectF field, trailing;
    } cases[] = {
        {"narrow: the field on its own row", 200, "", true, 89, {17, 59, 171, 18}, {12, 32, 20, 20}},
        {"wider: the field beside the views", 300, "", true, 66, {146, 7, 136, 18}, {18, 32, 20, 20}},
        {"wide: the field at most 150", 400, "", true, 66, {237, 7, 150, 18}, {13, 32, 20, 20}},
        {"ten types break after eight", 200, "1111111111", true, 111, {17, 81, 171, 18}, {56, 54, 20, 20}},
        {"types marked 0 get no button", 200, "0101", true, 89, {17, 59, 171, 18}, {56, 32, 20, 20}},
        {"no first group: the field has no row to share", 300, "", false, 89, {23, 59, 259, 18}, {18, 32, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the pane is made, and a new pane is made for each case, so no buttons carry
        // over from the types of the case before.
        ScopedPreference<CString> types(&CPreferences::m_filterTypes, CString(c.types));
        ToolboxFilterPane pane(nullptr);
        ASSERT_TRUE(pane.Create(host, RECT{0, 0, c.width, 100}));
        if (!c.firstGroup)
            for (auto& button : pane.FirstGroup()) button->SetVisible(false);
        pane.Layout(-1);
        EXPECT_EQ(pane.GetNeededHeight(), c.needed);
        ExpectRect(pane.GetField().GetRect(), c.field.X, c.field.Y, c.field.Width, c.field.Height, "field");
        ExpectRect(pane.GetTrailingButton().GetRect(), c.trailing.X, c.trailing.Y, c.trailing.Width, c.trailing.Height,
                   "clear button");
        // Only the case with ten types has this many buttons; the others are covered by the clear
        // button's place, which follows the last type.
        if (pane.SecondGroup().size() == 10) {
            // Eight in a row: 12, 34, ..., 166; the ninth starts the next row.
            const float xs[] = {12, 34, 56, 78, 100, 122, 144, 166, 12, 34};
            for (std::size_t i = 0; i < 10; ++i) {
                const Gdiplus::RectF r = pane.SecondGroup()[i]->GetRect();
                EXPECT_FLOAT_EQ(r.X, xs[i]) << i;
                EXPECT_FLOAT_EQ(r.Y, i < 8 ? 32.0f : 54.0f) << i;
            }
        }
        pane.DestroyWindow();
    }
}

TEST(ToolboxFilterPane, WithoutAWindowNothingIsLaidOut) {
    ToolboxFilterPane pane(nullptr);
    // Without a window the call must return without placing anything, and the needed height stays
    // 0 even though a width is passed.
    pane.Layout(300);
    EXPECT_EQ(pane.GetNeededHeight(), 0);
}

}  // namespace
