/*
 * Runs the X11 window back end inside a window of another client, as an editor sits in its host's
 * window. The fixture starts an Xvfb server, opens the host window on it and makes the display the
 * back end; the tests then create windows as children of the host and check pixels, recorded
 * messages and captured debug text. Effects come back from the server as events, so a test pumps
 * until the expected state is there instead of checking at once. The xdotool tests add key presses
 * and clicks from a separate process.
 */
#include "window/X11Display.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "support/CapturingMessageSink.h"
#include "support/ChildProcess.h"
#include "support/MessagePump.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/X11HostWindow.h"
#include "support/Xdotool.h"
#include "support/XvfbServer.h"
#include "window/CEdit.h"
#include "window/CMenu.h"
#include "window/CWnd.h"
#include "window/KeyState.h"

// Last: Xlib's macros (Status, None) would rename the window layer's own.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using qm::test::IsOnPath;
using qm::test::StartXdotool;

// Fills its client area with one known colour, so that a pixel read from the host or the screen
// tells whether this window has painted there.
class PaintedWindow : public CWnd {
public:
    int paints = 0;
    int destroys = 0;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        // A paint counts only if there is a surface to draw on; a window without one keeps a count
        // of zero even when OnPaint is called.
        if (Gdiplus::Graphics* graphics = dc.GetGraphics()) {
            ++paints;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF2080C0)};
            RECT client;
            GetClientRect(&client);
            graphics->FillRectangle(&brush, 0, 0, int(client.right), int(client.bottom));
        }
    }
    // Counted and not just noted, to show that a window closed by a lost connection is destroyed
    // once.
    void OnDestroy() override { ++destroys; }
};

// The input a window of ours is handed, as the host's X server delivers it.
class InputWindow : public PaintedWindow {
public:
    std::vector<UINT> keysDown;
    std::string typed;
    std::vector<POINT> leftPresses;
    int focusLosses = 0;
    std::vector<SIZE> sizes;

protected:
    // The overrides record and do not call the base class, so the messages end here and the
    // vectors hold them in order of arrival.
    void OnKeyDown(UINT key, UINT, UINT) override { keysDown.push_back(key); }
    void OnChar(UINT character, UINT, UINT) override { typed.push_back(char(character)); }
    void OnLButtonDown(UINT, POINT point) override { leftPresses.push_back(point); }
    void OnKillFocus(CWnd*) override { ++focusLosses; }
    // Creation is recorded as well, so a new window starts with one entry.
    void OnSize(UINT, int width, int height) override { sizes.push_back(SIZE{width, height}); }
};

class X11DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<qm::test::XvfbServer>(320, 240);
        // Ends the test before anything is created that needs the server; TearDown copes with the
        // pointers still being null.
        if (!server->IsRunning()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(server->Reason());
        display = std::make_unique<qm::test::ScopedEnvironmentVariable>("DISPLAY", server->DisplayName().c_str());
        host = std::make_unique<qm::test::X11HostWindow>(server->DisplayName(), 200, 150);
        ASSERT_TRUE(host->IsOpen());
        // After DISPLAY has been set, so that the connection is opened to this test's server.
        ASSERT_TRUE(SetWindowBackend(&GetX11Display()));
    }
    void TearDown() override {
        // Our windows go first, while their connection and the host's window still exist; then the
        // connection, then the host, and the server last.
        DestroyAllWindowsOfBackend();
        GetX11Display().Disconnect();
        SetWindowBackend(nullptr);
        DiscardPendingMessages();
        host.reset();
        server.reset();
    }
    // Waits up to five seconds for a condition, pumping before each check so that events which
    // have arrived are handled first.
    bool PumpUntil(const std::function<bool()>& done) {
        return PumpMessagesUntil(
            [&] {
                PumpWindowMessages();
                return done();
            },
            std::chrono::seconds(5));
    }

    CapturingMessageSink sink;
    std::unique_ptr<qm::test::XvfbServer> server;
    std::unique_ptr<qm::test::ScopedEnvironmentVariable> display;
    std::unique_ptr<qm::test::X11HostWindow> host;
};

