// The view window: its top-level window sized, titled and shown from the inputs, the View chain it
// is the root of (areas, redraws, painting) and the mouse messages it sends down the chain.
#include "components/frontpanel/CInstViewWindow.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "components/frontpanel/CViewWindow.h"
#include "core/CLink.h"
#include "core/MouseMessage.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/HeadlessWindowTest.h"
#include "support/MessagePump.h"
#include "support/ViewRig.h"
#include "support/WiredComponent.h"
#include "window/CMenu.h"
#include "window/HeadlessScreen.h"

namespace {

using Gdiplus::RectF;
using Window = qm::test::WiredComponent<CInstViewWindow>;

// At the end of the View output: records each mouse message, takes the capture with a press (as a
// mouse area does, stopping the press there) and paints a square when asked to.
class ChainEnd : public qm::test::ViewRecorder {
public:
    using ViewRecorder::ViewRecorder;
    // The fields are copied out, so a test can still compare them once the event call has
    // returned.
    struct Message {
        int code;
        float x, y, step, wheel;
    };
    std::vector<Message> messages;
    bool captures = false;
    // The event is recorded before the capture is considered, so a press that is stopped here
    // still appears in the list. With captures left false the message goes back unmarked.
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) override {
        messages.push_back({message->code, message->x, message->y, message->step, message->wheel});
        if (captures && (message->code == MouseMessage::LeftDown || message->code == MouseMessage::RightDown)) {
            message->handled = message->stop = 1;
            In(0).R2L_SetMouseCapture(id);
        }
    }
    Gdiplus::ARGB paint = 0;
    // The base class records the draw first, so draws counts the call even when nothing is
    // painted. A paint of 0 means no square. The rectangle is in pixels, so the square covers
    // pixels 1 and 2 in both directions.
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const RectF* clip) override {
        ViewRecorder::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
        if (paint && graphics) {
            Gdiplus::SolidBrush brush(paint);
            graphics->FillRectangle(&brush, RectF(1, 1, 2, 2));  // grid (0.125, 0.125) at step 8
        }
    }
};

class ViewWindow : public HeadlessWindowTest {
protected:
    // The centring figures in the tests rest on this screen size: a client of 40 by 60 lands at
    // (400 - 40) / 2 = 180 and (300 - 60) / 2 = 120.
    ViewWindow() : HeadlessWindowTest(RECT{0, 0, 400, 300}) {}
    // The component has its window from the moment it is made, so the headless screen has to be
    // set up first. The root module's contents own the chain end; the member end is a borrowed
    // pointer, valid as long as rig lives.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        rig = std::make_unique<Window>(1189);
        CInstCustom* root = rig->synth.GetRootModule();
        end = static_cast<ChainEnd*>(root->GetContents().AddComponent(std::make_unique<ChainEnd>(&rig->synth, root)));
        ConnectComponents(*root, qm::test::ViewRig::OutputOf(*rig->component, 0), end->In(0));
    }
    // Runs in the reverse order of SetUp, so the component and its window go while the headless
    // screen is still there.
    void TearDown() override {
        rig.reset();
        HeadlessWindowTest::TearDown();
    }
    CInstViewWindow& View() { return *rig->component; }
    CWnd& Wnd() { return View().GetWindow(); }
    // All five values are stored before the single trigger on input 0, so one evaluation sees them
    // together. Inputs 1 and 2 are the client's sides in pixels, input 3 picks the frame and input
    // 4 is the title.
    void Show(int width, int height, bool resizable = false, const char* title = "Panel") {
        rig->bools[0] = true;
        rig->ints[1] = width;
        rig->ints[2] = height;
        rig->bools[3] = resizable;
        rig->strings[4] = title;
        rig->Trigger(0);
    }
    // Puts client coordinates into lParam and drains the queue, so the effects can be checked as
    // soon as it returns. The wheel test posts for itself, because WM_MOUSEWHEEL carries a screen
    // point and its distance in the high word of wParam.
    void Post(UINT message, POINT client, WPARAM flags = 0) {
        ::PostMessage(Wnd().GetSafeHwnd(), message, flags, MakePointParam(client.x, client.y));
        PumpPendingMessages();
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& m : end->messages) codes.push_back(m.code);
        return codes;
    }

    std::unique_ptr<Window> rig;
    ChainEnd* end = nullptr;
};

