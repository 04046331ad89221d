// Under Xvfb, xdotool's pointer reaches a component behind the plug-in's window as the same
// messages a headless script of the same presses and moves gives it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "support/MessagePump.h"
#include "support/MissingTool.h"
#include "support/MouseRecorder.h"
#include "support/ScopedRunMode.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/HeadlessScreen.h"
#include "window/KeyState.h"
#include "window/X11Display.h"

namespace {

using Codes = std::vector<std::int32_t>;

// Messages of a press at (20, 20) after a move there, a move out of the window and a release
// out there, as a headless script gives them.
Codes HeadlessCodes() {
    // Nothing left over from an earlier test may be delivered in the middle of the script.
    DiscardPendingMessages();
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    // The screen is larger than the 200 by 150 host, so (300, 200) is on the screen but outside
    // the window, and the last move and the release get there only through the capture.
    screen.SetScreenSize(320, 240);
    const HWND host = screen.AddHostWindow(RECT{0, 0, 200, 150});
    CSynth synth;
    MouseRecorder* recorder = MouseRecorder::AddTo(*synth.GetRootModule(), 2, 2);
    CSchematicWnd window;
    window.AttachSynth(&synth);
    window.CreateChild(host, 200, 150);
    // The first move misses the recorder, as the first xdotool move does. The second gives 3 and
    // 3, the press 0, the captured move 4 and the release 2 and 1.
    for (const auto& [message, x, y] : {std::tuple<UINT, int, int>{WM_MOUSEMOVE, 150, 120}, {WM_MOUSEMOVE, 20, 20},
                                        {WM_LBUTTONDOWN, 20, 20}, {WM_MOUSEMOVE, 300, 200}, {WM_LBUTTONUP, 300, 200}})
        window.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MakePointParam(x, y));
    const Codes codes = recorder->Codes();
    window.DestroyWindow();
    // Leaves no headless window or screen state behind for the X11 part that follows.
    DestroyAllWindowsOfBackend();
    screen.Reset();
    return codes;
}

TEST(MouseInputX11Test, XdotoolsPressMoveAndReleaseGiveTheHeadlessScriptsCodes) {
    qm::test::ScopedRunMode plugin{2};
    const Codes expected = HeadlessCodes();
    // Pins the headless result to fixed codes, so that two empty or equally wrong lists cannot
    // pass as agreement.
    ASSERT_EQ(expected, (Codes{3, 3, 0, 4, 2, 1}));
    qm::test::X11WindowRig rig(200, 150, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    ResetKeyState();
    {
        CSynth synth;
        // The components and the window live in an inner block, so they are gone before the rig
        // that holds their host window.
        MouseRecorder* recorder = MouseRecorder::AddTo(*synth.GetRootModule(), 2, 2);
        CSchematicWnd window;
        window.AttachSynth(&synth);
        window.CreateChild(rig.Host().Id(), 200, 150);
        ASSERT_TRUE(window.HasWindow());
        const auto pumpUntil = &qm::test::X11WindowRig::PumpUntil;
        qm::test::X11WindowRig::Settle();
        const std::string id = rig.HostIdText();
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "--window", id, "150", "120"}), 0);
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "--window", id, "20", "20"}), 0);
        // Real events arrive with a delay, so each step waits for its count of messages before the
        // next one is sent: 2 after the moves, 3 after the press and 6 after the captured move and
        // the two release codes.
        ASSERT_TRUE(pumpUntil([&] { return recorder->received.size() >= 2; }));
        ASSERT_EQ(qm::test::RunXdotool({"mousedown", "1"}), 0);
        ASSERT_TRUE(pumpUntil([&] { return recorder->received.size() >= 3; }));
        // Without a window given, the point is one on the screen. The button is still down, so the
        // move has to arrive as a captured one.
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "300", "200", "mouseup", "1"}), 0);
        EXPECT_TRUE(pumpUntil([&] { return recorder->received.size() >= 6; }));
        EXPECT_EQ(recorder->Codes(), expected);

        // The window has no keyboard focus: only the pointer events tell of Shift.
        ASSERT_EQ(qm::test::RunXdotool({"keydown", "shift", "mousemove", "--sync", "--window", id, "60", "60"}), 0);
        // GetKeyState gives a negative value while the key is down.
        EXPECT_TRUE(pumpUntil([] { return GetKeyState(VK_SHIFT) < 0; }));
        // Moves one pixel further, because only a new motion event can report that Shift is up.
        ASSERT_EQ(qm::test::RunXdotool({"keyup", "shift", "mousemove", "--sync", "--window", id, "61", "60"}), 0);
        EXPECT_TRUE(pumpUntil([] { return GetKeyState(VK_SHIFT) >= 0; }));
        window.DestroyWindow();
    }
}

}  // namespace