TEST_F(X11DisplayTest, AChildOfTheHostsWindowPaintsIntoIt) {
    PaintedWindow window;
    // At (10, 20) with a size of 50 by 40, the window covers columns 10 to 59 and rows 20 to 59 of
    // the host. The pixel at (59, 59) is thus its last one, and (5, 5) still shows the host's own
    // black.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    EXPECT_EQ(host->PixelAt(15, 25), 0xFF2080C0u);
    EXPECT_EQ(host->PixelAt(59, 59), 0xFF2080C0u);
    EXPECT_EQ(host->PixelAt(5, 5), 0xFF000000u);
    POINT origin{0, 0};
    // The host lies at the root window's origin, so the child's place in it is also its place on
    // the screen.
    window.ClientToScreen(&origin);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.right, 320) << "without _NET_WORKAREA the whole root window";
    const RECT monitor = GetMonitorWorkArea(window.m_hWnd);
    EXPECT_EQ(std::vector<LONG>({monitor.left, monitor.top, monitor.right, monitor.bottom}), (std::vector<LONG>{0, 0, 320, 240}));

    // Hidden, taken out of the host and put back: it shows again where it was.
    window.ShowWindow(SW_HIDE);
    // Without a parent the window leaves the host but is not destroyed; the same window goes back
    // in below.
    window.SetParent(nullptr);
    window.SetParent(static_cast<HWND>(host->Id()));
    window.ShowWindow(SW_SHOW);
    // Read after ShowWindow and before the pump, so only a paint caused by showing the window
    // again ends the wait.
    const int before = window.paints;
    ASSERT_TRUE(PumpUntil([&] { return window.paints > before; }));
    EXPECT_EQ(host->PixelAt(15, 25), 0xFF2080C0u);
}

TEST_F(X11DisplayTest, AParentThatDoesNotExistFailsClearlyAndTheHostLives) {
    PaintedWindow window;
    // The number belongs to no window, so the server refuses the parent. Xlib's default handler
    // would end the process at such an error, and with it the host.
    EXPECT_FALSE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, reinterpret_cast<HWND>(0x3FFFFF)));
    // Nothing half made stays behind: there is no handle and no entry in the list of windows.
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_FALSE(HasAnyWindow());
    EXPECT_NE(sink.DebugText().find("the parent window 0x3fffff does not exist"), std::string::npos) << sink.DebugText();
    EXPECT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD, 0, 0, 50, 40, static_cast<HWND>(host->Id())))
        << "the connection is still good";
}

// The host's own connection in the same process, with the error handler it installed before ours.
std::vector<Display*> g_hostErrors;
// Xlib ignores the returned value. The connection is recorded, since that is what tells the host's
// errors from ours.
int RecordHostError(Display* display, XErrorEvent*) {
    g_hostErrors.push_back(display);
    return 0;
}

TEST_F(X11DisplayTest, AnErrorOfTheHostsConnectionGoesToTheHostsHandlerAndOursStayOurs) {
    // A second connection to the same server in this process, standing for the one a host has.
    Display* hostConnection = XOpenDisplay(server->DisplayName().c_str());
    ASSERT_NE(hostConnection, nullptr);
    // Xlib has one error handler for the whole process, so ours has to pass on errors of
    // connections that are not its own. The host's is installed before the window below makes us
    // use the server.
    const XErrorHandler before = XSetErrorHandler(&RecordHostError);
    g_hostErrors.clear();
    PaintedWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD, 0, 0, 50, 40, static_cast<HWND>(host->Id())));
    Display* ours = GetX11Display().GetConnection();
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(ours, hostConnection);
    // Compared against below, because creating the window may already have led to refused
    // requests.
    const int refusedBefore = GetX11Display().GetRefusedRequests();
    constexpr Window kNoSuchWindow = 0x3FFFFF;

    // The request has no reply, so its error arrives later by itself. XSync waits until the server
    // has handled it, and the handler has run when it returns.
    XMapWindow(hostConnection, kNoSuchWindow);
    XSync(hostConnection, False);
    EXPECT_EQ(g_hostErrors, std::vector<Display*>{hostConnection}) << "the host's error reaches the host's handler";
    EXPECT_EQ(GetX11Display().GetRefusedRequests(), refusedBefore) << "and is not counted as ours";

    XMapWindow(ours, kNoSuchWindow);
    XSync(ours, False);
    // One more than before, although the bad request was the same as the host's: the connection
    // decides who gets the error.
    EXPECT_EQ(GetX11Display().GetRefusedRequests(), refusedBefore + 1);
    EXPECT_EQ(g_hostErrors.size(), 1u) << "our own error does not reach the host's handler";

    window.DestroyWindow();
    // The handler belongs to the process and would otherwise stay in place for the tests that
    // follow.
    XSetErrorHandler(before);
    XCloseDisplay(hostConnection);
}

