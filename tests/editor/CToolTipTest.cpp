// The hover tooltip on the headless screen with the thread's timer clock held: when it shows,
// where, what hides it, its size from the measured lines and its look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/CToolTip.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/HeadlessWindowTest.h"
#include "window/ToolTipPicture.h"

namespace {

// A window that keeps the tooltip notifications it gets, and whether the tip was on the screen then.
class RecordingOwner : public CWnd {
public:
    // The header is copied because the pointer in lParam belongs to the sender and need only hold
    // for the length of the message. The screen is asked inside the handler, so shownAtNote tells
    // the state at the moment of the notification and not after it. Each message still goes on to
    // CWnd.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && wParam == CToolTip::kShowingNotification && lParam) {
            notes.push_back(*reinterpret_cast<const NMHDR*>(lParam));
            shownAtNote = GetHeadlessScreen().IsToolTipShown();
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<NMHDR> notes;
    bool shownAtNote = false;
};

// Every line is 10 pixels a character, wrapped at the layout width into lines 12 high.
struct MeasureCall {
    std::string line;
    bool bold;
    float layoutWidth;
};
// FakeMeasure is a free function with no object to write to, so its calls are kept here.
// Installing the fake empties the list, and a test empties it again just before the step whose
// calls it counts.
std::vector<MeasureCall> g_calls;

Gdiplus::SizeF FakeMeasure(Gdiplus::Graphics*, const CString& line, bool bold, float layoutWidth) {
    g_calls.push_back(MeasureCall{line.GetString(), bold, layoutWidth});
    const float natural = 10.0f * float(line.GetLength());
    const float rows = std::max(1.0f, std::ceil(natural / layoutWidth));
    return Gdiplus::SizeF(std::min(natural, layoutWidth), 12 * rows);
}

// Swaps the process-wide line measure for the fake and puts the previous one back when it goes, so
// a later test that draws with the real measure is not affected.
class FakeToolTipMeasure {
public:
    FakeToolTipMeasure() : m_previous(SetToolTipLineMeasure(&FakeMeasure)) { g_calls.clear(); }
    ~FakeToolTipMeasure() { SetToolTipLineMeasure(m_previous); }

private:
    ToolTipLineMeasure m_previous;
};

class CToolTipTest : public HeadlessWindowTest {
protected:
    // The owner covers the host, so client and screen points are the same.
    static constexpr RECT kTarget{100, 100, 200, 150};

    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
    }
    // The tip's window is destroyed by hand here because the tip object itself, a member of the
    // fixture, lives on until after the base class has torn down.
    void TearDown() override {
        tip.DestroyWindow();
        HeadlessWindowTest::TearDown();
    }
    // The pointer put there and the move relayed, as the owner's pre-translation does.
    void MoveTo(int x, int y) {
        // The relayed message carries no position, since its point stays zero, so the cursor has
        // to be in place before the message is sent.
        SetCursorPos(x, y);
        Relay(WM_MOUSEMOVE);
    }
    void Relay(UINT message) {
        MSG msg{};
        msg.hwnd = owner.GetSafeHwnd();
        msg.message = message;
        tip.RelayEvent(msg);
    }
    bool Shown() const { return screen.IsToolTipShown(); }

    // The order of these members matters. The fake measure is in place before the tip is built and
    // is taken out after the tip has gone, and the owner exists for as long as the tip holds its
    // address.
    FakeToolTipMeasure measure;
    HeldTimerClock clock;
    RecordingOwner owner;
    CToolTip tip{&owner};
};