TEST_F(ViewWindow, ItExistsHiddenFromTheStartAndShowsCentredAtTheClientSize) {
    ASSERT_TRUE(Wnd().GetSafeHwnd());
    EXPECT_FALSE(Wnd().IsWindowVisible());
    EXPECT_EQ(Wnd().GetParentHandle(), nullptr);
    // Masking with kStyle demands all of its bits and leaves room for further ones in the window's
    // style.
    EXPECT_EQ(Wnd().GetStyle() & CInstViewWindow::CViewWindow::kStyle, CInstViewWindow::CViewWindow::kStyle);
    EXPECT_EQ(Wnd().GetExStyle(), DWORD(WS_EX_DLGMODALFRAME));
    EXPECT_EQ(Wnd().GetWindowName(), "");

    // A negative width counts as 0 and does not keep the window from showing. The place follows
    // from the client size: (400 - 0) / 2 = 200 and (300 - 100) / 2 = 100.
    Show(-5, 100, false, "Scope");
    RECT client;
    Wnd().GetClientRect(&client);
    EXPECT_EQ(client.right, 0);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_TRUE(Wnd().IsWindowVisible());
    EXPECT_TRUE(View().IsShown());
    EXPECT_EQ(Wnd().GetWindowName(), "Scope");
    EXPECT_TRUE(Wnd().GetStyle() & DS_MODALFRAME);
    EXPECT_FALSE(Wnd().GetStyle() & WS_THICKFRAME);
    EXPECT_EQ(Wnd().GetPlacement().left, 200);
    EXPECT_EQ(Wnd().GetPlacement().top, 100);
    EXPECT_EQ(rig->SendsOn(1), 1);
    // The first argument is a trigger id and the second the output asked. Output 0 is the View
    // output and answers false to a boolean pull.
    EXPECT_TRUE(View().R2L_GetBoolean(1, 1));
    EXPECT_FALSE(View().R2L_GetBoolean(1, 0));

    // Every change re-centres it; resizable swaps the frames.
    Wnd().MoveWindow(5, 5, 0, 100);
    // The window was just moved to (5, 5), so landing at (180, 120) shows that this evaluation
    // placed it anew and did not merely keep an old centre.
    Show(40, 60, true);
    EXPECT_EQ(Wnd().GetPlacement().left, 180);
    EXPECT_EQ(Wnd().GetPlacement().top, 120);
    EXPECT_TRUE(Wnd().GetStyle() & WS_THICKFRAME);
    EXPECT_FALSE(Wnd().GetStyle() & DS_MODALFRAME);
    EXPECT_EQ(rig->SendsOn(1), 1) << "still shown: no change of output 1";
}

TEST_F(ViewWindow, AWindowTakenAwayIsMadeAgainForTheNextShowing) {
    Show(40, 40);
    // Only the handle goes; the CWnd object stays with the component. The loss counts as hiding,
    // so output 1 sends a second time, and the next showing makes a new handle and sends a third.
    DestroyAllWindowsOfBackend();  // as when the display goes away
    EXPECT_FALSE(Wnd().GetSafeHwnd());
    EXPECT_FALSE(View().IsShown());
    EXPECT_EQ(rig->SendsOn(1), 2);
    Show(40, 40);
    EXPECT_TRUE(Wnd().IsWindowVisible());
    EXPECT_EQ(rig->SendsOn(1), 3);
}

