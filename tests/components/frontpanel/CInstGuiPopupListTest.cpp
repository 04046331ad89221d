// The front panel's popup list: its items and current text, the list window's place, rows and
// marks, the pointer's hover, auto-scroll and choice, and the field's drawing.
#include "components/frontpanel/CInstGuiPopupList.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/ISchematicControlParent.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "plugin/HeadlessEditorWindow.h"
#include "support/ArchiveBytes.h"
#include "support/HeadlessWindowTest.h"
#include "support/ViewRig.h"

namespace {

using qm::test::ViewRig;

constexpr std::int16_t kPopupList = 194;

// Gives the window area its panel window. The reference must stay valid for as long as the area
// uses this object.
class HostWindow : public ISchematicControlParent {
public:
    explicit HostWindow(CWnd& window) : m_window(window) {}
    UINT_PTR ShowContextMenu(POINT, CMenu&) override { return 0; }
    CWnd* GetWnd() override { return &m_window; }

private:
    CWnd& m_window;
};

// Joins "item 0", "item 1" and so on with commas and no leading one, so 3 gives "item 0,item
// 1,item 2" and 0 gives an empty text. Each item's number is its index, which lets a chosen text
// be checked against a row.
CString Numbered(int count) {
    CString text;
    for (int i = 0; i < count; ++i) text += FormatString(i ? ",item %d" : "item %d", i);
    return text;
}

// A popup list on a View chain in a panel window whose client origin lies at (20, 10) on the
// screen; the root answers the window area (10.25, 100.4, 60.5, 16.5), so the field is
// R = (10, 101, 71, 116) in the panel. The items come from a source, and a sink records outputs 1
// and 2 (sink inputs 0 and 1).
class PopupList : public HeadlessWindowTest {
protected:
    // The host's origin of (20, 10) differs from zero in both directions, so a mix-up of client
    // and screen coordinates shows. The panel's size of 380 by 290 is what remains up to 400 and
    // 300.
    PopupList() : HeadlessWindowTest(RECT{20, 10, 400, 300}) {}
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_CHILD | WS_VISIBLE, 0, 0, 380, 290, host));
        // The edges are 10.25, 100.4, 70.75 and 116.9. R agrees with rounding them to 10, 100, 71
        // and 117 and then drawing in the top and bottom, but not the sides, by one pixel.
        windowArea.SetRect(Gdiplus::RectF(10.25f, 100.4f, 60.5f, 16.5f));
        windowArea.SetParent(&hostWindow);
        windowArea.SetScale(1);
        rig.root->wndArea = &windowArea;
        // A press opens nothing unless the synth has a schematic window, so it is set even though
        // it is never made visible.
        rig.synth.Window().SetSchematicWindow(schematicWindow.get());
        list = static_cast<CInstGuiPopupList*>(rig.Primitive(kPopupList));
        area = rig.Source(*list, 1);
        area->area = Gdiplus::RectF(1, 2, 12, 2);
        // Reads the member at the time of the question, so SetItems can change the text without
        // another source.
        rig.Source(*list, 5)->onGetString = [this](TriggerId, WORD) { return items; };
        sink = rig.Add<ScriptedComponent>();
        sink->AddInput(1);
        sink->AddInput(3);
        ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*list, 1), sink->In(0));
        ConnectComponents(*rig.synth.GetRootModule(), ViewRig::OutputOf(*list, 2), sink->In(1));
    }
    void TearDown() override {
        // Both objects are declared after `rig` and are destroyed before it, so the rig's pointers
        // to them are dropped first.
        rig.synth.Window().SetSchematicWindow(nullptr);
        rig.root->wndArea = nullptr;
        HeadlessWindowTest::TearDown();
    }
    // The text is stored before the trigger, because the trigger at input 5 makes the list ask for
    // it.
    void SetItems(const CString& text) {
        items = text;
        list->L2R_TriggerId(list->NextTriggerId(), 5);
    }
    // The source is made on first use, so input 7 stays unconnected in tests that set no index.
    // Later calls replace its answer and trigger again.
    void SetIndex(std::int32_t index) {
        if (!indexSource) indexSource = rig.Source(*list, 7);
        indexSource->onGetInt = [index](TriggerId, WORD) { return index; };
        list->L2R_TriggerId(list->NextTriggerId(), 7);
    }
    // Sends no trigger; the new limit counts from the next press. Tests that leave input 6
    // unconnected get the list's own limit of 8 rows.
    void SetMaximumRows(std::int32_t rows) {
        if (!rowsSource) rowsSource = rig.Source(*list, 6);
        rowsSource->onGetInt = [rows](TriggerId, WORD) { return rows; };
    }
    // A left press inside the field, as the View chain hands it on.
    void Press() {
        // (2, 3) lies in the field's area, which spans x 1 to 13 and y 2 to 4 in grid units.
        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(2, 3), 8);
        list->L2R_MouseEvent(list->NextTriggerId(), &press, 0);
    }
    CVKGuiPopupList& Window() { return list->GetListWindow(); }
    RECT ScreenRect() {
        RECT rect;
        Window().GetWindowRect(&rect);
        return rect;
    }
    // Pointer messages to the list, at a screen point, as its capture delivers them.
    void Move(POINT screen) {
        // Mouse messages carry client coordinates, which turn negative for a point above or to the
        // left of the list.
        Window().ScreenToClient(&screen);
        Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam(screen.x, screen.y));
    }
    // The position sent is always (0, 0), so what gets chosen rests on the last Move and not on
    // where the release says it happened.
    void Release() { Window().SendMessage(WM_LBUTTONUP, 0, 0); }
    // Delivers the scroll timer's message directly, so scrolling advances by exact steps without
    // waiting for real time.
    void Tick() { Window().SendMessage(WM_TIMER, CVKGuiPopupList::kScrollTimer, 0); }
    // `row` counts visible rows from the top of the window, not items. The list must be open, as
    // its rectangle and row height are read afresh.
    POINT RowCentre(int row) {
        const RECT r = ScreenRect();
        return POINT{(r.left + r.right) / 2, r.top + row * Window().GetRowHeight() + Window().GetRowHeight() / 2};
    }
    // Sink inputs in the order of arrival: 0 stands for the list's output 1 and 1 for its output
    // 2.
    std::vector<WORD> Sent() const {
        std::vector<WORD> inputs;
        for (const auto& push : sink->triggers) inputs.push_back(push.index);
        return inputs;
    }
    // Output 2 answers the position of the current text among the items.
    std::int32_t Index() { return list->R2L_GetInt(list->NextTriggerId(), 2); }

    ViewRig rig;
    std::unique_ptr<HeadlessEditorWindow> schematicWindow = std::make_unique<HeadlessEditorWindow>();
    CWnd panel;
    HostWindow hostWindow{panel};
    CSchematicControlArea windowArea;
    CInstGuiPopupList* list = nullptr;
    qm::test::ViewValueSource* area = nullptr;
    ScriptedComponent* indexSource = nullptr;
    ScriptedComponent* rowsSource = nullptr;
    ScriptedComponent* sink = nullptr;
    CString items;
};