TEST_F(CToolTipTest, ItShowsBesideThePointerOnlyOnceThePointerHasRestedASecond) {
    SetCursorPos(120, 110);
    tip.ShowAt("Mixer", kTarget);
    EXPECT_TRUE(tip.IsArmed());
    EXPECT_EQ(tip.GetCurrentTimer(), CToolTip::kShowTimer) << "armed over the target: the countdown runs";
    clock.Run(600);
    // This move lands inside the target 600 ms into the countdown, so the full second starts
    // again: 999 ms later the tip is still pending, and one more millisecond shows it.
    MoveTo(130, 115);
    clock.Run(999);
    EXPECT_FALSE(Shown()) << "the move restarted the countdown";
    MoveTo(300, 250);
    clock.Run(1);
    ASSERT_TRUE(Shown()) << "a move outside the target does not restart it";
    EXPECT_EQ(screen.GetToolTipText(), CString("Mixer"));
    // The place comes from the last move inside the target, (130, 115), with 8 added across and 24
    // down. The pointer's later position, (300, 250), plays no part in it.
    EXPECT_EQ(screen.GetToolTipPosition().x, 138);
    EXPECT_EQ(screen.GetToolTipPosition().y, 139);
    EXPECT_EQ(tip.GetCurrentTimer(), CToolTip::kDisplayTimer);
    ASSERT_EQ(owner.notes.size(), 1u);
    EXPECT_EQ(owner.notes[0].hwndFrom, tip.GetSafeHwnd());
    EXPECT_EQ(owner.notes[0].code, 0u);
    EXPECT_FALSE(owner.shownAtNote) << "the owner hears of it before it shows";
}

TEST_F(CToolTipTest, NearTheRightEdgeItEndsAtTheScreensWidth) {
    // With the usual offset of 8 the tip would start at 403, beyond the screen's 400, so its left
    // edge is pulled back to 302. The vertical offset stays as it was: 120 + 24 = 144.
    SetCursorPos(395, 120);
    tip.ShowAt("abcdefgh", RECT{300, 100, 400, 150});
    clock.Run(1000);
    ASSERT_TRUE(Shown());
    // 80 measured: 98 wide.
    EXPECT_EQ(screen.GetToolTipPosition().x, 400 - 98);
    EXPECT_EQ(screen.GetToolTipPosition().y, 144);
}

TEST_F(CToolTipTest, AOnePixelMoveHidesTheShownTipUntilItIsArmedAgain) {
    SetCursorPos(120, 110);
    tip.ShowAt("Mixer", kTarget);
    clock.Run(1000);
    ASSERT_TRUE(Shown());
    // The tip compares positions and does not react to the mere arrival of a move message, so a
    // repeated message for a resting pointer must leave it up.
    MoveTo(120, 110);
    EXPECT_TRUE(Shown()) << "a move to the same point is no move";
    MoveTo(121, 110);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(tip.IsArmed());
    EXPECT_EQ(tip.GetCurrentTimer(), 0u);
    clock.Run(2000);
    EXPECT_FALSE(Shown());
}

TEST_F(CToolTipTest, AButtonOrTheWheelHidesItShownOrPendingAndItComesBackOnlyWhenArmed) {
    // The same tip goes through all eight passes, so each pass has to end with it hidden. ShowAt
    // then arms it afresh for the next message.
    for (const UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_MOUSEWHEEL}) {
        for (const bool shownFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "message " << message << (shownFirst ? " shown" : " pending"));
            SetCursorPos(120, 110);
            tip.ShowAt("Mixer", kTarget);
            // 500 ms is half the countdown, so the message arrives while the tip is pending. 1000
            // ms completes it, so the message arrives with the tip on the screen.
            clock.Run(shownFirst ? 1000 : 500);
            ASSERT_EQ(Shown(), shownFirst);
            Relay(message);
            EXPECT_FALSE(Shown());
            EXPECT_FALSE(tip.IsArmed());
            clock.Run(2000);
            EXPECT_FALSE(Shown()) << "no countdown was left behind";
            MoveTo(121, 111);
            clock.Run(1000);
            EXPECT_FALSE(Shown()) << "moves do not arm it";
            // Arming alone is enough here, without another ShowAt: a button or the wheel stops the
            // tip but leaves its text and target in place.
            tip.Arm();
            clock.Run(1000);
            EXPECT_TRUE(Shown());
            tip.Hide();
            EXPECT_FALSE(Shown());
        }
    }
}

TEST_F(CToolTipTest, AfterAMinuteItHidesAndForgetsItsTarget) {
    SetCursorPos(120, 110);
    tip.ShowAt("Mixer", kTarget);
    clock.Run(1000);
    ASSERT_TRUE(Shown());
    // The display time is 60000 ms, tested from both sides: still up after 59999 and gone one
    // millisecond later.
    clock.Run(59999);
    EXPECT_TRUE(Shown());
    clock.Run(1);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(tip.IsArmed());
    // Unlike a button press, running out of time also empties the target rectangle, so the Arm
    // below has nothing to work with until ShowAt gives a new one.
    const RECT target = tip.GetTargetRect();
    EXPECT_TRUE(target.right <= target.left && target.bottom <= target.top);
    tip.Arm();
    clock.Run(2000);
    EXPECT_FALSE(Shown()) << "no target: nothing to rest on";
}