TEST_F(X11DisplayTest, TheServerGoingAwayClosesTheWindowsAndTheProcessLives) {
    PaintedWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    server->Stop();
    // Another test's server may take the display number now: name none.
    display->Set(nullptr);
    // The window loses its handle while pumping, when the back end finds that the connection has
    // ended; no call of the test destroys it.
    ASSERT_TRUE(PumpUntil([&] { return window.m_hWnd == nullptr; }));
    // The window hears of its end through OnDestroy, as it would after a normal DestroyWindow.
    EXPECT_EQ(window.destroys, 1);
    EXPECT_FALSE(GetX11Display().IsConnected());
    EXPECT_NE(sink.DebugText().find("the X server went away"), std::string::npos);
    EXPECT_FALSE(window.CreateEx(0, nullptr, "Window name", WS_CHILD, 0, 0, 50, 40, static_cast<HWND>(host->Id())))
        << "no server, no window";
}

TEST_F(X11DisplayTest, AClientAreaBeyondTheSurfaceLimitPaintsNothing) {
    PaintedWindow window;
    // 40,000 fits the 16 bits that X has for a window's width, so creation succeeds; it is the
    // drawing surface that cannot be that wide.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 40000, 30, static_cast<HWND>(host->Id())));
    // There is no event to wait for when nothing should happen, so the test gives a paint a fixed
    // time to appear.
    PumpMessagesFor(std::chrono::milliseconds(100));
    PumpWindowMessages();
    EXPECT_EQ(window.paints, 0);
}

// The host moves the keyboard focus away from the editor: the window hears of it.
TEST_F(X11DisplayTest, TheHostTakingTheFocusReachesTheWindowAsKillFocus) {
    InputWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    window.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), window.m_hWnd);
    // Lets our own change of focus run its course first, so that the loss counted below is the one
    // the host causes.
    PumpWindowMessages();
    host->TakeFocus();
    ASSERT_TRUE(PumpUntil([&] { return window.focusLosses > 0; }));
    // Exactly one, even if the server reports the change by more than one event.
    EXPECT_EQ(window.focusLosses, 1);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

// A host that resizes the editor's window: WM_SIZE with the new size and a repaint of all of it;
// the window's own moves are not reported back as outside resizes.
TEST_F(X11DisplayTest, AHostResizingTheWindowIsReportedOnceAndRepaints) {
    InputWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    // Two moves at once, so that the server's report of the 60 by 45 size comes when the window is
    // already 70 by 50. Taken for a resize from outside, it would set the older size again.
    window.MoveWindow(0, 0, 60, 45);
    window.MoveWindow(0, 0, 70, 50);
    PumpMessagesFor(std::chrono::milliseconds(50));
    PumpWindowMessages();
    ASSERT_EQ(window.sizes.size(), 3u) << "creation and the two moves";
    // Comes from the host's connection and so is an outside resize. The pixel at (115, 85) checked
    // below lies beyond the old 70 by 50 and within the new 120 by 90.
    host->ResizeChild(120, 90);
    // The part the window grew by is painted, which needs the new client size.
    EXPECT_TRUE(PumpUntil([&] { return host->PixelAt(115, 85) == 0xFF2080C0u; }));
    // One entry more than before, so the resize was handed on once.
    ASSERT_EQ(window.sizes.size(), 4u);
    EXPECT_EQ(window.sizes.back().cx, 120);
    EXPECT_EQ(window.sizes.back().cy, 90);
    RECT client{};
    window.GetClientRect(&client);
    EXPECT_EQ(client.right, 120);
}

// Adds input made by xdotool, which reaches our window through the server like that of a user.
class X11XdotoolTest : public X11DisplayTest {
protected:
    void SetUp() override {
        // Checked before the base class starts a server that the test could not use.
        if (!IsOnPath("xdotool")) QM_SKIP_OR_FAIL_WITHOUT_TOOL("xdotool is not installed (scripts/setup installs it)");
        X11DisplayTest::SetUp();
    }
    // xdotool run to its end.
    static int Xdotool(std::vector<std::string> arguments) { return qm::test::WaitForChildProcess(StartXdotool(std::move(arguments))); }
};