TEST_F(PopupList, ItemsAreTrimmedAndACurrentTextNotAmongThemBecomesTheFirst) {
    const std::vector<std::uint8_t> record = qm::test::ArchiveBytes().ShortString("gone").Get();
    // Loading comes before any items are known, so the stored text stands unchecked until SetItems
    // brings a list that lacks it.
    qm::test::LoadFromBytes(record, [&](CArchive& ar) { list->LoadData(ar, 160); });
    EXPECT_EQ(list->GetCurrentText(), "gone");
    Gdiplus::PointF inside(2, 3), outside(20, 3);
    const MousePositionInfo* answer = list->L2R_GetMousePositionInfo(list->NextTriggerId(), &inside, 0);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->cursorKind, 0);
    EXPECT_EQ(list->L2R_GetMousePositionInfo(list->NextTriggerId(), &outside, 0), nullptr);
    SetItems("a, b ,c");
    EXPECT_EQ(list->GetItemTexts(), (std::vector<CString>{"a", "b", "c"}));
    EXPECT_EQ(list->GetCurrentText(), "a");
    SetIndex(2);
    EXPECT_EQ(list->R2L_GetString(list->NextTriggerId(), 1), "c");
    EXPECT_EQ(Index(), 2);
    // Out of range changes nothing, and none of it is sent.
    SetIndex(3);
    // With three items the valid indices are 0 to 2, so 3 and -1 are the nearest values outside on
    // either side.
    SetIndex(-1);
    EXPECT_EQ(list->GetCurrentText(), "c");
    EXPECT_TRUE(sink->triggers.empty());
    // The record holds the current text alone; neither the items nor the index are stored.
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { list->SaveData(ar); }),
              qm::test::ArchiveBytes().ShortString("c").Get());
    SetItems("");
    EXPECT_EQ(list->GetCurrentText(), "");
    // With no items the index output answers 0, the same as for a first item, so only the text
    // tells the two apart.
    EXPECT_EQ(Index(), 0);
}

