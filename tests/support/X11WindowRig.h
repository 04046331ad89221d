#pragma once
// The surroundings of a test of our windows under X11: an Xvfb server, DISPLAY naming it, a host
// window to be the parent, and the X11 window back end; when the rig goes, every window of the
// back end, the connection and the queued messages go too. A test skips with SkipReason() when
// that is not empty (no Xvfb, or no xdotool when one is asked for), and fails unless IsReady().
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/X11HostWindow.h"
#include "support/Xdotool.h"
#include "support/XvfbServer.h"
#include "window/CWnd.h"
#include "window/WindowBackend.h"
#include "window/X11Display.h"

namespace qm::test {

class X11WindowRig {
public:
    X11WindowRig(int hostWidth, int hostHeight, bool needsXdotool, int screenWidth = 320, int screenHeight = 240) {
        if (needsXdotool && !IsOnPath("xdotool")) {
            m_reason = "xdotool is not installed (scripts/setup installs it)";
            return;
        }
        m_server = std::make_unique<XvfbServer>(screenWidth, screenHeight);
        if (!m_server->IsRunning()) {
            m_reason = m_server->Reason();
            return;
        }
        m_display.emplace("DISPLAY", m_server->DisplayName().c_str());
        m_host = std::make_unique<X11HostWindow>(m_server->DisplayName(), hostWidth, hostHeight);
        m_backendSet = m_host->IsOpen() && SetWindowBackend(&GetX11Display());
    }
    ~X11WindowRig() {
        if (!m_backendSet) return;
        DestroyAllWindowsOfBackend();
        GetX11Display().Disconnect();
        SetWindowBackend(nullptr);
        DiscardPendingMessages();
    }
    X11WindowRig(const X11WindowRig&) = delete;
    X11WindowRig& operator=(const X11WindowRig&) = delete;

    const std::string& SkipReason() const { return m_reason; }
    // The host window is open and our windows go to the X11 back end.
    bool IsReady() const { return m_backendSet; }
    X11HostWindow& Host() { return *m_host; }
    // The host window as xdotool's --window argument.
    std::string HostIdText() const { return std::to_string(reinterpret_cast<std::uintptr_t>(m_host->Id())); }

    // Our windows mapped and exposed before the pointer comes.
    static void Settle() {
        PumpMessagesFor(std::chrono::milliseconds(100));
        PumpWindowMessages();
    }
    // Pumps the thread's and the windows' messages until done answers true, at most 5 s.
    static bool PumpUntil(const std::function<bool()>& done) {
        return PumpMessagesUntil(
            [&] {
                PumpWindowMessages();
                return done();
            },
            std::chrono::seconds(5));
    }

private:
    std::string m_reason;
    std::unique_ptr<XvfbServer> m_server;
    std::optional<ScopedEnvironmentVariable> m_display;
    std::unique_ptr<X11HostWindow> m_host;
    bool m_backendSet = false;
};

}  // namespace qm::test
