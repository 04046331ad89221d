/*
 * Exercises the window layer against a headless screen: creation, painting, input routing, timers,
 * parenting, scrolling, menus and the key table. Most tests create a RecordingWindow under the
 * fixture's host window, post or trigger messages, pump the queue and then compare what the window
 * recorded or what the screen shows. Posted messages take effect during the pump, so the checks on
 * them must come after it. Focus, capture and the key table are shared by the windows of a test,
 * which is why some tests give them back at the end.
 */
#include "window/CWnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "support/CapturingMessageSink.h"
#include "support/HeadlessWindowTest.h"
#include "support/MessagePump.h"
#include "window/CMenu.h"
#include "window/HeadlessScreen.h"
#include "window/KeyState.h"

namespace {

// A window that paints itself in one colour and records what reached it.
class RecordingWindow : public CWnd {
public:
    explicit RecordingWindow(Gdiplus::ARGB colour = 0xFF2080C0) : m_colour(colour) {}
    std::vector<UINT> messages;
    std::vector<UINT> keysDown;
    std::vector<UINT_PTR> timers;
    std::vector<UINT_PTR> commands;
    int paints = 0;
    int paintsWithGraphics = 0;
    // What OnCreate answers once the base class has accepted: 0 lets the creation go on, -1 makes
    // CreateEx fail. It must be set before CreateEx.
    int createAnswer = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the dispatch, so a message is in the list even when its handler does
        // nothing with it, and the order is that of arrival.
        messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // The base class runs first and its refusal wins; createAnswer counts just when the base
    // accepted.
    int OnCreate(LPCREATESTRUCT create) override { return CWnd::OnCreate(create) == -1 ? -1 : createAnswer; }
    void OnPaint() override {
        ++paints;
        // The paint DC is made even when no graphics come with it, because it is what marks the
        // update area as painted. Without it WM_PAINT would keep coming back.
        CPaintDC dc(this);
        // No graphics means there is no surface to draw on. Comparing paints with
        // paintsWithGraphics tells a WM_PAINT that could draw from one that could not.
        if (Gdiplus::Graphics* graphics = dc.GetGraphics()) {
            ++paintsWithGraphics;
            Gdiplus::SolidBrush brush{Gdiplus::Color(m_colour)};
            RECT client;
            GetClientRect(&client);
            graphics->FillRectangle(&brush, 0, 0, int(client.right), int(client.bottom));
        }
    }
    void OnKeyDown(UINT key, UINT, UINT) override { keysDown.push_back(key); }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        // The whole wParam is kept, so a menu command, whose high word is 0, is recorded as its
        // plain id.
        commands.push_back(wParam);
        return TRUE;
    }

private:
    Gdiplus::ARGB m_colour;
};

int CountOf(const std::vector<UINT>& messages, UINT message) { return int(std::count(messages.begin(), messages.end(), message)); }

class CWndTest : public HeadlessWindowTest {
protected:
    // The host covers (100, 50) to (300, 250) of a 400 by 300 screen. A child's position is
    // relative to it, so a child at (10, 20) appears at (110, 70) on the screen.
    CWndTest() : HeadlessWindowTest(RECT{100, 50, 300, 250}) {}
    // Builds the lParam of a key message with a repeat count of 1. A key-down with wasDown set is
    // an auto-repeat; a key-up sets releasing.
    static LPARAM Key(bool wasDown, bool releasing) { return MakeKeyData(1, 0x2A, false, false, wasDown, releasing); }

    // Collects the debug output of a test, so the text of a failure message can be checked.
    CapturingMessageSink sink;
};

TEST_F(CWndTest, ChildOfAHostWindowPaintsItsClientAreaAtItsPlaceOnTheScreen) {
    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, host));
    EXPECT_EQ(CountOf(window.messages, WM_CREATE), 1);
    EXPECT_EQ(CountOf(window.messages, WM_SIZE), 1);
    PumpPendingMessages();
    EXPECT_EQ(window.paintsWithGraphics, 1);
    // The window is 50 by 40 at (110, 70), so its last column is 110 + 50 - 1 = 159 and its last
    // row 70 + 40 - 1 = 109. The next two points lie one pixel outside, right and left, and must
    // keep the screen's black.
    EXPECT_EQ(screen.GetPixel(110, 70), 0xFF2080C0u);
    EXPECT_EQ(screen.GetPixel(159, 109), 0xFF2080C0u);
    EXPECT_EQ(screen.GetPixel(160, 70), 0xFF000000u);
    EXPECT_EQ(screen.GetPixel(109, 70), 0xFF000000u);
    RECT onScreen;
    window.GetWindowRect(&onScreen);
    EXPECT_EQ(onScreen.left, 110);
    EXPECT_EQ(onScreen.top, 70);
    EXPECT_EQ(window.GetStyle() & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
}