TEST_F(PopupList, TheListOpensWithTheCurrentItemOverTheField) {
    const struct {
        int current, top, row;
        bool up, down;
    } cases[] = {{15, 11, 4, true, true}, {19, 12, 7, true, false}, {2, 0, 2, false, true}, {0, 0, 0, false, true}};
    SetItems(Numbered(20));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        SetIndex(c.current);
        Press();
        ASSERT_TRUE(Window().GetSafeHwnd());
        EXPECT_EQ(Window().GetTopIndex(), c.top);
        EXPECT_EQ(Window().GetPointerRow(), c.row);
        EXPECT_EQ(Window().GetHoverIndex(), c.current);
        EXPECT_EQ(Window().ShowsUpMark(), c.up);
        EXPECT_EQ(Window().ShowsDownMark(), c.down);
        const int rowHeight = Window().GetRowHeight();
        EXPECT_GT(rowHeight, 0);
        const RECT r = ScreenRect();
        // The panel's client origin (20, 10) is added to R. The top moves up by the rows above the
        // current item, so that item's row lies over the field.
        EXPECT_EQ(r.left, 20 + 10);
        EXPECT_EQ(r.top, 10 + 101 - c.row * rowHeight);
        // Eight rows and one pixel of frame at the top and at the bottom.
        EXPECT_EQ(r.bottom - r.top, 8 * rowHeight + 2);
        EXPECT_GE(r.right - r.left, 71 - 10);
        // Holding the capture is what lets the list see moves and the release outside its own
        // window.
        EXPECT_EQ(CWnd::GetCapture(), Window().GetSafeHwnd());
        // Choosing the row that is already current closes the list and leaves the selection as it
        // was for the next case.
        Move(RowCentre(c.row));
        Release();
        EXPECT_FALSE(Window().GetSafeHwnd());
    }
}

// The same press as the edit field's: outside the field, or while another component holds the
// mouse, it goes on down the chain and opens nothing.
TEST_F(PopupList, PressesOutsideTheFieldOrWhileTheMouseIsHeldGoOnDownTheChain) {
    SetItems("a,b");
    qm::test::ViewRecorder* recorder = rig.Recorder(*list);
    MouseMessage outside(MouseMessage::LeftDown, Gdiplus::PointF(20, 3), 8);
    list->L2R_MouseEvent(list->NextTriggerId(), &outside, 0);
    EXPECT_FALSE(outside.handled);
    EXPECT_EQ(recorder->mouseEvents.size(), 1u);
    EXPECT_FALSE(Window().GetSafeHwnd());
    rig.synth.Window().SetMouseCaptureHolder(recorder);
    MouseMessage held(MouseMessage::LeftDown, Gdiplus::PointF(2, 3), 8);
    list->L2R_MouseEvent(list->NextTriggerId(), &held, 0);
    EXPECT_FALSE(held.handled);
    EXPECT_EQ(recorder->mouseEvents.size(), 2u);
    EXPECT_FALSE(Window().GetSafeHwnd());
    rig.synth.Window().SetMouseCaptureHolder(nullptr);
    // Requests are compared with the count just before the press, so exactly one is put down to
    // the press that opens the list.
    const std::size_t captures = rig.root->captureRequests.size();
    Press();
    EXPECT_TRUE(Window().GetSafeHwnd());
    EXPECT_EQ(rig.root->captureRequests.size(), captures + 1);
    Release();
}