TEST_F(X11XdotoolTest, TypedKeysAndAClickArriveAsWindowMessages) {
    InputWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    window.SetFocus();
    // Sends the focus request on its way before xdotool starts; typed keys go to the window that
    // has the focus in the server.
    PumpWindowMessages();
    ASSERT_EQ(Xdotool({"key", "--delay", "20", "q", "shift+m", "Return"}), 0);
    // Four key downs for three names, because "shift+m" presses two keys. Releases are not
    // recorded.
    ASSERT_TRUE(PumpUntil([&] { return window.keysDown.size() >= 4; }));
    EXPECT_EQ(window.keysDown, (std::vector<UINT>{'Q', VK_SHIFT, 'M', VK_RETURN}));
    EXPECT_EQ(window.typed, "qM\r");
    // GetKeyState is negative while a key is down, so zero or more means that the release was seen
    // too.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift was released";

    // With --sync xdotool goes on once the pointer has moved, so the click falls on the new place.
    // Screen (40, 50) less the window's corner (10, 20) is (30, 30).
    ASSERT_EQ(Xdotool({"mousemove", "--sync", "40", "50", "click", "1"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return !window.leftPresses.empty(); }));
    EXPECT_EQ(window.leftPresses[0].x, 30) << "client coordinates";
    EXPECT_EQ(window.leftPresses[0].y, 30);
}

TEST_F(X11XdotoolTest, TheNumericPadFunctionKeysAndCtrlAltKeysArriveAsTheirVirtualKeys) {
    InputWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    window.SetFocus();
    PumpWindowMessages();
    // Num Lock turns the pad's keys from cursor keys into digits; a pad key is no main-keyboard key.
    ASSERT_EQ(Xdotool({"key", "--delay", "20", "KP_Home", "Num_Lock", "KP_Home", "Num_Lock", "KP_Add", "KP_Subtract",
                       "minus", "F12", "ctrl+alt+t"}),
              0);
    // The same pad key stands here twice: as Home while Num Lock is off, and as the pad's 7 after
    // it was turned on. The second Num Lock turns it off again. The minus of the pad and that of
    // the main keyboard have different codes, and the last name adds three key downs, which makes
    // eleven.
    const std::vector<UINT> expected{VK_HOME,      VK_NUMLOCK, VK_NUMPAD0 + 7, VK_NUMLOCK, VK_ADD, VK_SUBTRACT,
                                     VK_OEM_MINUS, VK_F1 + 11, VK_CONTROL,     VK_MENU,    'T'};
    ASSERT_TRUE(PumpUntil([&] { return window.keysDown.size() >= expected.size(); })) << window.keysDown.size();
    EXPECT_EQ(window.keysDown, expected) << "Ctrl+Alt+T comes as key messages, not system keys";
}

// A press with an Alt key held reports which one: the left Alt pans in the editor, the right one
// does not. The window has no keyboard focus, so only the press's own state tells.
TEST_F(X11XdotoolTest, APressWithAnAltKeyHeldTellsTheLeftFromTheRightAlt) {
    class AltWindow : public PaintedWindow {
    public:
        std::vector<std::vector<bool>> held;  // VK_MENU, VK_LMENU, VK_RMENU at each left press

    protected:
        void OnLButtonDown(UINT, POINT) override {
            // Read inside the handler, since the key may be up again by the time the test looks.
            held.push_back({GetKeyState(VK_MENU) < 0, GetKeyState(VK_LMENU) < 0, GetKeyState(VK_RMENU) < 0});
        }
    } window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 10, 20, 160, 80, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    // Keeps the Alt presses themselves from reaching the window, so its key state can come only
    // from the state sent with the click.
    host->TakeFocus();
    // By keycode: xdotool names a modifier key with the first key of its modifier (Alt_L) too.
    const std::string right = std::to_string(XKeysymToKeycode(GetX11Display().GetConnection(), XK_Alt_R));
    // Apart, so that no two make a double click.
    int x = 30;
    // The right Alt comes both before and after the left, and the last press has none, so a state
    // left over from the press before would show.
    for (const std::string& alt : {right, std::string("Alt_L"), right, std::string()}) {
        // The presses fall on columns 50, 70, 90 and 110 of the screen, inside the window that
        // reaches from 10 to 169.
        std::vector<std::string> script{"mousemove", "--sync", std::to_string(x += 20), "50"};
        if (!alt.empty()) script.insert(script.end(), {"keydown", alt, "click", "1", "keyup", alt});
        else script.insert(script.end(), {"click", "1"});
        ASSERT_EQ(Xdotool(script), 0) << alt;
    }
    ASSERT_TRUE(PumpUntil([&] { return window.held.size() >= 4; }));
    // The first value, for either Alt, is set with both keys; the other two tell which one it was.
    const std::vector<std::vector<bool>> expected{
        {true, false, true}, {true, true, false}, {true, false, true}, {false, false, false}};
    EXPECT_EQ(window.held, expected);
}