TEST_F(CWndTest, InvalidatedAreasPaintOnceAndOnlyWhileVisible) {
    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD, 0, 0, 30, 30, host));
    window.Invalidate();
    PumpPendingMessages();
    EXPECT_EQ(window.paints, 0) << "a hidden window gets no WM_PAINT";
    window.ShowWindow(SW_SHOW);
    // The whole window and then a part of it are invalidated before the pump; the two areas merge,
    // so one WM_PAINT covers both.
    window.InvalidateRect(nullptr);
    RECT part{0, 0, 5, 5};
    window.InvalidateRect(&part);
    PumpPendingMessages();
    EXPECT_EQ(window.paints, 1);
    // Painting has emptied the update area, which is why the next InvalidateRect starts a new
    // round.
    EXPECT_FALSE(window.GetUpdateRect(nullptr));
    window.InvalidateRect(&part);
    window.UpdateWindow();
    EXPECT_EQ(window.paints, 2) << "UpdateWindow paints at once";
    PumpPendingMessages();
    EXPECT_EQ(window.paints, 2) << "the posted WM_PAINT finds nothing left to paint";
}

TEST_F(CWndTest, AParentThatDoesNotExistFailsClearlyAndLeavesNoWindow) {
    RecordingWindow window;
    // The handle names no window. The parent has to be checked before anything is made, as the
    // checks on the messages and the window list below show.
    EXPECT_FALSE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 30, 30, reinterpret_cast<HWND>(0x5A5A01)));
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_FALSE(HasAnyWindow());
    EXPECT_TRUE(window.messages.empty()) << "no WM_CREATE for a window that was never made";
    EXPECT_NE(sink.DebugText().find("CWnd::CreateEx> the parent window 0x5a5a01 does not exist"), std::string::npos)
        << sink.DebugText();
}

TEST_F(CWndTest, ACreateAnswerOfMinusOneDestroysTheWindowAgain) {
    RecordingWindow window;
    window.createAnswer = -1;
    EXPECT_FALSE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 30, 30, host));
    EXPECT_EQ(window.m_hWnd, nullptr);
    // The window existed while OnCreate ran, so it is taken down in the regular way and gets its
    // WM_DESTROY, although CreateEx answers FALSE.
    EXPECT_EQ(CountOf(window.messages, WM_DESTROY), 1);
    EXPECT_FALSE(HasAnyWindow());
}

TEST_F(CWndTest, AClientAreaBeyondTheSurfaceLimitPaintsNothing) {
    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 40000, 20, host));
    PumpPendingMessages();
    EXPECT_EQ(window.paints, 1);
    EXPECT_EQ(window.paintsWithGraphics, 0);
    // The point lies inside the window, which starts at (100, 50) and is 20 high, so a partial
    // painting would show here.
    EXPECT_EQ(screen.GetPixel(150, 60), 0xFF000000u);
    EXPECT_FALSE(window.GetUpdateRect(nullptr)) << "the area counts as painted, so WM_PAINT does not come back";
    PumpPendingMessages();
    EXPECT_EQ(window.paints, 1);
}

