// The export's progress window drawn on X11 under Xvfb: its Cancel button and the window
// manager's close both cancel the counter and end the window.
#include "editor/dialogs/CProgressDlg.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "modules/CLoadProgress.h"
#include "support/ChildProcess.h"
#include "support/MissingTool.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/DrawnDialog.h"
#include "window/WinUser.h"
#include "window/X11DialogService.h"
#include "window/X11Display.h"

namespace {

using namespace qm::test;

// What a window manager sends when the user closes the window from its frame.
void SendDeleteWindow(HWND hwnd) {
    Display* display = GetX11Display().GetConnection();
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GetX11Display().NativeWindowOf(hwnd);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
}

class ProgressWindowX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        previous = SetDialogService(&GetX11DialogService());
    }
    void TearDown() override {
        DrawnDialog::SetOpenedHook(nullptr);
        for (pid_t pid : started) WaitForChildProcess(pid);
        SetDialogService(previous);
    }
    // The bar moves until the counter is cancelled, as the exporter moves it while it writes.
    bool RunUntilCancelled(CProgressDlg& dialog, CLoadProgress& counter) {
        int position = 0;
        return X11WindowRig::PumpUntil([&] {
            dialog.SetPos(++position % 100);
            return counter.IsCancelled();
        });
    }

    X11WindowRig rig{200, 100, true, 800, 600};
    IDialogService* previous = nullptr;
    std::vector<pid_t> started;
};

TEST_F(ProgressWindowX11, CancelAndTheWindowManagersCloseBothCancelTheCounter) {
    for (const bool byWindowManager : {false, true}) {
        DrawnDialog::SetOpenedHook([&](DrawnDialog& dialog) {
            X11WindowRig::Settle();
            if (byWindowManager) {
                SendDeleteWindow(dialog.m_hWnd);
                return;
            }
            const RECT cancel = dialog.GetButtonScreenRect(0);
            started.push_back(StartXdotool({"mousemove", std::to_string((cancel.left + cancel.right) / 2),
                                            std::to_string((cancel.top + cancel.bottom) / 2), "click", "1"}));
        });
        CLoadProgress counter(nullptr, 100);
        CProgressDlg dialog(counter, nullptr);
        // A click meant for another window of ours.
        MSG elsewhere{};
        elsewhere.hwnd = reinterpret_cast<HWND>(std::uintptr_t{0x7777});
        elsewhere.message = WM_LBUTTONDOWN;
        ASSERT_TRUE(dialog.Create("Writing the plug-in"));
        EXPECT_FALSE(DrawnDialog::PassesModalFilter(elsewhere)) << "the window holds the input while it is open";
        dialog.SetRange32(0, 100);
        EXPECT_TRUE(RunUntilCancelled(dialog, counter)) << byWindowManager;
        EXPECT_FALSE(dialog.IsOpen()) << byWindowManager;
        EXPECT_TRUE(DrawnDialog::PassesModalFilter(elsewhere)) << "and gives it back once it is gone";
    }
}

}  // namespace