// Ctrl with a letter types its control character, which the edit controls take as their
// shortcuts; with Alt as well it types nothing.
TEST_F(X11XdotoolTest, CtrlWithALetterTypesItsControlCharacter) {
    InputWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    window.SetFocus();
    PumpWindowMessages();
    // The letter's place in the alphabet is its control character: a gives 01, v gives 16 and z
    // gives 1A, with or without Shift. Ctrl+Alt+T and Ctrl+1 type nothing. The plain b comes last
    // to mark that what was sent before it has arrived.
    ASSERT_EQ(Xdotool({"key", "--delay", "20", "ctrl+a", "ctrl+shift+v", "ctrl+z", "ctrl+alt+t", "ctrl+1", "b"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return window.typed.find('b') != std::string::npos; })) << window.typed.size();
    // The b stands in a literal of its own, as it would otherwise be read as another digit of the
    // escape before it.
    EXPECT_EQ(window.typed, std::string("\x01\x16\x1a") + "b");
}

TEST_F(X11XdotoolTest, TextTypedIntoAnEditControlCanBeReadBack) {
    PaintedWindow panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return panel.paints > 0; }));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{10, 10, 150, 30}, &panel, 1));
    edit.SetFocus();
    PumpWindowMessages();
    ASSERT_EQ(Xdotool({"type", "--delay", "20", "Hi, there!"}), 0);
    // Of the ten typed characters BackSpace takes the "!" at the end, and Delete after Home the
    // "H" at the start, which leaves eight.
    ASSERT_EQ(Xdotool({"key", "--delay", "20", "BackSpace", "Home", "Delete"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return edit.GetWindowTextLength() == 8; }));
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "i, there");
}

TEST_F(X11XdotoolTest, AClickOnAPopupMenusItemChoosesIt) {
    InputWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 31, "First");
    menu.AppendMenu(MF_STRING, 32, "Second");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 33, "Grey");
    // The menu opens at (50, 40); its second item's middle lies 2 + 22 + 11 pixels down.
    const pid_t clicker = StartXdotool({"sleep", "0.5", "mousemove", "--sync", "70", "75", "click", "1"});
    // Blocks in the menu's own loop until a choice is made. The click therefore comes from a
    // process started before, whose half second of sleep lets the menu open first.
    const BOOL chosen = menu.TrackPopupMenu(TPM_RETURNCMD, 50, 40, &window);
    EXPECT_EQ(qm::test::WaitForChildProcess(clicker), 0);
    EXPECT_EQ(chosen, 32);
    // The click at (70, 75) also lies within the window's 100 by 80 pixels, so it would be
    // recorded here if the menu let it through.
    EXPECT_TRUE(window.leftPresses.empty()) << "the menu's click is not the window's";
}

// A menu whose first item it measures and draws itself.
class DrawnTitleMenu : public CMenu {
public:
    // Returning false leaves an item to the menu's own measuring, as happens for the ordinary one.
    bool MeasureItem(Gdiplus::Graphics* graphics, UINT id, Gdiplus::SizeF& size) const override {
        if (id != kTitle || !graphics) return false;
        // The width has a fraction so that the test can see it rounded up to 150.
        size = Gdiplus::SizeF(149.5f, 40.0f);
        return true;
    }
    bool DrawItem(Gdiplus::Graphics* graphics, UINT id, const Gdiplus::RectF& item) const override {
        if (id != kTitle || !graphics) return false;
        // Keeps the rectangle the menu hands over, which is what the test compares with the
        // measured size.
        drawn.push_back(item);
        Gdiplus::SolidBrush red{Gdiplus::Color(0xFFFF0000)};
        graphics->FillRectangle(&red, item);
        return true;
    }
    static constexpr UINT kTitle = 30;
    // Mutable because DrawItem is const and still has to record.
    mutable std::vector<Gdiplus::RectF> drawn;
};

