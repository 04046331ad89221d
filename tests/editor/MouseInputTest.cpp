// The schematic window's mouse road: hit testing, hover, capture, the button, wheel and leave
// messages to components, and the drag-over routing, driven by scripts of window messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "window/DropTarget.h"
#include "modules/CInstCustom.h"
#include "support/HeadlessWindowTest.h"
#include "support/MessagePump.h"
#include "support/MouseRecorder.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "window/HeadlessScreen.h"
#include "window/KeyState.h"

using qm::test::ScopedRunMode;
using Codes = std::vector<std::int32_t>;

namespace {

// A hand-made drop for the drag routing. GetFileName indexes the list without a bounds check, so a
// caller must stay below GetFileCount. The pair of no names and hasList false stands for a drag
// that carries something other than files.
class Files : public IDropData {
public:
    explicit Files(std::vector<CString> names, bool hasList = true) : m_names(std::move(names)), m_hasList(hasList) {}
    bool HasFileList() const override { return m_hasList; }
    std::size_t GetFileCount() const override { return m_names.size(); }
    std::optional<CString> GetFileName(std::size_t i) const override { return m_names[i]; }

private:
    std::vector<CString> m_names;
    bool m_hasList;
};

// A parent that keeps the right presses it is sent.
class RecordingParent : public CWnd {
public:
    // The flags of each press and its point, in the coordinates the parent received it in.
    std::vector<std::pair<WPARAM, POINT>> rightPresses;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The press is noted and still goes on to the base class, so the parent behaves like a
        // plain CWnd otherwise.
        if (message == WM_RBUTTONDOWN) rightPresses.push_back({wParam, PointFromParam(lParam)});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The window keeps a pointer to the synth it is attached to. Members are destroyed in reverse
// order, so synth must stay declared before window for the window to go first.
class MouseInputTest : public HeadlessWindowTest {
protected:
    // The window at zoom 8 with the pointer parked away from every component.
    void Open(HWND parent = nullptr) {
        // A test sets the root module's zoom, offset and components before it calls Open, and the
        // window finds them in the attached synth. An ASSERT that fails in here only leaves Open,
        // not the test that called it.
        window.AttachSynth(&synth);
        window.CreateChild(parent ? parent : host, 200, 150);
        ASSERT_TRUE(window.HasWindow());
        // The move dispatched at the parked point makes it the window's last one, so a test's
        // first scripted move to another point is not taken for a repeat.
        SetCursorPos(199, 149);
        window.RedispatchMouseMove();
    }
    // Takes client coordinates and leaves the cursor where it is. A test whose code under test
    // asks for the cursor itself, as the leave and the redispatch do, has to call SetCursorPos as
    // well.
    void Send(UINT message, int x, int y, WPARAM flags = 0) { window.SendMessage(message, flags, MakePointParam(x, y)); }
    // Takes client coordinates like Send, but a wheel message carries a screen point, hence the
    // conversion. The delta travels in the high word of wParam, and the cast through WORD keeps a
    // negative one from spreading its sign over the bits above: -120 becomes 0xFF88 and then
    // 0xFF880000. The key flags stay in the low word.
    void Wheel(short delta, int x, int y, WPARAM flags = 0) {
        POINT screenPoint{x, y};
        window.ClientToScreen(&screenPoint);
        window.SendMessage(WM_MOUSEWHEEL, flags | (WPARAM(WORD(delta)) << 16), MakePointParam(screenPoint.x, screenPoint.y));
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }

