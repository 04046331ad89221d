#pragma once
// The host's side of an X11 test or benchmark: a second Xlib client that makes the top-level window
// the plug-in's editor is a child of, and reads back the pixels shown in it (XGetImage). It
// survives its server going away: its calls then answer nothing. Header-only.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qm::vsthost {

class X11HostWindow {
public:
    X11HostWindow(const std::string& display, int width, int height, int x = 0, int y = 0) {
        m_display = XOpenDisplay(display.c_str());
        if (!m_display) return;
        // Xlib's default handler would end the test when the server goes away.
        PreviousIoHandler() = XSetIOErrorHandler(&OnIoError);
        Hosts() = this;
        XSetIOErrorExitHandler(m_display, [](Display*, void* self) { static_cast<X11HostWindow*>(self)->m_lost = true; }, this);
        const int screen = DefaultScreen(m_display);
        m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), x, y, unsigned(width), unsigned(height), 0,
                                       BlackPixel(m_display, screen), 0x000000);
        XSelectInput(m_display, m_window, StructureNotifyMask);
        XMapWindow(m_display, m_window);
        for (XEvent event;;) {
            XNextEvent(m_display, &event);
            if (event.type == MapNotify) break;
        }
    }
    ~X11HostWindow() {
        if (m_display && !m_lost) XCloseDisplay(m_display);
        if (Hosts() == this) Hosts() = nullptr;
    }
    X11HostWindow(const X11HostWindow&) = delete;
    X11HostWindow& operator=(const X11HostWindow&) = delete;

    bool IsOpen() const { return m_display && !m_lost; }
    // What a host hands the plug-in as its editor's parent.
    void* Id() const { return reinterpret_cast<void*>(std::uintptr_t(m_window)); }

    // The colour shown at a point of the window, 0xFFRRGGBB; 0 when it cannot be read.
    std::uint32_t PixelAt(int x, int y) {
        if (!IsOpen()) return 0;
        XSync(m_display, False);
        XImage* image = XGetImage(m_display, m_window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const std::uint32_t pixel = 0xFF000000u | std::uint32_t(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }

    // The colours of a part of the window, row by row, 0xFFRRGGBB; empty when it cannot be read.
    std::vector<std::uint32_t> PixelsOf(int x, int y, int width, int height) {
        return PixelsOf(m_window, x, y, width, height);
    }
    // The same of another window of the screen that is shown.
    std::vector<std::uint32_t> PixelsOf(unsigned long window, int x, int y, int width, int height) {
        std::vector<std::uint32_t> pixels;
        if (!IsOpen()) return pixels;
        XSync(m_display, False);
        XImage* image = XGetImage(m_display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (!image) return pixels;
        pixels.reserve(std::size_t(width) * std::size_t(height));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back(0xFF000000u | std::uint32_t(XGetPixel(image, column, row) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }

    // What a host does to the plug-in's window: the first child of its window resized, and the
    // input focus taken to its own window.
    void ResizeChild(int width, int height) {
        if (const Window child = FirstChild()) {
            XResizeWindow(m_display, child, unsigned(width), unsigned(height));
            XSync(m_display, False);
        }
    }
    void TakeFocus() {
        if (!IsOpen()) return;
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    // Another top-level window of the screen, as a window manager sees it: the colour shown at a
    // screen point (0xFFRRGGBB, 0 when it cannot be read), its title, and its close box pressed
    // (WM_DELETE_WINDOW sent to it).
    std::uint32_t ScreenPixelAt(int x, int y) {
        if (!IsOpen()) return 0;
        XSync(m_display, False);
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const std::uint32_t pixel = 0xFF000000u | std::uint32_t(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }
    std::string TitleOf(unsigned long window) {
        char* name = nullptr;
        if (!IsOpen() || !XFetchName(m_display, window, &name) || !name) return std::string();
        std::string title(name);
        XFree(name);
        return title;
    }
    void PressCloseBox(unsigned long window) {
        if (!IsOpen()) return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

private:
    Window FirstChild() {
        if (!IsOpen()) return 0;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, m_window, &root, &parent, &children, &count)) return 0;
        const Window first = count ? children[0] : 0;
        if (children) XFree(children);
        return first;
    }
    static X11HostWindow*& Hosts() {
        static X11HostWindow* host = nullptr;
        return host;
    }
    static XIOErrorHandler& PreviousIoHandler() {
        static XIOErrorHandler previous = nullptr;
        return previous;
    }
    static int OnIoError(Display* display) {
        if (Hosts() && Hosts()->m_display == display) return 0;
        return PreviousIoHandler() && PreviousIoHandler() != &OnIoError ? PreviousIoHandler()(display) : 0;
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    bool m_lost = false;
};

}  // namespace qm::vsthost
