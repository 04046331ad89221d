// A drag on a front panel shown in the plug-in's window: the window's presses, moves and release
// reach an accumulating drag and a move component on one mouse area, headless and, under Xvfb,
// from xdotool's pointer, which the drag's cursor mode puts back where the press was.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "support/HeadlessWindowTest.h"
#include "support/MessagePump.h"
#include "support/MissingTool.h"
#include "support/PanelShapes.h"
#include "support/ScopedRunMode.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/CWnd.h"
#include "window/X11Display.h"

namespace {

// A module at (2, 2) whose 20 x 10 panel holds one mouse area over all of it, with an AcuX drag
// (0 to 100, one unit per grid unit) and a move component on the area's Mouse output.
struct DragPanel : qm::test::PanelShapes {
    // The module's panel passes its mouse messages to the area, whose single output feeds both
    // components, so a captured move has to reach the move component although the drag is the
    // holder. The minimum on input 1 gets no source and counts as 0.
    explicit DragPanel(std::int32_t cursorMode) {
        module = AddModule(2, 2, Gdiplus::RectF(0, 0, 20, 10));
        CInstModuleGui* gui = module->GetDisplayedPanel();
        area = Add(65);
        Link(*static_cast<CConnectorOut*>(gui->GetOutputForLink(0)), *area, 0);
        // Far larger than the 20 by 10 panel, so the area's own bounds never cut off a position
        // used in these tests.
        Source(*module, *area, 1)->area = Gdiplus::RectF(-100, -100, 1000, 1000);
        drag = Add(110);
        move = Add(222);
        Link(Output(*area), *drag, 0);
        Link(Output(*area), *move, 0);
        Source(*module, *drag, 2)->floatValue = 100;
        Source(*module, *drag, 3)->floatValue = 1;
        Source(*module, *drag, 5)->intValue = cursorMode;
    }
    CInst* Add(std::int16_t type) { return module->GetContents().AddComponent(CreateComponent(type, &synth, module, 0, 0)); }
    static CConnectorOut& Output(CInst& component) { return *static_cast<CConnectorOut*>(component.GetOutputForLink(0)); }
    void Link(CConnectorOut& from, CInst& to, int input) {
        ConnectComponents(*module, from, *static_cast<CConnectorIn*>(to.GetInputForLink(std::int16_t(input))));
    }
    float Value() { return drag->R2L_GetFloat(1, 0); }
    // The move component's own idea of the pointer's x, independent of the drag's clamping and
    // scale.
    float MoveX() { return move->R2L_GetFloat(1, 0); }

    CInstCustom* module = nullptr;
    CInst* area = nullptr;
    CInst* drag = nullptr;
    CInst* move = nullptr;
};

class MouseDragWindowTest : public HeadlessWindowTest {};

TEST_F(MouseDragWindowTest, ACapturedDragStepsTheValueAndTheMoveComponentFollowsThePointer) {
    qm::test::ScopedRunMode plugin{2};
    DragPanel panel(0);
    CSchematicWnd window;
    window.AttachSynth(&panel.synth);
    window.CreateChild(host, 200, 150);
    ASSERT_TRUE(window.HasWindow());
    SetCursorPos(199, 149);
    window.RedispatchMouseMove();
    // The button flag is left out for the release because wParam tells which buttons are still
    // down, and by then the left one is up.
    const auto send = [&](UINT message, int x, int y) {
        window.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MakePointParam(x, y));
    };
    send(WM_MOUSEMOVE, 40, 40);
    send(WM_LBUTTONDOWN, 40, 40);
    EXPECT_EQ(panel.synth.Window().GetMouseCaptureHolder(), panel.drag);
    // Eight pixels make one grid unit here, so the drag from 40 to 48 gives 1, to 88 gives 48 / 8
    // = 6, and to 400 gives 360 / 8 = 45, still below the maximum of 100.
    send(WM_MOUSEMOVE, 48, 40);
    // Kept for a difference later: (88 - 48) / 8 = 5 holds wherever the panel lies in the window,
    // while the absolute x depends on its place.
    const float first = panel.MoveX();
    EXPECT_FLOAT_EQ(panel.Value(), 1);
    send(WM_MOUSEMOVE, 88, 40);
    EXPECT_FLOAT_EQ(panel.Value(), 6);
    EXPECT_FLOAT_EQ(panel.MoveX() - first, 5) << "the captured moves reach the move component as plain copies";
    // The window is 200 wide, so this position lies well outside it and counts only because the
    // mouse is captured.
    send(WM_MOUSEMOVE, 400, 40);
    EXPECT_FLOAT_EQ(panel.Value(), 45) << "outside the window as well";
    send(WM_LBUTTONUP, 400, 40);
    EXPECT_FALSE(panel.drag->R2L_GetBoolean(1, 4));
    EXPECT_EQ(panel.synth.Window().GetMouseCaptureHolder(), nullptr);
    EXPECT_TRUE(panel.synth.Listeners().GetMouseCaptureComponents().empty());
    // A drag still running would answer (60 - 40) / 8 = 2.5 here.
    send(WM_MOUSEMOVE, 60, 40);
    EXPECT_FLOAT_EQ(panel.Value(), 45) << "no steps after the release";
    window.DestroyWindow();
}

TEST(MouseDragWindowX11Test, XdotoolsDragStepsTheValueAndThePointerReturnsToThePress) {
    qm::test::ScopedRunMode plugin{2};
    qm::test::X11WindowRig rig(200, 150, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    {
        DragPanel panel(1);
        CSchematicWnd window;
        window.AttachSynth(&panel.synth);
        window.CreateChild(rig.Host().Id(), 200, 150);
        ASSERT_TRUE(window.HasWindow());
        const auto pumpUntil = &qm::test::X11WindowRig::PumpUntil;
        qm::test::X11WindowRig::Settle();
        const std::string id = rig.HostIdText();
        // With --sync xdotool returns only after the pointer has moved, so the position read next
        // is the one the press will have.
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "--window", id, "40", "40"}), 0);
        // Read in screen coordinates from the server rather than worked out, since the place of
        // the host window on the screen is not fixed by the test.
        POINT pressedAt{};
        ASSERT_TRUE(GetCursorPos(&pressedAt));
        ASSERT_EQ(qm::test::RunXdotool({"mousedown", "1"}), 0);
        // xdotool returns once the event is sent, not once it is handled. The capture is awaited
        // so that the drag is under way before the pointer moves on.
        ASSERT_TRUE(pumpUntil([&] { return panel.synth.Window().GetMouseCaptureHolder() == panel.drag; }));
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", "--sync", "--window", id, "88", "40"}), 0);
        EXPECT_TRUE(pumpUntil([&] { return panel.Value() == 6; })) << panel.Value();
        ASSERT_EQ(qm::test::RunXdotool({"mouseup", "1"}), 0);
        // The pointer is compared only after the holder is gone, because putting it back is part
        // of handling the release.
        EXPECT_TRUE(pumpUntil([&] { return panel.synth.Window().GetMouseCaptureHolder() == nullptr; }));
        POINT after{};
        ASSERT_TRUE(GetCursorPos(&after));
        EXPECT_EQ(after.x, pressedAt.x) << "warped back to the press";
        EXPECT_EQ(after.y, pressedAt.y);
        EXPECT_FLOAT_EQ(panel.Value(), 6);
        window.DestroyWindow();
    }
}

}  // namespace