TEST_F(CWndTest, DestroyingAParentTakesItsChildrenTimersAndPostedMessagesAlong) {
    RecordingWindow parent, child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "c", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent.m_hWnd));
    EXPECT_EQ(parent.GetWindow(GW_CHILD), &child);
    // Points are in the parent's client coordinates. The child covers 10 to 29 both ways, so 15
    // hits it, while 50 hits just the parent, which then answers itself.
    EXPECT_EQ(parent.ChildWindowFromPoint(POINT{15, 15}), &child);
    EXPECT_EQ(parent.ChildWindowFromPoint(POINT{50, 50}), &parent);
    EXPECT_TRUE(parent.IsChild(&child));
    child.SetTimer(7, 10);
    // Kept apart because the handle is still needed after the window is destroyed, when the object
    // no longer holds it.
    const HWND childHandle = child.m_hWnd;
    ::PostMessage(childHandle, WM_KEYDOWN, 'A', Key(false, false));
    parent.DestroyWindow();
    EXPECT_EQ(CountOf(parent.messages, WM_DESTROY), 1);
    EXPECT_EQ(CountOf(child.messages, WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(childHandle));
    // Long enough for the 10 ms timer to have fired several times had it survived, and for the
    // posted key to be delivered.
    PumpMessagesFor(std::chrono::milliseconds(40));
    EXPECT_TRUE(child.keysDown.empty());
    EXPECT_TRUE(child.timers.empty());
}

TEST_F(CWndTest, TimersOfAWindowArriveAsWmTimerWithTheirId) {
    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD, 0, 0, 10, 10, host));
    window.SetTimer(101, 10);
    window.SetTimer(100, 20);
    // Waits for the counts instead of a fixed time, so a slow machine does not fail the test. Two
    // ticks of 101 show that a timer repeats.
    ASSERT_TRUE(PumpMessagesUntil([&] {
        return std::count(window.timers.begin(), window.timers.end(), 101) >= 2 &&
               std::count(window.timers.begin(), window.timers.end(), 100) >= 1;
    }));
    window.KillTimer(101);
    // Ticks from before KillTimer are dropped, so a 101 seen from here on would be one that came
    // after the kill. Timer 100 keeps running and may still be recorded.
    window.timers.clear();
    PumpMessagesFor(std::chrono::milliseconds(50));
    EXPECT_EQ(std::count(window.timers.begin(), window.timers.end(), 101), 0);
}

TEST_F(CWndTest, HidingAndUnparentingMakeATopLevelWindowThatCanBeParentedAgain) {
    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host));
    window.ShowWindow(SW_HIDE);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(screen.IsNativeVisible(window.m_hWnd));
    // SetParent answers the previous parent: the host here, and nullptr in the next call, when the
    // window is top-level.
    EXPECT_EQ(window.SetParent(nullptr), host);
    EXPECT_EQ(window.GetStyle() & WS_CHILD, 0u);
    EXPECT_EQ(window.GetNativeParent(), 0u);
    const HWND second = screen.AddHostWindow(RECT{0, 0, 50, 50});
    EXPECT_EQ(window.SetParent(second), nullptr);
    EXPECT_EQ(window.GetNativeParent(), reinterpret_cast<std::uintptr_t>(second));
    // Had this worked, the answer would have been second, the previous parent. The check after it
    // shows that the refusal leaves the old parent in place.
    EXPECT_EQ(window.SetParent(reinterpret_cast<HWND>(0x777)), nullptr) << "a parent that does not exist is refused";
    EXPECT_EQ(window.GetNativeParent(), reinterpret_cast<std::uintptr_t>(second));
}

TEST_F(CWndTest, ModifierAutoRepeatsAndUnmatchedReleasesNeverArriveAndTheKeyTableFollows) {
    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host));
    ::PostMessage(window.m_hWnd, WM_KEYUP, VK_CONTROL, Key(false, true));  // never pressed
    ::PostMessage(window.m_hWnd, WM_KEYDOWN, VK_SHIFT, Key(false, false));
    ::PostMessage(window.m_hWnd, WM_KEYDOWN, VK_SHIFT, Key(true, false));  // auto-repeat
    ::PostMessage(window.m_hWnd, WM_KEYDOWN, 'A', Key(false, false));
    ::PostMessage(window.m_hWnd, WM_KEYDOWN, 'A', Key(true, false));  // other keys repeat
    PumpPendingMessages();
    // Five messages were posted and three key-downs arrive: the repeated Shift is dropped, the
    // repeated A is not. The Ctrl release without a press is dropped too, so no WM_KEYUP is seen.
    EXPECT_EQ(window.keysDown, (std::vector<UINT>{VK_SHIFT, 'A', 'A'}));
    EXPECT_EQ(CountOf(window.messages, WM_KEYUP), 0);
    // The high bit means held. A Shift press is entered under both the general code and the code
    // of its hand.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
    ::PostMessage(window.m_hWnd, WM_KEYUP, VK_SHIFT, Key(true, true));
    ::PostMessage(window.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(1, 1));
    PumpPendingMessages();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    // Mouse buttons are kept in the same table as keys, filled from the button messages.
    EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
}