TEST_F(CToolTipTest, ItShowsOnlyWhileTheOwnerIsUnderThePointer) {
    CWnd cover;
    // The topmost popup spans 100 to 200 both ways and so lies over the pointer at (120, 110). The
    // countdown still ends, but the window under the pointer is no longer the owner: no
    // notification is sent, and the timer stops without another try.
    ASSERT_TRUE(cover.CreateEx(WS_EX_TOPMOST, nullptr, "cover", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr));
    SetCursorPos(120, 110);
    tip.ShowAt("Mixer", kTarget);
    clock.Run(1000);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(tip.GetCurrentTimer(), 0u);
    EXPECT_TRUE(owner.notes.empty());
    cover.DestroyWindow();
}

TEST_F(CToolTipTest, WithoutAnOwnerNothingIsMadeAndRelayingMakesTheWindowFirst) {
    CToolTip lone;
    lone.ShowAt("Mixer", kTarget);
    EXPECT_EQ(lone.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(lone.IsArmed());
    EXPECT_FALSE(lone.CreateForOwner());
    EXPECT_EQ(lone.MeasureLines().cx, 0) << "no window, no size";

    // The fixture's tip has an owner but no window yet. Relaying one move through the creating
    // variant makes the window, although no text or target was ever given.
    MSG move{};
    move.message = WM_MOUSEMOVE;
    tip.RelayEventCreating(move);
    EXPECT_NE(tip.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(tip.IsWindowVisible()) << "made hidden";
    EXPECT_EQ(tip.GetOwnerWindow(), &owner);
}

TEST_F(CToolTipTest, TheTextIsCutIntoLinesAtEveryLineBreak) {
    // Empty pieces are dropped, wherever the breaks stand: "\na\n\nb\n" gives only "a" and "b",
    // and an empty text gives no lines at all.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one", {"one"}},
        {"Title\nbody", {"Title", "body"}},
        {"\na\n\nb\n", {"a", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tip.SetText(c.text);
        std::vector<std::string> lines;
        for (const CString& line : tip.GetLines()) lines.emplace_back(line.GetString());
        EXPECT_EQ(lines, c.lines);
    }
}

// A title is measured bold in a box 1000 wide, a single line regular in one as wide; every later
// line wraps at the widest so far, at least 200.
TEST_F(CToolTipTest, ItsSizeComesFromTheMeasuredLines) {
    // The window has to exist first, since measuring without one gives a zero size.
    ASSERT_TRUE(tip.CreateForOwner());
    const std::string thirty(30, 't'), fifty(50, 'f'), ten(10, 'x');
    // The width is the widest line plus 18. The height is the sum of the lines plus 14, and 6 more
    // between neighbours. In the second case the title is 300 by 12 and the body, 500 long in a
    // box of 300, takes two rows of 12: 36 + 14 + 6 = 56. In the last case the lines add up to 48,
    // and two gaps make it 74.
    const struct {
        const char* name;
        std::string text;
        SIZE size;
        std::vector<float> boxes;
        std::vector<bool> bold;
    } cases[] = {
        {"one line", fifty, {518, 26}, {1000}, {false}},
        {"a wide title wraps the body at its width", thirty + "\n" + fifty, {318, 56}, {1000, 300}, {true, false}},
        {"a narrow title wraps it at 200", ten + "\n" + fifty, {218, 68}, {1000, 200}, {true, false}},
        {"the widest so far", thirty + "\n" + ten + "\n" + fifty, {318, 74}, {1000, 300, 300}, {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tip.SetText(c.text.c_str());
        // Cleared after SetText, so that the list holds the calls of MeasureLines alone.
        g_calls.clear();
        const SIZE size = tip.MeasureLines();
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
        ASSERT_EQ(g_calls.size(), c.boxes.size());
        for (std::size_t i = 0; i < g_calls.size(); ++i) {
            EXPECT_EQ(g_calls[i].layoutWidth, c.boxes[i]) << i;
            EXPECT_EQ(g_calls[i].bold, c.bold[i]) << i;
        }
    }
}

TEST_F(CToolTipTest, ALongTextIsMeasuredOnceWhenItShows) {
    SetCursorPos(120, 110);
    tip.ShowAt(CString('w', 10000), kTarget);
    // Cleared after ShowAt, so the count covers the countdown and the showing. The text is a
    // single line, which is measured in the box 1000 wide, so a second pass over the text would
    // add a second such call.
    g_calls.clear();
    clock.Run(1000);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(std::count_if(g_calls.begin(), g_calls.end(), [](const MeasureCall& c) { return c.layoutWidth == 1000; }), 1);
}

// The real measurement and drawing: a light grey ground, the frame, dark text, a bold title.
class ToolTipPictureTest : public ::testing::Test {};

TEST_F(ToolTipPictureTest, ItsGroundFrameAndInkAreTheTipsColours) {
    const std::vector<CString> lines{"Title", "A body line"};
    // The one-pixel bitmap is never drawn on; it only provides a Graphics to measure with.
    Gdiplus::Bitmap probe(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics measuring(&probe);
    const SIZE size = MeasureToolTip(&measuring, lines);
    ASSERT_GT(size.cx, 18);
    ASSERT_GT(size.cy, 20);
    const auto picture = MakeToolTipPicture(lines, size);
    ASSERT_NE(picture, nullptr);
    const auto pixel = [&](int x, int y) {
        Gdiplus::Color colour;
        picture->GetPixel(x, y, &colour);
        return colour.GetValue();
    };
    EXPECT_EQ(pixel(0, 0), 0xff767676u);
    EXPECT_EQ(pixel(size.cx - 1, size.cy - 1), 0xff767676u);
    EXPECT_EQ(pixel(size.cx / 2, size.cy - 1), 0xff767676u);
    EXPECT_EQ(pixel(3, size.cy / 2), 0xfff0f0f0u) << "the ground left of the text";
    // The pixels are compared as whole ARGB numbers, which orders opaque greys from dark to light.
    // The columns skip the frame's sides; the rows do include its top and bottom, but 0x76 is
    // lighter than the ink and cannot win.
    Gdiplus::ARGB darkest = 0xffffffff;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 7; x < size.cx - 5; ++x) darkest = std::min(darkest, pixel(x, y));
    EXPECT_EQ(darkest, 0xff202020u) << "the ink";
    EXPECT_EQ(MakeToolTipPicture({}, size), nullptr);
}

TEST_F(ToolTipPictureTest, TheTitleIsBoldAndALongLineWrapsUnderANarrowTitle) {
    Gdiplus::Bitmap probe(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics g(&probe);
    // The first line's ink: bold covers more of it.
    const auto titleInk = [](const std::vector<CString>& lines) {
        // The picture has a fixed size, so both variants are scanned over the same area. The scan
        // starts inside the frame, whose grey of 0x76 would otherwise count as dark under the
        // limit of 0x90.
        const auto picture = MakeToolTipPicture(lines, SIZE{200, 40});
        int dark = 0;
        for (int y = 2; y < 20; ++y)
            for (int x = 7; x < 190; ++x) {
                Gdiplus::Color c;
                picture->GetPixel(x, y, &c);
                if (c.GetR() < 0x90) ++dark;
            }
        return dark;
    };
    // The word serves as its own control: alone it is drawn regular, and with a second line below
    // it becomes a title.
    const CString word("Title");
    EXPECT_GT(titleInk({word, "i"}), titleInk({word}) + 5) << "two lines: the first bold";
    const CString longLine("a line of text much longer than two hundred pixels, so that it wraps at least once");
    const SIZE alone = MeasureToolTip(&g, {longLine});
    const SIZE underTitle = MeasureToolTip(&g, {"Title", longLine});
    EXPECT_GT(alone.cx, 218) << "a single line does not wrap";
    EXPECT_LE(underTitle.cx, 218) << "under a short title it wraps at 200";
    // With the margins of the size test, two unwrapped lines of height h come to 2h + 20, which is
    // what twice the single line's h + 14 less 8 gives. Anything above that needs another row.
    EXPECT_GT(underTitle.cy, 2 * alone.cy - 8);
}

}  // namespace
