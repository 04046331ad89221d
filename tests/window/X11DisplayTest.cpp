#include "window/X11Display.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "support/CapturingMessageSink.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/X11HostWindow.h"
#include "support/XvfbServer.h"
#include "window/CWnd.h"

namespace {

class PaintedWindow : public CWnd {
public:
    int paints = 0;
    int destroys = 0;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        if (Gdiplus::Graphics* graphics = dc.GetGraphics()) {
            ++paints;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF2080C0)};
            RECT client;
            GetClientRect(&client);
            graphics->FillRectangle(&brush, 0, 0, int(client.right), int(client.bottom));
        }
    }
    void OnDestroy() override { ++destroys; }
};

class X11DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<qm::test::XvfbServer>(320, 240);
        if (!server->IsRunning()) GTEST_SKIP() << server->Reason();
        display = std::make_unique<qm::test::ScopedEnvironmentVariable>("DISPLAY", server->DisplayName().c_str());
        host = std::make_unique<qm::test::X11HostWindow>(server->DisplayName(), 200, 150);
        ASSERT_TRUE(host->IsOpen());
        ASSERT_TRUE(SetWindowBackend(&GetX11Display()));
    }
    void TearDown() override {
        DestroyAllWindowsOfBackend();
        GetX11Display().Disconnect();
        SetWindowBackend(nullptr);
        DiscardPendingMessages();
        host.reset();
        server.reset();
    }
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
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    EXPECT_EQ(host->PixelAt(15, 25), 0xFF2080C0u);
    EXPECT_EQ(host->PixelAt(59, 59), 0xFF2080C0u);
    EXPECT_EQ(host->PixelAt(5, 5), 0xFF000000u);
    POINT origin{0, 0};
    window.ClientToScreen(&origin);
    EXPECT_EQ(origin.x, 10);
    EXPECT_EQ(origin.y, 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.right, 320) << "without _NET_WORKAREA the whole root window";

    // Hidden, taken out of the host and put back: it shows again where it was.
    window.ShowWindow(SW_HIDE);
    window.SetParent(nullptr);
    window.SetParent(static_cast<HWND>(host->Id()));
    window.ShowWindow(SW_SHOW);
    const int before = window.paints;
    ASSERT_TRUE(PumpUntil([&] { return window.paints > before; }));
    EXPECT_EQ(host->PixelAt(15, 25), 0xFF2080C0u);
}

TEST_F(X11DisplayTest, AParentThatDoesNotExistFailsClearlyAndTheHostLives) {
    PaintedWindow window;
    EXPECT_FALSE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, reinterpret_cast<HWND>(0x3FFFFF)));
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_FALSE(HasAnyWindow());
    EXPECT_NE(sink.DebugText().find("the parent window 0x3fffff does not exist"), std::string::npos) << sink.DebugText();
    EXPECT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD, 0, 0, 50, 40, static_cast<HWND>(host->Id())))
        << "the connection is still good";
}

TEST_F(X11DisplayTest, TheServerGoingAwayClosesTheWindowsAndTheProcessLives) {
    PaintedWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, static_cast<HWND>(host->Id())));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));
    server->Stop();
    ASSERT_TRUE(PumpUntil([&] { return window.m_hWnd == nullptr; }));
    EXPECT_EQ(window.destroys, 1);
    EXPECT_FALSE(GetX11Display().IsConnected());
    EXPECT_NE(sink.DebugText().find("the X server went away"), std::string::npos);
    EXPECT_FALSE(window.CreateEx(0, nullptr, "Window name", WS_CHILD, 0, 0, 50, 40, static_cast<HWND>(host->Id())))
        << "no server, no window";
}

TEST_F(X11DisplayTest, AClientAreaBeyondTheSurfaceLimitPaintsNothing) {
    PaintedWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window name", WS_CHILD | WS_VISIBLE, 0, 0, 40000, 30, static_cast<HWND>(host->Id())));
    PumpMessagesFor(std::chrono::milliseconds(100));
    PumpWindowMessages();
    EXPECT_EQ(window.paints, 0);
}

}  // namespace