// PreTranslateMessage sees posted messages first and can turn one into another.
class F10AsKeyWindow : public RecordingWindow {
protected:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F10) {
            // Sent, not posted, so OnKeyDown has run by the time this returns. Answering TRUE then
            // stops the original message from being dispatched.
            SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
            return TRUE;
        }
        return FALSE;
    }
};

TEST_F(CWndTest, PreTranslateMessageOfTheWindowRunsBeforeDispatch) {
    F10AsKeyWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host));
    ::PostMessage(window.m_hWnd, WM_SYSKEYDOWN, VK_F10, Key(false, false));
    PumpPendingMessages();
    EXPECT_EQ(window.keysDown, (std::vector<UINT>{VK_F10}));
    // WindowProc records whatever is dispatched to it, so a count of 0 shows that the original was
    // swallowed.
    EXPECT_EQ(CountOf(window.messages, WM_SYSKEYDOWN), 0);
}

TEST_F(CWndTest, FocusCaptureAndLeaveTrackingTellTheWindowsConcerned) {
    RecordingWindow a, b;
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, host));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, host));
    a.SetFocus();
    b.SetFocus();
    // Focus moved straight from a to b, so a is told of the loss once and b of the gain once.
    EXPECT_EQ(GetFocus(), b.m_hWnd);
    EXPECT_EQ(CountOf(a.messages, WM_KILLFOCUS), 1);
    EXPECT_EQ(CountOf(b.messages, WM_SETFOCUS), 1);

    a.SetCapture();
    EXPECT_EQ(GetCapture(), a.m_hWnd);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(CountOf(a.messages, WM_CAPTURECHANGED), 1);

    // Asks for a single WM_MOUSELEAVE for a. Without this request a would not be told that the
    // pointer left.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a.m_hWnd, 0};
    TrackMouseEvent(&track);
    ::PostMessage(a.m_hWnd, WM_MOUSEMOVE, 0, MakePointParam(5, 5));
    ::PostMessage(b.m_hWnd, WM_MOUSEMOVE, 0, MakePointParam(5, 5));  // the pointer moved on
    ::PostMessage(a.m_hWnd, WM_MOUSELEAVE, 0, 0);                    // and the display says so too
    PumpPendingMessages();
    // The leave could be noticed twice, by the move over b and by the display's own message. The
    // first one uses up the request, so the window hears of it once.
    EXPECT_EQ(CountOf(a.messages, WM_MOUSELEAVE), 1);
    EXPECT_EQ(CountOf(a.messages, WM_SETCURSOR), 1) << "a move asks the window for its cursor first";
}

TEST_F(CWndTest, TheWheelGoesToOurWindowUnderThePointerUnlessTheMouseIsCaptured) {
    RecordingWindow a, b;
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, host));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, host));
    // Window b starts at 100 + 60 = 160 across and 50 down, so the point (170, 60) lies in it. The
    // wheel message is posted to a on purpose, to show that the pointer decides and not the
    // addressee.
    SetCursorPos(170, 60);  // over b
    ::PostMessage(a.m_hWnd, WM_MOUSEWHEEL, WPARAM(WHEEL_DELTA) << 16, MakePointParam(0, 0));
    PumpPendingMessages();
    EXPECT_EQ(CountOf(a.messages, WM_MOUSEWHEEL), 0);
    EXPECT_EQ(CountOf(b.messages, WM_MOUSEWHEEL), 1);
    // The pointer is still over b; the capture alone now keeps the wheel at a.
    a.SetCapture();
    ::PostMessage(a.m_hWnd, WM_MOUSEWHEEL, WPARAM(WHEEL_DELTA) << 16, MakePointParam(0, 0));
    PumpPendingMessages();
    EXPECT_EQ(CountOf(a.messages, WM_MOUSEWHEEL), 1);
    // The capture is shared state, so it is given back before the windows go.
    ReleaseCapture();
}

