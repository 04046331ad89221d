#pragma once
// The test host's X11 editor mode. Xlib's macros (Status, None, Bool...) clash with the engine's
// names, so this header comes after the others. Header-only.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/VstTestHost.h"
#include "tools/X11HostWindow.h"

namespace qm::vsthost {

// The plug-in's editor in a window of the host's own, as a host opens it: the size asked with
// effEditGetRect, a top-level window of that size at (x, y) on the display, effEditOpen with its
// id; the host's idle calls (effEditIdle) drive it, and the window's pixels are read back. The
// plug-in reaches the display through $DISPLAY, which must name the same one.
class X11Editor {
public:
    X11Editor(AEffect* effect, const std::string& display, int x = 0, int y = 0) : m_effect(effect) {
        ERect* rect = nullptr;
        if (!VstTestHost::Dispatch(effect, effEditGetRect, 0, 0, &rect) || !rect) return;
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        if (width <= 0 || height <= 0) return;
        m_window = std::make_unique<X11HostWindow>(display, width, height, x, y);
        if (!m_window->IsOpen()) return;
        opened = VstTestHost::Dispatch(effect, effEditOpen, 0, 0, m_window->Id()) != 0;
    }
    ~X11Editor() { Close(); }
    X11Editor(const X11Editor&) = delete;
    X11Editor& operator=(const X11Editor&) = delete;

    void Idle() const { VstTestHost::Dispatch(m_effect, effEditIdle); }
    // Idles at about 100 Hz until done answers true or the time is up; answers done().
    bool IdleUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            Idle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The editor's own window has been painted: its first pixel is no longer the parent's black.
    bool IdleUntilShown() const {
        return IdleUntil([&] { return m_window && m_window->PixelAt(0, 0) != 0xFF000000u; });
    }
    void Close() {
        if (!opened) return;
        VstTestHost::Dispatch(m_effect, effEditClose);
        opened = false;
    }
    // effEditOpen again, into the same window.
    bool Reopen() {
        Close();
        opened = m_window && VstTestHost::Dispatch(m_effect, effEditOpen, 0, 0, m_window->Id()) != 0;
        return opened;
    }

    X11HostWindow* Window() const { return m_window.get(); }
    // The editor's pixels, 0xFFRRGGBB row by row; empty when they cannot be read.
    std::vector<std::uint32_t> Pixels() const {
        return m_window ? m_window->PixelsOf(0, 0, width, height) : std::vector<std::uint32_t>();
    }

    int width = 0;
    int height = 0;
    // effEditOpen answered true.
    bool opened = false;

private:
    AEffect* m_effect;
    std::unique_ptr<X11HostWindow> m_window;
};

}  // namespace qm::vsthost