TEST_F(PopupList, TheListWindowIsATopmostPopupOfItsOwnClass) {
    SetItems("a,b");
    Press();
    ASSERT_TRUE(Window().GetSafeHwnd());
    EXPECT_EQ(Window().GetExStyle(), CVKGuiPopupList::kExStyle);
    EXPECT_TRUE(Window().GetStyle() & WS_POPUP);
    EXPECT_TRUE(screen.IsTopmost(Window().GetSafeHwnd()));
    // The owner is the panel window reached through the window area's parent, not the schematic
    // window.
    EXPECT_EQ(Window().GetOwnerWindow(), panel.GetSafeHwnd());
    EXPECT_EQ(CVKGuiPopupList::RegisteredClassName(), "VKPopupList");
    // A second press while it is open opens nothing new.
    const HWND first = Window().GetSafeHwnd();
    Press();
    EXPECT_EQ(Window().GetSafeHwnd(), first);
}

TEST_F(PopupList, WidthLeavesRoomForTheMarksOnlyWhenTheItemsDoNotFit) {
    // A narrow field, so the texts decide the width.
    windowArea.SetRect(Gdiplus::RectF(10.25f, 100.4f, 2, 16.5f));
    SetItems("a long item text,b,c");
    // Three rows hold all three items, so this opening shows no marks and gives the plain width.
    SetMaximumRows(3);
    Press();
    const RECT fits = ScreenRect();
    Release();
    SetMaximumRows(2);
    Press();
    const RECT overflows = ScreenRect();
    Release();
    // With two rows for three items, 8 pixels are added at the side for the marks, on top of the
    // same text width.
    EXPECT_EQ((overflows.right - overflows.left) - (fits.right - fits.left), 8);
    EXPECT_GT(fits.right - fits.left, 4);
    // A wide field gives its width to a short list.
    windowArea.SetRect(Gdiplus::RectF(10.25f, 100.4f, 300.5f, 16.5f));
    SetItems("a");
    Press();
    const RECT wide = ScreenRect();
    // The right edge is 10.25 + 300.5 = 310.75, rounded to 311, so the list is 301 pixels wide
    // although its one item is a single letter.
    EXPECT_EQ(wide.right - wide.left, 311 - 10);
}

TEST_F(PopupList, MaximumRowsAreAtLeastOneAndAtMostTheItems) {
    SetItems(Numbered(20));
    const struct {
        std::int32_t maximum;
        int rows;
    } cases[] = {{0, 1}, {-5, 1}, {INT_MAX, 20}, {3, 3}};
    for (const auto& c : cases) {
        SetMaximumRows(c.maximum);
        Press();
        EXPECT_EQ(Window().GetVisibleRows(), c.rows) << c.maximum;
        const RECT r = ScreenRect();
        EXPECT_EQ(r.bottom - r.top, c.rows * Window().GetRowHeight() + 2) << c.maximum;
        Release();
    }
}

TEST_F(PopupList, WithoutItemsTheListIsAnEmptyStripThatClosesOnRelease) {
    Press();
    ASSERT_TRUE(Window().GetSafeHwnd());
    // The row height is 0 here, so the moves and the tick below must get by without dividing by
    // it. The strip that remains is the 2 pixels of frame.
    EXPECT_EQ(Window().GetRowHeight(), 0);
    const RECT r = ScreenRect();
    EXPECT_EQ(r.bottom - r.top, 2);
    Move(POINT{r.left + 1, r.top + 1});
    Move(POINT{r.left + 1, r.top - 100});
    Tick();
    Release();
    EXPECT_FALSE(Window().GetSafeHwnd());
    EXPECT_EQ(list->GetCurrentText(), "");
}

