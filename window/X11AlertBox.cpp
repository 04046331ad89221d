/*
 * Shows a modal message window by talking to Xlib directly. Open builds a Native with its own
 * connection, wake pipe, font and window, and hands it to m_native only when all of that has
 * worked, so a failed attempt is cleaned up by Native's destructor alone. RunUntilClosed then
 * passes events to Native::Handle, which draws or sets closed, and ends on that flag, on lost, or
 * when Wake makes the pipe readable. The font and the lines must be set before Layout, and Layout
 * must run before the window is created, since the window's size comes from it.
 */
#include "window/X11AlertBox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/Codepage.h"

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kMinimumWidth = 240;

// Cuts at each '\n' and drops one '\r' before it, so "a\r\nb" gives "a" and "b". There is at least
// one line in the result: an empty text gives one empty line, and "a\n" gives "a" and an empty
// line.
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

}  // namespace

struct X11AlertBox::Native {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    // True for a font loaded by name, which has to be unloaded. False for the default GC's font,
    // of which only the description is freed.
    bool ownFont = false;
    Atom deleteWindow = 0;
    std::vector<std::string> lines;
    int width = 0, height = 0;
    XRectangle button{};
    unsigned long background = 0, face = 0, border = 0, ink = 0;
    bool pressed = false;
    KeySym pressedKey = NoSymbol;
    bool closed = false;
    // Set by the I/O error handler that Open installs. Once it is true, no more Xlib calls may be
    // made on display.
    std::atomic<bool> lost{false};
    int wakeRead = -1, wakeWrite = -1;

    ~Native() {
        // Freeing these resources talks to the server, so it is skipped after the connection was
        // lost. The pipe ends are closed either way.
        if (display && !lost) {
            if (font && ownFont) XFreeFont(display, font);
            else if (font) XFreeFontInfo(nullptr, font, 1);
            if (gc) XFreeGC(display, gc);
            if (window) XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
        for (int fd : {wakeRead, wakeWrite})
            if (fd >= 0) close(fd);
    }

    int LineHeight() const { return font->ascent + font->descent + 2; }

    void Layout() {
        int widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, XTextWidth(font, line.data(), int(line.size())));
        const int screen = DefaultScreen(display);
        const int screenWidth = DisplayWidth(display, screen), screenHeight = DisplayHeight(display, screen);
        // A widest line of 100 pixels gives 132, raised to 240; one of 300 gives 332. The upper
        // bound is kept at 240 or more because std::clamp needs its bounds in order, even on a
        // narrower screen.
        width = std::clamp(widest + 2 * kMargin, kMinimumWidth, std::max(kMinimumWidth, screenWidth));
        const int textHeight = int(lines.size()) * LineHeight();
        // Two lines of 15 pixels give 16 + 30 + 16 + 26 + 16 = 104, which puts the button at y =
        // 62. The cap never goes below 74, the room for the button and three margins.
        height = std::min(kMargin + textHeight + kMargin + kButtonHeight + kMargin,
                          std::max(screenHeight, 3 * kMargin + kButtonHeight));
        button = XRectangle{short((width - kButtonWidth) / 2), short(height - kMargin - kButtonHeight),
                            static_cast<unsigned short>(kButtonWidth), static_cast<unsigned short>(kButtonHeight)};
    }

    void PickColours() {
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        // Here a pixel value holds the colour itself, so nothing is allocated in a colormap. The
        // values are greys with equal bytes, so the order of red and blue does not matter.
        if (visual->c_class == TrueColor && DefaultDepth(display, screen) >= 24) {
            background = 0xF0F0F0;
            face = 0xE1E1E1;
            border = 0x707070;
            ink = 0x000000;
        } else {
            background = face = WhitePixel(display, screen);
            border = ink = BlackPixel(display, screen);
        }
    }

    void Draw() {
        XClearWindow(display, window);
        XSetForeground(display, gc, ink);
        int y = kMargin + font->ascent;
        for (const std::string& line : lines) {
            // Without a cap on the height the last line starts above this limit, so text is cut
            // only when Layout had to fit the box to the screen.
            if (y - font->ascent > button.y - kMargin) break;
            XDrawString(display, window, gc, kMargin, y, line.data(), int(line.size()));
            y += LineHeight();
        }
        XSetForeground(display, gc, face);
        XFillRectangle(display, window, gc, button.x, button.y, button.width, button.height);
        XSetForeground(display, gc, border);
        // XDrawRectangle covers one pixel more than the width and height it is given; taking one
        // off keeps the border on the filled area.
        XDrawRectangle(display, window, gc, button.x, button.y, button.width - 1u, button.height - 1u);
        XSetForeground(display, gc, ink);
        const int labelWidth = XTextWidth(font, "OK", 2);
        XDrawString(display, window, gc, button.x + (button.width - labelWidth) / 2,
                    button.y + (button.height + font->ascent - font->descent) / 2, "OK", 2);
        XFlush(display);
    }

    bool InButton(int x, int y) const {
        return x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + button.height;
    }