TEST_F(X11XdotoolTest, AnOwnerDrawnItemTakesTheSizeItsMenuMeasuresAndIsDrawnByIt) {
    InputWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 100, 80, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    DrawnTitleMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_OWNERDRAW | MF_DISABLED, DrawnTitleMenu::kTitle, "Title");
    menu.AppendMenu(MF_STRING, 32, "Below");
    // The menu opens at (50, 40); the item below the 40 pixels of the title has its middle
    // 2 + 40 + 11 pixels down.
    const pid_t clicker = StartXdotool({"sleep", "0.5", "mousemove", "--sync", "70", "93", "click", "1"});
    const BOOL chosen = menu.TrackPopupMenu(TPM_RETURNCMD, 50, 40, &window);
    EXPECT_EQ(qm::test::WaitForChildProcess(clicker), 0);
    EXPECT_EQ(chosen, 32);
    // Fatal, since front() must not be called on an empty vector.
    ASSERT_FALSE(menu.drawn.empty());
    const Gdiplus::RectF& title = menu.drawn.front();
    EXPECT_FLOAT_EQ(title.X, 0);
    // The item begins below the menu's two pixels of border, the same two that the click's
    // position allows for.
    EXPECT_FLOAT_EQ(title.Y, 2);
    EXPECT_FLOAT_EQ(title.Width, 150) << "as wide as measured, rounded up";
    EXPECT_FLOAT_EQ(title.Height, 40);
}

}  // namespace

namespace {

// Without a compositing manager (Xvfb has none) the drag image is an opaque window above ours,
// the picture on the ground grey where it is transparent; the pointer finds our window through
// it, and it goes without a trace.
TEST_F(X11DisplayTest, TheDragImageIsAnOpaquePictureThePointerPassesThrough) {
    PaintedWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    Gdiplus::Bitmap picture(30, 20, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&picture);
        graphics.Clear(Gdiplus::Color(0x00000000));
        Gdiplus::SolidBrush red{Gdiplus::Color(0xFFFF0000)};
        // Red fills columns 0 to 19 of the 30; the ten to the right stay transparent and show the
        // ground.
        graphics.FillRectangle(&red, 0, 0, 20, 20);
    }
    X11Display& x11 = GetX11Display();
    // With its corner at (40, 50), the red part covers columns 40 to 59 of the screen and the
    // transparent part 60 to 69, in rows 50 to 69.
    x11.ShowDragImage(picture.SourceSurface(), POINT{40, 50});
    ASSERT_NE(x11.GetDragImageWindow(), 0u);
    EXPECT_FALSE(x11.IsDragImageTranslucent()) << "no compositor";
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    // One point in the red part, one in the transparent part, and one five columns past the image,
    // where our window still shows. They are read from the screen, since the image is a window of
    // its own and not part of the host's.
    for (const Probe p : {Probe{45, 55, 0xFFFF0000u}, Probe{65, 60, 0xFFD8D8D8u}, Probe{75, 55, 0xFF2080C0u}})
        EXPECT_EQ(host->ScreenPixelAt(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The point lies in the red part, which the image's window covers, and the answer is still the
    // window below.
    EXPECT_EQ(x11.WindowAt(POINT{45, 55}), window.m_hWnd) << "the pointer passes through the picture";

    x11.MoveDragImage(POINT{120, 100});
    // Holds without pumping: moving the image needs no answer from our event handling.
    EXPECT_EQ(host->ScreenPixelAt(125, 105), 0xFFFF0000u);
    // The place it left is different: our window has to paint it again, which happens in the pump.
    EXPECT_TRUE(PumpUntil([&] { return host->ScreenPixelAt(45, 55) == 0xFF2080C0u; })) << "our window repaints below";
    x11.HideDragImage();
    EXPECT_EQ(x11.GetDragImageWindow(), 0u);
    EXPECT_TRUE(PumpUntil([&] { return host->ScreenPixelAt(125, 105) == 0xFF2080C0u; }));
    // Showing, moving and hiding the image sent nothing that the server refused.
    EXPECT_EQ(x11.GetRefusedRequests(), 0);
}

}  // namespace