    CSynth synth;
    CSchematicWnd window;
};

// One line of a script: a window message at a client point.
struct Step {
    UINT message;
    int x, y;
};

// Runs each script against a fresh engine and window and compares the full list of codes the
// recorder got. By these scripts a left press gives 0, a captured release 2 and then the plain
// release 1, a move 3 and a captured move 4, a right press 5 and its release 6. A double click
// gives the press code first and then 7 for the left or 8 for the right button. A move onto the
// recorder gives 3 twice, a move off it 3 once.
TEST_F(MouseInputTest, ScriptsOfMessagesGiveTheComponentItsCodes) {
    struct Case {
        const char* what;
        std::vector<Step> script;
        Codes codes;
        // Makes the recorder the engine's own capture holder before the script starts, apart from
        // the capture a left press gives.
        bool engineHoldsCapture = false;
    };
    // The recorder's body spans window pixels 16..47 each way at zoom 8.
    const Case cases[] = {
        {"press, move outside, release", {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 300, 200}, {WM_MOUSEMOVE, 310, 210}, {WM_LBUTTONUP, 320, 220}}, {0, 4, 4, 2, 1}},
        {"a module under the pointer hears two moves per move", {{WM_MOUSEMOVE, 20, 20}, {WM_MOUSEMOVE, 21, 20}}, {3, 3, 3, 3}},
        {"the second move at the same point only does default processing", {{WM_MOUSEMOVE, 20, 20}, {WM_MOUSEMOVE, 20, 20}}, {3, 3}},
        {"moving off tells the hovered one before the hit test", {{WM_MOUSEMOVE, 20, 20}, {WM_MOUSEMOVE, 100, 100}, {WM_MOUSEMOVE, 101, 100}}, {3, 3, 3}},
        {"a captured one gets 4 and nothing else", {{WM_MOUSEMOVE, 20, 20}, {WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 22, 22}}, {3, 3, 0, 4}},
        {"left double click", {{WM_LBUTTONDBLCLK, 20, 20}}, {0, 7}},
        {"right press and release", {{WM_RBUTTONDOWN, 20, 20}, {WM_RBUTTONUP, 20, 20}, {WM_MOUSEMOVE, 90, 90}}, {5, 6}},
        {"right double click", {{WM_RBUTTONDBLCLK, 20, 20}}, {5, 8}},
        {"the engine's capture keeps the handle past the right release", {{WM_RBUTTONDOWN, 20, 20}, {WM_RBUTTONUP, 20, 20}, {WM_MOUSEMOVE, 90, 90}}, {5, 6, 4}, true},
        {"presses on empty area send nothing", {{WM_LBUTTONDOWN, 100, 100}, {WM_LBUTTONUP, 20, 20}}, {1}},
        {"the left edges belong to the body, the right ones do not", {{WM_LBUTTONDOWN, 16, 16}, {WM_LBUTTONUP, 48, 47}, {WM_LBUTTONDOWN, 47, 48}}, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs the fixture's teardown and setup again by hand, so that windows, cursor and
        // messages of one case cannot reach the next. The fixture's own window stays unopened in
        // this test.
        TearDown();
        SetUp();
        ScopedRunMode plugin{2};
        // Declared before the window that points to it, so the window is destroyed first.
        CSynth engine;
        CSchematicWnd shown;
        MouseRecorder* recorder = MouseRecorder::AddTo(*engine.GetRootModule(), 2, 2);
        shown.AttachSynth(&engine);
        shown.CreateChild(host, 200, 150);
        SetCursorPos(199, 149);
        shown.RedispatchMouseMove();
        if (c.engineHoldsCapture) engine.Window().SetMouseCaptureHolder(recorder);
        // Done in every case, so the two right-button cases with the same script differ only in
        // the holder set above: without it the move to (90, 90) is not heard, with it the recorder
        // gets 4.
        engine.Listeners().AddMouseCaptureComponent(recorder);
        for (const Step& s : c.script) shown.SendMessage(s.message, 0, MakePointParam(s.x, s.y));
        EXPECT_EQ(recorder->Codes(), c.codes);
        // Code 2 among the expected codes marks a script whose left release reached a captured
        // recorder.
        const bool leftCapturedRelease = std::find(c.codes.begin(), c.codes.end(), 2) != c.codes.end();
        // The holder must be null if it was never set or if such a release ended it. For the case
        // with the codes 5, 6, 4 and the flag set, both are false, so the recorder must still be
        // the holder after the right release.
        EXPECT_EQ(engine.Window().GetMouseCaptureHolder() == nullptr, leftCapturedRelease || !c.engineHoldsCapture)
            << "the engine's captures end with the captured left release";
        // Takes the recorder's pointer out of the engine before the recorder goes with it.
        engine.Window().SetMouseCaptureHolder(nullptr);
        shown.DestroyWindow();
    }
}

// The point a component receives is (pixel + view offset) / zoom in the module's units, not
// relative to the component itself. Here x is (12 + 8) / 4 = 5 and y is (16 + 4) / 4 = 5, although
// the recorder sits at (2, 2).
TEST_F(MouseInputTest, MessagesCarryGridUnitsOfTheShownModuleAndTheZoomAsStep) {
    ScopedRunMode plugin{2};
    Root().SetZoom(4);
    Root().SetViewOffset(Gdiplus::PointF(8, 4));
    MouseRecorder* recorder = MouseRecorder::AddTo(Root(), 2, 2, 10, 10);
    Open();
    Send(WM_LBUTTONDOWN, 12, 16);
    // Exactly one message also shows that the parked move of Open missed the recorder: at this
    // zoom and offset it lies at x = (199 + 8) / 4 = 51.75.
    ASSERT_EQ(recorder->received.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->received[0].x, 5.0f);
    EXPECT_FLOAT_EQ(recorder->received[0].y, 5.0f);
    EXPECT_FLOAT_EQ(recorder->received[0].step, 4.0f);
}

// In run mode 1 a right press on empty area is passed up with its point converted to the parent's
// client coordinates, while a press over a component stays in the window.
TEST_F(MouseInputTest, ARightPressNoComponentTakesGoesToTheParentInRunModeOne) {
    ScopedRunMode exe{1};
    RecordingParent parent;
    parent.CreateEx(0, nullptr, "parent", WS_CHILD | WS_VISIBLE, 0, 0, 300, 250, host);
    MouseRecorder* recorder = MouseRecorder::AddTo(Root(), 2, 2);
    Open(parent.m_hWnd);
    // Gives the window an offset inside its parent, so that a point passed on unconverted would
    // show: (100, 100) in the window has to arrive as (110, 120).
    window.MoveWindow(10, 20, 200, 150);
    Send(WM_RBUTTONDOWN, 100, 100);
    ASSERT_EQ(parent.rightPresses.size(), 1u);
    EXPECT_EQ(parent.rightPresses[0].first, 0u);
    EXPECT_EQ(parent.rightPresses[0].second.x, 110);
    EXPECT_EQ(parent.rightPresses[0].second.y, 120);
    Send(WM_RBUTTONDOWN, 20, 20);
    EXPECT_EQ(parent.rightPresses.size(), 1u) << "a press a component received counts as taken, handled or not";
    EXPECT_EQ(recorder->Codes(), (Codes{5}));
}

// The leave message has no position of its own. The first move it causes is sent at the cursor,
// the second at (-999, -999) pixels, far from any body, so the component can see that the pointer
// is gone.
TEST_F(MouseInputTest, LeavingSendsTwoMovesToTheHoveredOneAndForgetsIt) {
    ScopedRunMode plugin{2};
    MouseRecorder* recorder = MouseRecorder::AddTo(Root(), 2, 2);
    Open();
    Send(WM_MOUSEMOVE, 20, 20);
    // Differs from the last move on purpose: the values 24 / 8 = 3 and 28 / 8 = 3.5 below can only
    // come from the cursor, not from the remembered point (20, 20).
    SetCursorPos(24, 28);
    window.SendMessage(WM_MOUSELEAVE);
    ASSERT_EQ(recorder->Codes(), (Codes{3, 3, 3, 3}));
    EXPECT_FLOAT_EQ(recorder->received[2].x, 3.0f);
    EXPECT_FLOAT_EQ(recorder->received[2].y, 3.5f);
    EXPECT_FLOAT_EQ(recorder->received[3].x, -999.0f / 8);
    EXPECT_FLOAT_EQ(recorder->received[3].y, -999.0f / 8);
    EXPECT_EQ(window.GetPointer().hoveredComponent, nullptr);
    // With nothing hovered any more, a second leave has nobody to tell and the count stays at 4.
    window.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(recorder->received.size(), 4u);
}

// A plain move message at the last point is skipped, but a redispatch is not: the second pair of
// 3s comes from RedispatchMouseMove at the very point the message just used.
TEST_F(MouseInputTest, AMoveRedispatchedAtTheSamePointIsDispatched) {
    ScopedRunMode plugin{2};
    MouseRecorder* recorder = MouseRecorder::AddTo(Root(), 2, 2);
    Open();
    Send(WM_MOUSEMOVE, 20, 20);
    SetCursorPos(20, 20);
    window.RedispatchMouseMove();
    EXPECT_EQ(recorder->Codes(), (Codes{3, 3, 3, 3}));
}

// Any open child stops the dispatch, even though the pointer at (20, 20) lies outside the child's
// 10 by 10 pixels. The point is still remembered as the last one.
TEST_F(MouseInputTest, WithAChildWindowOpenTheDispatcherReturnsAtOnce) {
    ScopedRunMode plugin{2};
    MouseRecorder* recorder = MouseRecorder::AddTo(Root(), 2, 2);
    Open();
    CWnd edit;
    edit.CreateEx(0, nullptr, "edit", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window.m_hWnd);
    Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_TRUE(recorder->received.empty());
    // The optional is checked before it is read. The parked move left 199 in it, so 20 proves that
    // this move was noted although no component heard of it.
    ASSERT_TRUE(window.GetPointer().lastDispatchedPoint);
    EXPECT_EQ(window.GetPointer().lastDispatchedPoint->x, 20);
}

// Two instances' editors side by side: each window knows only its own last move, so the same
// client point in the other window is a move there, and only a repeat in the same window is not.
TEST_F(MouseInputTest, TwoWindowsNeverSwallowEachOthersMoves) {
    ScopedRunMode plugin{2};
    // The engines come before the windows here too, so they outlive them.
    CSynth engines[2];
    CSchematicWnd windows[2];
    MouseRecorder* recorders[2];
    for (int i = 0; i < 2; ++i) {
        recorders[i] = MouseRecorder::AddTo(*engines[i].GetRootModule(), 2, 2);
        windows[i].AttachSynth(&engines[i]);
        windows[i].CreateChild(host, 200, 150);
        ASSERT_TRUE(windows[i].HasWindow());
        EXPECT_FALSE(windows[i].GetPointer().lastDispatchedPoint) << "a fresh window has dispatched nothing";
    }
    // The row is always 20, so only x tells whether a move is a repeat.
    const auto move = [&](int i, int x) { windows[i].SendMessage(WM_MOUSEMOVE, 0, MakePointParam(x, 20)); };
    // The moves alternate between the windows. If the last point were shared, the second move
    // would look like a repeat of the first and the second recorder would miss its first pair.
    move(0, 20);
    move(1, 20);
    move(0, 21);
    move(1, 21);
    EXPECT_EQ(recorders[0]->Codes(), (Codes{3, 3, 3, 3}));
    EXPECT_EQ(recorders[1]->Codes(), (Codes{3, 3, 3, 3}));
    move(0, 21);
    EXPECT_EQ(recorders[0]->Codes(), (Codes{3, 3, 3, 3})) << "a repeat in the same window is still skipped";
    for (CSchematicWnd& w : windows) w.DestroyWindow();
}

// In mode 0, the editor, a component that is no module is hit on its body and on its label. In
// mode 2 it is not hit at all. No window is created, since the hit test works on the attached
// synth.
TEST_F(MouseInputTest, OutsideTheEditorOnlyModulesAreHitAndOnlyTheirBodies) {
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        ScopedRunMode runMode{mode};
        CSynth engine;
        CSchematicWnd shown;
        shown.AttachSynth(&engine);
        MouseRecorder* plain = MouseRecorder::AddTo(*engine.GetRootModule(), 2, 2);
        // A recorder counts as a module unless told otherwise, which is why the other tests in run
        // mode 2 reach it.
        plain->module = false;
        plain->SetLabel("label");
        InstHandle hit(nullptr);
        EXPECT_EQ(shown.GetModifier().HitTestComponent(Gdiplus::PointF(20, 20), hit), mode == 0);
        // The label's rectangle lies 1.5 units above the position.
        EXPECT_EQ(shown.GetModifier().HitTestComponent(Gdiplus::PointF(20, 5), hit), mode == 0);
        // With the text gone, the same point that was hit in mode 0 misses in both modes.
        plain->SetLabel("");
        EXPECT_FALSE(shown.GetModifier().HitTestComponent(Gdiplus::PointF(20, 5), hit)) << "an empty label without Ctrl";
    }
}

// Without a selection the component added last wins. A selected one wins over an unselected one
// lying above it, and among selected ones the last in the selection is tried first.
TEST_F(MouseInputTest, TheHitTestTriesTheSelectionFromTheLastThenTheComponentsFromTheTop) {
    ScopedRunMode plugin{2};
    window.AttachSynth(&synth);
    MouseRecorder* bottom = MouseRecorder::AddTo(Root(), 2, 2);
    MouseRecorder* top = MouseRecorder::AddTo(Root(), 3, 3);
    MouseRecorder* other = MouseRecorder::AddTo(Root(), 3, 3);
    InstHandle hit(nullptr);
    // At zoom 8 the first body covers pixels 16 to 47 and the two at (3, 3) cover 24 to 55, so
    // (30, 30) lies in all three and only the order of the search decides.
    const Gdiplus::PointF overlap(30, 30);
    ASSERT_TRUE(window.GetModifier().HitTestComponent(overlap, hit));
    EXPECT_EQ(hit.Get(), other);
    // Other is left out of the selection although it lies on top, so top can win only through the
    // selection.
    window.GetModifier().SetSelection({InstHandle(bottom), InstHandle(top)});
    ASSERT_TRUE(window.GetModifier().HitTestComponent(overlap, hit));
    EXPECT_EQ(hit.Get(), top);
    // Only bottom reaches this point: the search has to go on past the last selected one when that
    // one misses.
    ASSERT_TRUE(window.GetModifier().HitTestComponent(Gdiplus::PointF(16, 16), hit));
    EXPECT_EQ(hit.Get(), bottom);
    EXPECT_FALSE(window.GetModifier().HitTestComponent(Gdiplus::PointF(56, 20), hit)) << "right edge of the top ones";
    CSchematicWnd detached;
    EXPECT_FALSE(detached.GetModifier().HitTestComponent(overlap, hit)) << "no engine";
}

// The wheel value is the delta divided by 120, with its sign: -240 arrives as -2. A component that
// handles the message keeps the editor from scrolling, one that does not lets it scroll.
TEST_F(MouseInputTest, TheWheelGoesToTheCapturedOrHoveredComponentInNotches) {
    ScopedRunMode editor{0};
    // Window pixels 16..47 at offset 80, 32..63 at offset 64.
    MouseRecorder* recorder = MouseRecorder::AddTo(Root(), 2, 12);
    // Lists the messages the recorder reports as handled. It records a message whether it is
    // listed or not.
    recorder->handles = {MouseMessage::Wheel};
    Root().SetViewOffset(Gdiplus::PointF(0, 80));
    Open();
    Send(WM_MOUSEMOVE, 20, 20);
    Wheel(-240, 20, 20);
    ASSERT_EQ(recorder->Codes(), (Codes{3, 3, 9}));
    EXPECT_FLOAT_EQ(recorder->received[2].wheel, -2.0f);
    EXPECT_EQ(window.GetModifier().GetScrollOffset().Y, 80) << "handled: no scroll";
    // From here on the recorder still gets the wheel but no longer claims it.
    recorder->handles.clear();
    Wheel(120, 20, 20);
    EXPECT_EQ(window.GetModifier().GetScrollOffset().Y, 64) << "not handled: the editor scrolls 2 units up";
    // After the scroll the body covers rows 32 to 63, so the press has to be at 40 to hit it. It
    // captures the recorder, and the next wheel arrives under the captured code.
    Send(WM_LBUTTONDOWN, 21, 40);
    Wheel(-120, 21, 40);
    EXPECT_EQ(recorder->Codes().back(), MouseMessage::WheelCaptured);
    EXPECT_FLOAT_EQ(recorder->received.back().wheel, -1.0f);
    const std::size_t before = recorder->received.size();
    // The press was never released, so both wheels come while the recorder is captured. Even then
    // a zero delta and the point at x = 500, beyond the client's 200 pixels, must not reach it.
    Wheel(0, 21, 21);
    Wheel(120, 500, 21);
    EXPECT_EQ(recorder->received.size(), before) << "a delta of 0 and a point outside the client do nothing";
}

// With Ctrl the content under the cursor ends up at the window's centre, as far as the offset can
// go. Without it one notch scrolls two units, 16 pixels at zoom 8: three notches down take 80 to
// 80 + 48 = 128. Shift turns the same step to the X offset.
TEST_F(MouseInputTest, TheEditorsWheelZoomsWithCtrlAndScrollsOtherwise) {
    ScopedRunMode editor{0};
    struct Case {
        float zoom;
        short delta;
        WPARAM flags;
        float newZoom;
        Gdiplus::PointF offset;
    };
    // The window is 200 x 150, its centre (100, 75); the cursor at (40, 30) with offset (80, 80).
    const Case cases[] = {
        {8, 120, MK_CONTROL, 10, {50, 63}},     // P = (120, 110) x 10 / 8 = (150, 137.5), rounded, - centre
        {8, -120, MK_CONTROL, 6, {0, 8}},       // floor(6.67); (90, 83) - centre, x at least 0
        {200, 120, MK_CONTROL, 200, {80, 80}},  // unchanged
        {1, -120, MK_CONTROL, 1, {80, 80}},     // unchanged
        {8, 120, 0, 8, {80, 64}},
        {8, -360, 0, 8, {80, 128}},
        {8, 120, MK_SHIFT, 8, {64, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.delta << " " << c.flags);
        // Each case starts from its own zoom and the offset (80, 80), since the wheel of the case
        // before may have changed both.
        Root().SetZoom(c.zoom);
        Root().SetViewOffset(Gdiplus::PointF(80, 80));
        // Opened once, after the first zoom and offset are in place, and reused by the later
        // cases.
        if (!window.HasWindow()) Open();
        Wheel(c.delta, 40, 30, c.flags);
        EXPECT_FLOAT_EQ(Root().GetZoom(), c.newZoom);
        EXPECT_FLOAT_EQ(Root().GetViewOffset().X, c.offset.X);
        EXPECT_FLOAT_EQ(Root().GetViewOffset().Y, c.offset.Y);
    }
    Root().SetZoom(8);
    Root().SetViewOffset(Gdiplus::PointF(80, 80));
    // In each state from 1 to 6 the wheel leaves the view alone, so a gesture under way does not
    // have its content moved.
    for (int state = 1; state <= 6; ++state) {
        window.GetGestures().SetState(CSchematicWnd::InteractionState(state));
        Wheel(120, 40, 30);
        EXPECT_EQ(Root().GetViewOffset().Y, 80) << state;
    }
    // Puts the state back, so the window is not torn down in the middle of a gesture.
    window.GetGestures().SetState(CSchematicWnd::kIdle);
}

// In the editor the middle button sets the preferred zoom, raised to 1 if it is smaller, and takes
// the offset back to 0. In mode 2 both stay as they were.
TEST_F(MouseInputTest, TheMiddleButtonResetsTheZoomInTheEditorOnly) {
    // A preference below the lower limit, so that the result 1 shows the limit at work. The scoped
    // object puts the old value back at the end.
    const qm::test::ScopedPreference<float> zoom(&CPreferences::m_defaultZoom, 0.5f);
    for (int mode : {2, 0}) {
        ScopedRunMode runMode{mode};
        Root().SetZoom(12);
        Root().SetViewOffset(Gdiplus::PointF(40, 40));
        if (!window.HasWindow()) Open();
        Send(WM_MBUTTONDOWN, 10, 10);
        EXPECT_FLOAT_EQ(Root().GetZoom(), mode == 0 ? 1.0f : 12.0f) << "at least 1";
        EXPECT_FLOAT_EQ(Root().GetViewOffset().X, mode == 0 ? 0.0f : 40.0f);
    }
}

// The route result tells whether the component under the point took the drag, and only one that
// took it is remembered as the target. When the drag moves on, the old target gets code 12 before
// the new component gets its 11.
TEST_F(MouseInputTest, DragOverGoesToTheNewTargetAndDragLeaveToTheOneThatTookIt) {
    ScopedRunMode plugin{2};
    std::vector<const MouseRecorder*> log;
    MouseRecorder* left = MouseRecorder::AddTo(Root(), 2, 2);
    MouseRecorder* right = MouseRecorder::AddTo(Root(), 10, 2);
    left->handles = {MouseMessage::DragOver};
    // One log for both recorders: their own code lists cannot show which of the two was told
    // first.
    left->log = right->log = &log;
    Open();
    const Files drop({"/a/one.png", "/b/two.txt"});
    EXPECT_TRUE(window.GetFileDrop().RouteDragOver(&drop, Gdiplus::PointF(20, 20)));
    EXPECT_TRUE(window.GetFileDrop().RouteDragOver(&drop, Gdiplus::PointF(21, 20)));
    EXPECT_FALSE(window.GetFileDrop().RouteDragOver(&drop, Gdiplus::PointF(84, 20)));
    EXPECT_EQ(left->Codes(), (Codes{11, 11, 12}));
    EXPECT_EQ(right->Codes(), (Codes{11}));
    EXPECT_EQ(log, (std::vector<const MouseRecorder*>{left, left, left, right}));
    EXPECT_EQ(left->received[0].files, (std::vector<CString>{"/a/one.png", "/b/two.txt"}));
    // Right did not take it: no drag leave for it when the drag goes back.
    EXPECT_TRUE(window.GetFileDrop().RouteDragOver(&drop, Gdiplus::PointF(20, 20)));
    EXPECT_EQ(right->Codes(), (Codes{11}));
    // A drag without a file list is refused even over a component that takes files, and the target
    // remembered from before is told that the drag left.
    const Files text({}, false);
    EXPECT_FALSE(window.GetFileDrop().RouteDragOver(&text, Gdiplus::PointF(20, 20)));
    EXPECT_EQ(left->Codes().back(), MouseMessage::DragLeave);
    EXPECT_EQ(window.GetFileDrop().GetDragTarget(), nullptr);
}

// A panel that deletes itself in its own reaction is never sent to again.
TEST_F(MouseInputTest, AComponentThatDeletesItselfOnAMessageHearsNothingMore) {
    struct Case {
        std::int32_t deleteOn;
        std::vector<Step> script;
        bool drag;
        // The number of messages up to and including the one that deletes the recorder. A captured
        // release normally gives 2 and then 1, so deleting on the 2 must leave two entries, the
        // press and the captured release. A move normally gives 3 twice, so deleting on the first
        // must leave one.
        std::size_t messages;
    };
    const Case cases[] = {
        {MouseMessage::LeftDown, {{WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 30, 30}, {WM_LBUTTONUP, 30, 30}}, false, 1},
        {MouseMessage::LeftUpCaptured, {{WM_LBUTTONDOWN, 20, 20}, {WM_LBUTTONUP, 20, 20}}, false, 2},
        {MouseMessage::Move, {{WM_MOUSEMOVE, 20, 20}, {WM_MOUSEMOVE, 21, 21}, {WM_MOUSELEAVE, 0, 0}}, false, 1},
        {MouseMessage::RightDown, {{WM_RBUTTONDBLCLK, 20, 20}, {WM_RBUTTONUP, 20, 20}}, false, 1},
        {MouseMessage::LeftDown, {{WM_LBUTTONDBLCLK, 20, 20}, {WM_MOUSEMOVE, 25, 20}}, false, 1},
        {MouseMessage::DragOver, {}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleteOn);
        ScopedRunMode plugin{2};
        CSynth engine;
        CSchematicWnd shown;
        // Belongs to the test because the recorder's own list is gone once it has deleted itself.
        // The pointers in it are only counted, never followed.
        std::vector<const MouseRecorder*> log;
        MouseRecorder* doomed = MouseRecorder::AddTo(*engine.GetRootModule(), 2, 2);
        doomed->deleteOnCode = c.deleteOn;
        doomed->log = &log;
        shown.AttachSynth(&engine);
        shown.CreateChild(host, 200, 150);
        SetCursorPos(199, 149);
        shown.RedispatchMouseMove();
        for (const Step& s : c.script) shown.SendMessage(s.message, 0, MakePointParam(s.x, s.y));
        if (c.drag) {
            const Files drop({"/x.png"});
            shown.GetFileDrop().RouteDragOver(&drop, Gdiplus::PointF(20, 20));
            // Away and back again: a target still remembered here would be sent a drag leave, and
            // one still found by the hit test another drag over.
            shown.GetFileDrop().RouteDragOver(&drop, Gdiplus::PointF(200, 200));
            shown.GetFileDrop().RouteDragOver(&drop, Gdiplus::PointF(20, 20));
        }
        EXPECT_EQ(log.size(), c.messages) << "nothing after the message that deleted it";
        // All three remembered pointers have to be empty, whichever message did the deleting, or a
        // later one would be sent to a component that no longer exists.
        EXPECT_EQ(shown.GetPointer().hoveredComponent, nullptr);
        EXPECT_EQ(shown.GetPointer().capturedComponent, nullptr);
        EXPECT_EQ(shown.GetFileDrop().GetDragTarget(), nullptr);
        shown.DestroyWindow();
    }
}

// The points are the corners of the signed 16-bit range in which a mouse message carries each
// coordinate. A captured component gets them unclipped: 32767 / 8 = 4095.875 units.
TEST_F(MouseInputTest, PointsFarOutsideTheClientAreHandled) {
    ScopedRunMode editor{0};
    MouseRecorder* recorder = MouseRecorder::AddTo(Root(), 2, 2);
    Open();
    Send(WM_LBUTTONDOWN, 20, 20);
    for (const POINT p : {POINT{32767, 32767}, POINT{-32768, -32768}, POINT{-32768, 32767}}) Send(WM_MOUSEMOVE, p.x, p.y);
    Send(WM_LBUTTONUP, -32768, -32768);
    EXPECT_EQ(recorder->Codes(), (Codes{0, 4, 4, 4, 2, 1}));
    EXPECT_FLOAT_EQ(recorder->received[1].x, 32767.0f / 8);
    Root().SetZoom(200);
    Root().SetViewOffset(Gdiplus::PointF(0, 0));
    // Zooming in at the upper limit, with the cursor on the last pixel of the client, has to leave
    // the zoom at 200.
    Wheel(120, 199, 149, MK_CONTROL);
    EXPECT_FLOAT_EQ(Root().GetZoom(), 200);
}

}  // namespace

// A recorder that notes, for each message, whether the engine's state mutex and the audio mutex are
// held, and asks for its own repaint meanwhile.
class PushRecorder : public MouseRecorder {
public:
    using MouseRecorder::MouseRecorder;
    // Takes its notes before the base class records the message. The component is dropped from the
    // redraw queues after it was counted, so each message starts with an empty queue and a true
    // stands for that message's own request.
    void HandleMouse(MouseMessage* message) override {
        stateHeld.push_back(GetSynth()->StateMutex().IsHeldByCurrentThread());
        audioHeld.push_back(AudioMutex.IsHeldByCurrentThread());
        GetSynth()->Window().InvalidateComponent(this);
        queuedMeanwhile.push_back(GetSynth()->Window().GetWholeComponentRedraws().count(this) != 0);
        GetSynth()->Window().DropFromRedrawQueues(this);
        MouseRecorder::HandleMouse(message);
    }
    // One entry for each message, in step with received.
    std::vector<bool> stateHeld, audioHeld, queuedMeanwhile;
};

TEST_F(MouseInputTest, EveryMessageToAComponentIsAPushUnderTheStateAndAudioMutexesThatPaintsNothing) {
    ScopedRunMode plugin{2};
    // The contents own the recorder after this. AddComponent's result has to be cast back to reach
    // the extra lists, and the pointer holds only as long as the component stays in the module.
    auto* recorder = static_cast<PushRecorder*>(
        Root().GetContents().AddComponent(std::make_unique<PushRecorder>(&synth, &Root(), 2, 2)));
    Open();
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(window.IsWindowVisible()) << "a hidden window queues nothing";
    synth.Window().SetSchematicWindow(&window);  // the window the engine paints in, as the editor's opening sets
    Send(WM_MOUSEMOVE, 20, 20);
    Send(WM_LBUTTONDOWN, 20, 20);
    Send(WM_MOUSEMOVE, 24, 24);
    Send(WM_LBUTTONUP, 24, 24);
    Wheel(120, 20, 20);
    // Keeps the comparisons below from passing on empty lists.
    ASSERT_GE(recorder->received.size(), 5u);
    const std::vector<bool> all(recorder->received.size(), true);
    EXPECT_EQ(recorder->stateHeld, all);
    EXPECT_EQ(recorder->audioHeld, all);
    EXPECT_EQ(recorder->queuedMeanwhile, all) << "a repaint asked inside a push waits for the window's tick";
    // The locks belong to the single push and must be free again once the last message returns.
    EXPECT_FALSE(synth.StateMutex().IsHeldByCurrentThread());
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread());
    synth.Window().SetSchematicWindow(nullptr);
}