TEST_F(PopupList, HoverRowFrameAndMarksAreDrawn) {
    rig.Source(*list, 4)->colour = 0xFF102030;
    SetItems(Numbered(20));
    SetIndex(15);
    Press();
    // Opening leaves the painting to queued messages, so they are run before pixels are read.
    PumpPendingMessages();
    const RECT r = ScreenRect();
    const int rowHeight = Window().GetRowHeight();
    // A column to the left of the marks, which sit about 4 pixels from the right edge, and clear
    // of the item texts, so the pixel shows the row's ground.
    const int x = r.right - 12;
    // Item 15 stands in row 4 under top 11 and has the highlight; the row above it shows the
    // colour from input 4.
    EXPECT_EQ(screen.GetPixel(x, r.top + 4 * rowHeight + rowHeight / 2), 0xFF3269C3u);
    EXPECT_EQ(screen.GetPixel(x, r.top + 3 * rowHeight + rowHeight / 2), 0xFF102030u);
    EXPECT_EQ(screen.GetPixel(r.left, r.top), 0xFF696969u);
    EXPECT_EQ(screen.GetPixel(r.right - 1, r.bottom - 1), 0xFF696969u);
    EXPECT_EQ(screen.GetPixel(r.right - 4, r.top + 5), 0xFF000000u);
    EXPECT_EQ(screen.GetPixel(r.right - 4, r.bottom - 5), 0xFF000000u);
    // Moving to another row moves the highlight at once.
    Move(RowCentre(1));
    // Top 11 plus row 1. No messages are pumped after the move, so the pixels below show that the
    // move itself repaints both rows.
    EXPECT_EQ(Window().GetHoverIndex(), 12);
    EXPECT_EQ(screen.GetPixel(x, r.top + 1 * rowHeight + rowHeight / 2), 0xFF3269C3u);
    EXPECT_EQ(screen.GetPixel(x, r.top + 4 * rowHeight + rowHeight / 2), 0xFF102030u);
}

TEST_F(PopupList, HoldingThePointerAboveScrollsTwoItemsATickUntilTheTop) {
    SetItems(Numbered(20));
    SetIndex(15);
    Press();
    const RECT r = ScreenRect();
    Move(RowCentre(2));
    Move(POINT{r.left + 5, r.top - 120});
    EXPECT_EQ(Window().GetHoverIndex(), -1);
    // The step is the distance from the top edge over 50 in whole numbers: -120 / 50 gives -2.
    EXPECT_EQ(Window().GetScrollStep(), -2);
    std::vector<int> tops;
    for (int i = 0; i < 7; ++i) {
        Tick();
        tops.push_back(Window().GetTopIndex());
    }
    // The top starts at 11 and drops by 2 a tick; from 1 it stops at 0 instead of going to -1, and
    // further ticks keep it there.
    EXPECT_EQ(tops, (std::vector<int>{9, 7, 5, 3, 1, 0, 0}));
    // Just above the list scrolls one item; below it, down by the distance from the top edge.
    Move(POINT{r.left + 5, r.top - 10});
    // 10 / 50 is 0 in whole numbers, but above the list the step is at least one item.
    EXPECT_EQ(Window().GetScrollStep(), -1);
    Move(POINT{r.left + 5, r.top + 160});
    EXPECT_EQ(Window().GetScrollStep(), 160 / 50);
    Tick();
    // The top was 0 after the run upwards, so one tick of step 3 brings it to 3.
    EXPECT_EQ(Window().GetTopIndex(), 3);
    // Beside the list the step stays as it was.
    Move(POINT{r.right + 5, r.top - 120});
    EXPECT_EQ(Window().GetScrollStep(), 3);
}

TEST_F(PopupList, ReleasingInsideChoosesTheItemAndOutsideNothing) {
    SetItems(Numbered(20));
    SetIndex(15);
    Press();
    Move(RowCentre(6));
    Release();
    // Row 6 under top 11 is item 17.
    EXPECT_EQ(list->GetCurrentText(), "item 17");
    // Output 1 sends before output 2, once each.
    EXPECT_EQ(Sent(), (std::vector<WORD>{0, 1}));
    EXPECT_EQ(Index(), 17);
    EXPECT_EQ(schematicWindow->GetRedraws(), 0);  // the window is not visible

    // Cleared so that the check below sees only what the second press and release send.
    sink->triggers.clear();
    Press();
    const RECT r = ScreenRect();
    Move(POINT{r.right + 30, r.top});
    Release();
    EXPECT_FALSE(Window().GetSafeHwnd());
    EXPECT_TRUE(sink->triggers.empty());
    EXPECT_EQ(list->GetCurrentText(), "item 17");
}