TEST_F(CWndTest, ATopmostPopupLiesOverLaterWindows) {
    RecordingWindow popup(0xFFFF0000), later;
    // Without a parent the position is in screen coordinates: the popup covers 120 to 159 across
    // and 60 to 99 down, all within the later window's 100 to 199 and 50 to 149.
    ASSERT_TRUE(popup.CreateEx(WS_EX_TOPMOST, nullptr, "popup", WS_POPUP | WS_VISIBLE, 120, 60, 40, 40, nullptr));
    ASSERT_TRUE(later.CreateEx(0, nullptr, "later", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, host));
    EXPECT_TRUE(screen.IsTopmost(popup.m_hWnd));
    // Both windows cover this point, and the later one would win by order of creation. The next
    // point is in the later window alone, and the last is outside both.
    EXPECT_EQ(WindowFromPoint(POINT{130, 70}), popup.m_hWnd);
    EXPECT_EQ(WindowFromPoint(POINT{190, 140}), later.m_hWnd);
    EXPECT_EQ(WindowFromPoint(POINT{390, 290}), nullptr);
}

TEST_F(CWndTest, ScrollPositionsAreStateKeptInsideTheirRange) {
    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD, 0, 0, 10, 10, host));
    window.SetScrollRange(SB_HORZ, 0, 50);
    // The answer is the previous position, 0, not the new one. The 70 is cut to the range's upper
    // end, 50.
    EXPECT_EQ(window.SetScrollPos(SB_HORZ, 70), 0);
    EXPECT_EQ(window.GetScrollPos(SB_HORZ), 50);
    // No range was set for the vertical bar; a negative position still ends at 0.
    window.SetScrollPos(SB_VERT, -3);
    EXPECT_EQ(window.GetScrollPos(SB_VERT), 0);
}

TEST_F(CWndTest, MonitorWorkAreaOfOurWindowsIsTheScreensAndOtherwiseTheWholeScreen) {
    screen.SetWorkArea(RECT{0, 24, 400, 280});
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 300, 200, 10, 10, host));
    const RECT ours = GetMonitorWorkArea(window.m_hWnd);
    EXPECT_EQ(std::vector<LONG>({ours.left, ours.top, ours.right, ours.bottom}), (std::vector<LONG>{0, 24, 400, 280}));
    // A null handle and the host, which is not a CWnd window, both get the whole 400 by 300
    // screen, without the work area set above.
    for (const HWND none : {HWND(nullptr), host}) {
        const RECT desktop = GetMonitorWorkArea(none);
        EXPECT_EQ(std::vector<LONG>({desktop.left, desktop.top, desktop.right, desktop.bottom}),
                  (std::vector<LONG>{0, 0, 400, 300}));
    }
}

TEST_F(CWndTest, ScreenMetricsCursorAndPointerComeFromTheScreen) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 400);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 300);
    screen.SetWorkArea(RECT{0, 24, 400, 300});
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.top, 24);
    // ShowCursor answers a running count that starts at 0, and the pointer is shown while the
    // count is 0 or more. One FALSE gives -1 and hides it, one TRUE brings it back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(screen.IsPointerShown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(screen.IsPointerShown());
    SetCursorPos(33, 44);
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, 33);
    EXPECT_EQ(at.y, 44);

    RecordingWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host));
    ::PostMessage(window.m_hWnd, WM_MOUSEMOVE, 0, MakePointParam(1, 1));
    PumpPendingMessages();
    // The move makes the window layer ask for the cursor, and since RecordingWindow leaves that
    // question to the base class, the arrow is set.
    EXPECT_EQ(screen.GetCursorOf(window.m_hWnd), LoadCursor(nullptr, IDC_ARROW)) << "the default cursor question sets the arrow";
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    EXPECT_EQ(screen.GetCursorOf(window.m_hWnd), LoadCursor(nullptr, IDC_HAND));
}