    void Handle(XEvent& event) {
        switch (event.type) {
            case Expose:
                // count tells how many Expose events still follow, so a burst of them leads to one
                // full redraw.
                if (event.xexpose.count == 0) Draw();
                break;
            // A key closes the box when it is let go after being pressed in it: one held down as
            // the box appeared does not close it at once.
            case KeyPress: {
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                // Another key pressed in between resets this, so the later release of Return no
                // longer closes the box.
                pressedKey = key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space ? key : NoSymbol;
                break;
            }
            case KeyRelease:
                if (pressedKey != NoSymbol && XLookupKeysym(&event.xkey, 0) == pressedKey) closed = true;
                break;
            case ButtonPress:
                // A click counts only when it starts and ends on the button; sliding off before
                // letting go cancels it.
                if (event.xbutton.button == Button1) pressed = InButton(event.xbutton.x, event.xbutton.y);
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1 && pressed && InButton(event.xbutton.x, event.xbutton.y)) closed = true;
                pressed = false;
                break;
            case ClientMessage:
                if (Atom(event.xclient.data.l[0]) == deleteWindow) closed = true;
                break;
            case DestroyNotify:
                // The server has already destroyed the window, so its id must not be used again by
                // the destructor or RunUntilClosed.
                window = 0;
                closed = true;
                break;
            default:
                break;
        }
    }
};

X11AlertBox::X11AlertBox() = default;
X11AlertBox::~X11AlertBox() = default;

bool X11AlertBox::IsOpen() const { return m_native && m_native->window && !m_native->closed && !m_native->lost; }

bool X11AlertBox::Open(const char* displayName, const CString& text, const CString& title) {
    auto native = std::make_unique<Native>();
    int pipeEnds[2];
    // Non-blocking, so that Wake cannot hang on a full pipe.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    native->wakeRead = pipeEnds[0];
    native->wakeWrite = pipeEnds[1];
    native->display = XOpenDisplay(displayName);
    if (!native->display) return false;
    // This pointer stays valid after the move into m_native: moving a unique_ptr does not move the
    // object it owns.
    Native* self = native.get();
    // The server going away ends the box, not the process.
    XSetIOErrorExitHandler(native->display, [](Display*, void* box) { static_cast<Native*>(box)->lost = true; }, self);
    Display* display = native->display;
    const int screen = DefaultScreen(display);
    native->font = XLoadQueryFont(display, "fixed");
    native->ownFont = native->font != nullptr;
    if (!native->font) native->font = XQueryFont(display, XGContextFromGC(DefaultGC(display, screen)));
    if (!native->font) return false;
    native->lines = LinesOf(text.View());
    native->PickColours();
    native->Layout();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = native->background;
    // StructureNotifyMask brings the DestroyNotify that Handle expects. The window manager's
    // ClientMessage needs no mask.
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    const int x = std::max(0, (DisplayWidth(display, screen) - native->width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - native->height) / 2);
    native->window = XCreateWindow(display, RootWindow(display, screen), x, y, unsigned(native->width),
                                   unsigned(native->height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixel | CWEventMask, &attributes);
    native->gc = XCreateGC(display, native->window, 0, nullptr);
    XSetFont(display, native->gc, native->font->fid);

    XStoreName(display, native->window, title.GetString());
    const std::string utf8Title = qm::Cp1252ToUtf8(title.View());
    XChangeProperty(display, native->window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8Title.data()), int(utf8Title.size()));
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, native->window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    // With this protocol registered, a close request arrives as a ClientMessage and the program
    // decides what to do.
    native->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, native->window, &native->deleteWindow, 1);
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    // Equal minimum and maximum ask for a fixed size: Layout runs once, and the button would not
    // follow a resize.
    hints.min_width = hints.max_width = native->width;
    hints.min_height = hints.max_height = native->height;
    XSetWMNormalHints(display, native->window, &hints);
    XMapRaised(display, native->window);
    XFlush(display);
    // Any Xlib call above may have found the connection broken, which shows only in this flag.
    if (native->lost) return false;
    m_native = std::move(native);
    return true;
}

void X11AlertBox::RunUntilClosed() {
    if (!m_native || !m_native->display) return;
    Native& box = *m_native;
    const int connection = ConnectionNumber(box.display);
    while (!box.closed && !box.lost) {
        // XPending also moves events from the socket into Xlib's own queue, where poll cannot see
        // them. The queue has to be empty before the wait, or the box could sleep with events
        // unhandled.
        while (!box.closed && !box.lost && XPending(box.display)) {
            XEvent event;
            XNextEvent(box.display, &event);
            box.Handle(event);
        }
        if (box.closed || box.lost) break;
        pollfd descriptors[2] = {{connection, POLLIN, 0}, {box.wakeRead, POLLIN, 0}};
        // A signal may interrupt the wait; the loop then checks its flags again and goes on.
        if (poll(descriptors, 2, -1) < 0) continue;
        // The byte is left in the pipe, so a Wake sent before the loop began still ends it.
        if (descriptors[1].revents) break;
        if (descriptors[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
    }
    // The window is only hidden here; it is destroyed together with Native.
    if (!box.lost && box.window) {
        XUnmapWindow(box.display, box.window);
        XFlush(box.display);
    }
}

void X11AlertBox::Wake() {
    if (!m_native || m_native->wakeWrite < 0) return;
    const char byte = 1;
    // The result can be ignored: if the pipe is full, the bytes already in it end the wait.
    [[maybe_unused]] const ssize_t written = write(m_native->wakeWrite, &byte, 1);
}