TEST_F(ViewWindow, SidesBeyondTheScreenAreTheScreen) {
    // The largest int checks that the sides are limited to 400 by 300 without any overflow in the
    // centring. UpdateWindow then paints at once, giving a single draw down the chain.
    Show(INT_MAX, INT_MAX);
    RECT client;
    Wnd().GetClientRect(&client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    Wnd().UpdateWindow();
    EXPECT_EQ(end->draws.size(), 1u);
}

TEST_F(ViewWindow, TheCloseBoxAndEscapeHideItAndOutputOneFollows) {
    Show(80, 80);
    ASSERT_EQ(rig->SendsOn(1), 1);
    // The sends on output 1 add up through this test: 1 for the first showing, 2 after the close,
    // 3 when shown again and 4 after Escape.
    Post(WM_CLOSE, POINT{});
    EXPECT_TRUE(Wnd().GetSafeHwnd()) << "closing only hides";
    EXPECT_FALSE(Wnd().IsWindowVisible());
    EXPECT_FALSE(View().R2L_GetBoolean(1, 1));
    EXPECT_EQ(rig->SendsOn(1), 2);

    // Hidden: redraws invalidate nothing, and the mouse sends nothing.
    View().R2L_Redraw(1, 0);
    RECT update;
    EXPECT_FALSE(Wnd().GetUpdateRect(&update));
    Post(WM_LBUTTONDOWN, POINT{8, 8}, MK_LBUTTON);
    EXPECT_TRUE(end->messages.empty());
    ::ReleaseCapture();

    // The show input has been true all along, so it is the new trigger, not a changed value, that
    // brings the window back after a close.
    Show(80, 80);
    ::PostMessage(Wnd().GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    PumpPendingMessages();
    EXPECT_FALSE(Wnd().IsWindowVisible());
    EXPECT_EQ(rig->SendsOn(1), 4);
    // The window is already hidden by Escape, so turning the show input off changes nothing and
    // output 1 stays at 4 sends.
    rig->bools[0] = false;
    rig->Trigger(0);
    EXPECT_EQ(rig->SendsOn(1), 4);
}

TEST_F(ViewWindow, AreasAndRedrawsAreInGridUnitsOfEightPixels) {
    Show(96, 40);
    PumpPendingMessages();
    const RectF* area = View().R2L_GetViewArea(1, 0);
    ASSERT_NE(area, nullptr);
    // 96 / 8 = 12 and 40 / 8 = 5: the area is the client rectangle divided by the step.
    EXPECT_TRUE(area->Equals(RectF(0, 0, 12, 5)));
    RectF asked(1, 2, 3, 4);
    // The rectangle asked for is multiplied by 8, so (1, 2, 3, 4) becomes (8, 16, 24, 32). The 2.5
    // is handed on as the area's scale and has no part in that product.
    CSchematicControlArea* wnd = View().R2L_GetWndArea(1, &asked, 2.5f, 0);
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->GetRect().Equals(RectF(8, 16, 24, 32)));
    EXPECT_EQ(wnd->GetScale(), 2.5f);
    ASSERT_NE(wnd->GetParent(), nullptr);
    EXPECT_EQ(wnd->GetParent()->GetWnd(), &Wnd());

    // Redraw areas end up on whole pixels. A span of 0.8 to 2.4 pixels becomes 1 to 3, while one
    // of 0.48 to 0.96 comes out empty and must invalidate nothing. The expected rectangle is read
    // only when invalidates is set.
    struct Case {
        RectF area;
        RECT expected;
        bool invalidates;
    } const cases[] = {
        {RectF(0.06f, 0, 0.06f, 1), RECT{}, false},
        {RectF(1, 0.5f, 2, 1), RECT{8, 4, 24, 12}, true},
        {RectF(0.1f, 0.1f, 0.2f, 0.2f), RECT{1, 1, 3, 3}, true},
    };
    for (const Case& c : cases) {
        RECT update;
        // Clears what the previous case left invalid, since update rectangles would otherwise add
        // up from case to case.
        Wnd().ValidateRect(nullptr);
        RectF redraw = c.area;
        View().R2L_RedrawArea(1, &redraw, 0);
        EXPECT_EQ(bool(Wnd().GetUpdateRect(&update)), c.invalidates);
        if (c.invalidates) {
            EXPECT_EQ(update.left, c.expected.left);
            EXPECT_EQ(update.top, c.expected.top);
            EXPECT_EQ(update.right, c.expected.right);
            EXPECT_EQ(update.bottom, c.expected.bottom);
        }
    }
}

TEST_F(ViewWindow, PaintFillsTheInvalidRectangleWhiteThenDrawsTheChain) {
    // The screen starts black, so the white pixel checked at the end can only come from the
    // window's own fill.
    GetHeadlessScreen().Clear(0xFF000000);
    Show(96, 40);
    // Painting waits for UpdateWindow, so the colour can still be set after Show and is used by
    // the one draw that follows.
    end->paint = 0xFF0000FF;
    Wnd().UpdateWindow();
    ASSERT_EQ(end->draws.size(), 1u);
    EXPECT_EQ(end->draws[0].zoom, 8.0f);
    EXPECT_EQ(end->draws[0].dx, 0.0f);
    EXPECT_EQ(end->draws[0].dy, 0.0f);
    const RECT place = Wnd().GetPlacement();
    // Pixel (2, 2) lies in the square the chain end paints, which shows that the chain draws over
    // the white. Pixel (50, 20) is inside the 96 by 40 client but outside the square.
    EXPECT_EQ(screen.GetPixel(place.left + 2, place.top + 2), 0xFF0000FFu);
    EXPECT_EQ(screen.GetPixel(place.left + 50, place.top + 20), 0xFFFFFFFFu);
}

TEST_F(ViewWindow, MouseMessagesGoDownTheChainInGridUnits) {
    Show(96, 80);
    end->captures = true;
    end->messages.clear();
    Post(WM_LBUTTONDBLCLK, POINT{16, 8}, MK_LBUTTON);
    Post(WM_LBUTTONUP, POINT{16, 8});
    Post(WM_LBUTTONUP, POINT{16, 8});
    Post(WM_RBUTTONDOWN, POINT{4, 4}, MK_RBUTTON);
    Post(WM_RBUTTONUP, POINT{4, 4});
    // Five posts give six codes. The same left release posted twice arrives as 2 and then as 1,
    // because the first one ends the captured state that the press began. Pixel (16, 8) arrives as
    // (2, 1) at step 8.
    EXPECT_EQ(Codes(), (std::vector<int>{0, 7, 2, 1, 5, 6}));
    EXPECT_EQ(end->messages[0].x, 2.0f);
    EXPECT_EQ(end->messages[0].y, 1.0f);
    EXPECT_EQ(end->messages[0].step, 8.0f);

    // The pointer leaves: a move where it is, then one far outside.
    end->messages.clear();
    // The leave message carries no position, so the cursor itself is put where the move will be.
    // The first of the two moves sent on leaving repeats that point, 20 / 8 = 2.5 and 40 / 8 = 5;
    // the second, -124.875, is pixel -999.
    SetCursorPos(Wnd().GetPlacement().left + 20, Wnd().GetPlacement().top + 40);
    Post(WM_MOUSEMOVE, POINT{20, 40});
    Post(WM_MOUSELEAVE, POINT{});
    ASSERT_EQ(Codes(), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(end->messages[1].x, 2.5f);
    EXPECT_EQ(end->messages[1].y, 5.0f);
    EXPECT_EQ(end->messages[2].x, -124.875f);
    EXPECT_EQ(end->messages[2].y, -124.875f);
}

TEST_F(ViewWindow, TheWheelComesInNotchesAtThePointer) {
    Show(96, 80);
    end->messages.clear();
    const RECT place = Wnd().GetPlacement();
    // The lParam of the wheel message is a screen point, so the window's place has to come off
    // before dividing: 16 / 8 = 2 and 24 / 8 = 3. The distance of -240 becomes -240 / 120 = -2
    // notches.
    SetCursorPos(place.left + 16, place.top + 24);
    ::PostMessage(Wnd().GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(WORD(short(-2 * WHEEL_DELTA))) << 16,
                  MakePointParam(place.left + 16, place.top + 24));
    PumpPendingMessages();
    ASSERT_EQ(Codes(), std::vector<int>{MouseMessage::Wheel});
    EXPECT_EQ(end->messages[0].x, 2.0f);
    EXPECT_EQ(end->messages[0].y, 3.0f);
    EXPECT_EQ(end->messages[0].wheel, -2.0f);
}

TEST_F(ViewWindow, TheChainsMenusRunOwnedByTheWindowAtTheScreenPoint) {
    Show(96, 80);
    RectF asked(0, 0, 1, 1);
    ISchematicControlParent* parent = View().R2L_GetWndArea(1, &asked, 1, 0)->GetParent();
    ASSERT_NE(parent, nullptr);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 42, "Item");
    screen.ScriptMenuAnswer(42);
    // The capture is taken on purpose, so that the check after the menu can show it was released.
    // The menu's scripted answer, 42, comes back as the result.
    Wnd().SetCapture();
    EXPECT_EQ(parent->ShowContextMenu(POINT{10, 20}, menu), 42u);
    EXPECT_EQ(GetCapture(), nullptr) << "the capture is given up first";
    ASSERT_EQ(screen.GetShownMenus().size(), 1u);
    EXPECT_EQ(screen.GetShownMenus()[0].owner, Wnd().GetSafeHwnd());
    EXPECT_EQ(screen.GetShownMenus()[0].at.x, Wnd().GetPlacement().left + 10);
    EXPECT_EQ(screen.GetShownMenus()[0].at.y, Wnd().GetPlacement().top + 20);
}

TEST_F(ViewWindow, WithACaptureLinkEveryCodeGoesAlongIt) {
    Show(96, 80);
    CInstCustom* root = rig->synth.GetRootModule();
    // A second chain end on the same View output. It is linked after the first, which makes its
    // link the one that gets a press first.
    auto* other = static_cast<ChainEnd*>(root->GetContents().AddComponent(std::make_unique<ChainEnd>(&rig->synth, root)));
    CLink* link = ConnectComponents(*root, qm::test::ViewRig::OutputOf(View(), 0), other->In(0));
    ASSERT_NE(link, nullptr);
    other->captures = true;
    end->messages.clear();
    // The press goes to the last link first, where it stops and takes the capture.
    Post(WM_LBUTTONDOWN, POINT{8, 8}, MK_LBUTTON);
    EXPECT_EQ(View().GetCaptureLink(), link);
    Post(WM_MOUSEMOVE, POINT{9, 9}, MK_LBUTTON);
    Post(WM_LBUTTONUP, POINT{9, 9});
    // The first chain end sees nothing at all: the press was stopped before it, and the move and
    // the release followed the capture link. Under capture a move has code 4 and a release code 2.
    EXPECT_TRUE(end->messages.empty());
    ASSERT_EQ(other->messages.size(), 3u);
    EXPECT_EQ(other->messages[0].code, 0);
    EXPECT_EQ(other->messages[1].code, 4);
    EXPECT_EQ(other->messages[2].code, 2);
    View().R2L_ReleaseMouseCapture(1, 0);
    EXPECT_EQ(View().GetCaptureLink(), nullptr);
}

TEST_F(ViewWindow, AValueOnTheInputsTellsTheChainItsAreaChanged) {
    int changes = 0;
    // The override uses count unchecked, so the pointer is set before the component is connected
    // and can be told of a change.
    struct Counter : ChainEnd {
        using ChainEnd::ChainEnd;
        int* count = nullptr;
        void L2R_ViewAreaChanged(TriggerId, WORD) override { ++*count; }
    };
    CInstCustom* root = rig->synth.GetRootModule();
    auto* counter = static_cast<Counter*>(root->GetContents().AddComponent(std::make_unique<Counter>(&rig->synth, root)));
    counter->count = &changes;
    ConnectComponents(*root, qm::test::ViewRig::OutputOf(View(), 0), counter->In(0));
    Show(40, 40);
    EXPECT_GE(changes, 2) << "the input's change, then the window's new size";
    const int before = changes;
    Show(40, 40);
    EXPECT_EQ(changes, before + 1) << "the same size: only the input's change";
}

}  // namespace