TEST_F(CWndTest, PopupMenusAnswerTheScriptedChoiceAndZeroWhenDismissed) {
    RecordingWindow owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "w", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING | MF_CHECKED, 11, "Checked");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 12, "Grey");
    menu.AppendMenu(MF_SEPARATOR);
    CMenu& sub = menu.AppendPopup("More");
    sub.AppendMenu(MF_STRING | MF_MENUBREAK, 21, "Column two");

    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 5, 5, &owner), 0) << "nothing scripted: dismissed";
    // Sets the choice for the next menu shown. Item 21 lies in the submenu, so answers are looked
    // up through the whole menu.
    screen.ScriptMenuAnswer(21);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner), 21);
    screen.ScriptMenuAnswer(12);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner), 0) << "a grey item cannot be chosen";
    screen.ScriptMenuAnswer(11);
    // Without TPM_RETURNCMD the return value just says that it worked, and the chosen id goes to
    // the owner as a command. That command is posted, hence the pump before the check.
    EXPECT_EQ(menu.TrackPopupMenu(0, 5, 5, &owner), TRUE);
    PumpPendingMessages();
    // Exactly one command: the choices made with TPM_RETURNCMD were answered to the caller and did
    // not reach the owner.
    EXPECT_EQ(owner.commands, (std::vector<UINT_PTR>{11}));

    // One entry for each TrackPopupMenu call above, including the one that was dismissed.
    ASSERT_EQ(screen.GetShownMenus().size(), 4u);
    // The texts are a flat list: the separator is an empty string, and a submenu's item follows
    // its parent with one leading space.
    EXPECT_EQ(screen.GetShownMenus()[0].texts, (std::vector<CString>{"Checked", "Grey", "", "More", " Column two"}));
    EXPECT_EQ(screen.GetShownMenus()[0].owner, owner.m_hWnd);
    // CheckMenuItem and EnableMenuItem both answer the state before the change, so 11 was checked
    // and 21 was enabled.
    EXPECT_EQ(menu.CheckMenuItem(11, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.EnableMenuItem(21, MF_GRAYED), MF_ENABLED);
    EXPECT_FALSE(menu.CanChoose(21));
}

}  // namespace

namespace {

// The modifier state an X pointer event carries: a Shift or Ctrl held there that the table missed
// is set with its left-hand code; one up there clears both hands; a right-hand key recorded
// stays. Alt is reported by hand.
TEST(KeyStateTest, APointerEventsModifierStateSetsAndClearsShiftCtrlAndAlt) {
    // The key table outlives a test, so it is emptied first; keys left held by earlier tests would
    // change the results.
    ResetKeyState();
    // The arguments are Shift, Ctrl and Alt. GetKeyState gives a signed value whose high bit means
    // held, so below 0 is down and 0 or more is up.
    SetModifierKeys(true, false, true);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    EXPECT_LT(GetKeyState(VK_LMENU), 0);
    SetModifierKeys(false, true, false);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
    EXPECT_GE(GetKeyState(VK_LMENU), 0);

    ResetKeyState();
    // Bit 24 of lParam is the extended-key flag, which the table reads here as the right hand.
    RecordKeyStateMessage(MSG{nullptr, WM_KEYDOWN, VK_SHIFT, LPARAM(1) << 24, 0});  // right Shift
    SetModifierKeys(true, false, false);
    EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0) << "the hand the keyboard reported is kept";
    // Shift reported as up clears the right-hand key too, although the keyboard sent no release
    // for it.
    SetModifierKeys(false, false, false);
    EXPECT_GE(GetKeyState(VK_RSHIFT), 0);

    // Alt comes by hand, exactly as reported.
    const struct {
        bool left, right;
    } alts[] = {{false, true}, {true, false}, {true, true}, {false, false}};
    // The order makes each step start from the one before: right alone, then left replacing it,
    // then right added to left, then both released. So keys must be cleared as well as set.
    for (const auto& alt : alts) {
        // The fourth argument is the right Alt; with both given, each hand is set exactly as told.
        SetModifierKeys(false, false, alt.left, alt.right);
        EXPECT_EQ(GetKeyState(VK_LMENU) < 0, alt.left) << alt.left << alt.right;
        EXPECT_EQ(GetKeyState(VK_RMENU) < 0, alt.right) << alt.left << alt.right;
        EXPECT_EQ(GetKeyState(VK_MENU) < 0, alt.left || alt.right) << alt.left << alt.right;
    }
    // Leaves no key held for the tests that run after this one.
    ResetKeyState();
}

}  // namespace