TEST_F(PopupList, APressAndReleaseWithoutMovingFollowsTheLastPointerPosition) {
    SetItems("a,b,c");
    SetIndex(1);
    // First opening: the pointer counts as inside, so the current item is chosen again.
    Press();
    // Choosing the item that is already current still sends both outputs.
    Release();
    EXPECT_EQ(Sent(), (std::vector<WORD>{0, 1}));
    EXPECT_EQ(list->GetCurrentText(), "b");

    sink->triggers.clear();
    Press();
    const RECT r = ScreenRect();
    Move(POINT{r.left - 30, r.top});
    Release();
    // The flag is kept: the next press and release without moving chooses nothing.
    Press();
    Release();
    EXPECT_TRUE(sink->triggers.empty());
    EXPECT_FALSE(Window().GetSafeHwnd());
}

TEST_F(PopupList, NothingOpensWithoutSchematicWindowAreaOrOutsideTheField) {
    SetItems("a,b");
    MouseMessage outside(MouseMessage::LeftDown, Gdiplus::PointF(20, 3), 8);
    list->L2R_MouseEvent(list->NextTriggerId(), &outside, 0);
    EXPECT_FALSE(Window().GetSafeHwnd());
    EXPECT_EQ(outside.handled, 0);
    // One condition is missing at a time: the window area is put back before the schematic window
    // is taken away, so each press fails for its own reason.
    rig.root->wndArea = nullptr;
    Press();
    EXPECT_FALSE(Window().GetSafeHwnd());
    rig.root->wndArea = &windowArea;
    rig.synth.Window().SetSchematicWindow(nullptr);
    Press();
    EXPECT_FALSE(Window().GetSafeHwnd());
}

TEST_F(PopupList, TheFieldDrawsTheCurrentTextAndPassesTheCallOn) {
    SetItems("Wide text");
    auto* recorder = rig.Recorder(*list);
    qm::test::Canvas canvas(160, 60);
    rig.Draw(canvas.graphics, 8);
    ASSERT_EQ(recorder->draws.size(), 1u);
    // The text lies inside the field (8, 17, 96, 15), starting at its left.
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            // The canvas starts transparent, so any alpha above zero marks a pixel that the
            // drawing touched.
            if (!canvas.AlphaAt(x, y)) continue;
            // The conditional picks which counter to raise. The bounds are the area (1, 2, 12, 2)
            // at zoom 8, less its top pixel row: x 8 to 103 and y 17 to 31.
            ++(x >= 8 && x < 104 && y >= 17 && y < 32 ? inside : outside);
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    bool nearLeft = false;
    for (int y = 17; y < 32; ++y)
        for (int x = 8; x < 20; ++x) nearLeft |= canvas.AlphaAt(x, y) != 0;
    EXPECT_TRUE(nearLeft);

    // The font size is the field's height less half a unit: a field half a unit high or less
    // shows no text, and the call goes on.
    for (const float height : {0.375f, 0.5f}) {
        SCOPED_TRACE(height);
        // The font sizes come to -0.125 and 0 units, one below the limit and one right on it.
        area->area = Gdiplus::RectF(1, 2, 12, height);
        qm::test::Canvas low(160, 60);
        const std::size_t before = recorder->draws.size();
        rig.Draw(low.graphics, 8);
        EXPECT_EQ(recorder->draws.size(), before + 1);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 160; ++x) ASSERT_EQ(low.AlphaAt(x, y), 0);
    }
    // Just above half a unit the text shows, small.
    area->area = Gdiplus::RectF(1, 2, 12, 1.25f);
    // The size is (1.25 - 0.5) × 8 = 6 pixels.
    qm::test::Canvas small(160, 60);
    rig.Draw(small.graphics, 8);
    int drawn = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) drawn += small.AlphaAt(x, y) != 0;
    EXPECT_GT(drawn, 0);
    // The first draw, the two low fields and the small one have each been passed on.
    EXPECT_EQ(recorder->draws.size(), 4u);

    // Without an area the call ends at the list, so the recorder's count stays at 4. A field too
    // low for text differs: it draws nothing but still passes the call on.
    area->area.reset();
    qm::test::Canvas empty(160, 60);
    rig.Draw(empty.graphics, 8);
    EXPECT_EQ(recorder->draws.size(), 4u);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(empty.AlphaAt(x, y), 0);
}

}  // namespace
