#pragma once
// Tests of windows on the headless screen: a 400 x 300 screen with one host window, no pending
// messages and no keys down before and after each test, every window of the back end destroyed.
#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "window/HeadlessScreen.h"
#include "window/KeyState.h"
#include "window/WindowBackend.h"

class HeadlessWindowTest : public ::testing::Test {
protected:
    explicit HeadlessWindowTest(RECT hostRect = RECT{0, 0, 400, 300}) : m_hostRect(hostRect) {}
    void SetUp() override {
        DiscardPendingMessages();
        screen.Reset();
        screen.SetScreenSize(400, 300);
        host = screen.AddHostWindow(m_hostRect);
        ResetKeyState();
    }
    void TearDown() override {
        DestroyAllWindowsOfBackend();
        DiscardPendingMessages();
        screen.Reset();
        ResetKeyState();
    }

    // A modifier held down or let go, as the key-state table reads it; no window sees the key.
    static void Hold(int key, bool down) {
        MSG msg{};
        msg.message = down ? WM_KEYDOWN : WM_KEYUP;
        msg.wParam = WPARAM(key);
        RecordKeyStateMessage(msg);
    }

    HeadlessScreen& screen = GetHeadlessScreen();
    HWND host = nullptr;

private:
    RECT m_hostRect;
};
