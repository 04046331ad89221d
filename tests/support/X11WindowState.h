#pragma once
// What the X server says of one window: mapped, override-redirect, where on the screen.
// Include after the engine's headers: Xlib's macros would rename their types.
#include <X11/Xlib.h>

#include <cstdlib>

namespace qm::test {

struct X11WindowState {
    bool viewable = false;
    bool overrideRedirect = false;
    int x = 0, y = 0;
};

// Asked on a connection of its own, so the program's queue is left as it is.
inline X11WindowState StateOf(unsigned long window) {
    X11WindowState state;
    Display* display = XOpenDisplay(std::getenv("DISPLAY"));
    if (!display) return state;
    XWindowAttributes attributes{};
    if (window && XGetWindowAttributes(display, Window(window), &attributes)) {
        state.viewable = attributes.map_state == IsViewable;
        state.overrideRedirect = attributes.override_redirect;
        Window child = 0;
        XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &state.x, &state.y, &child);
    }
    XCloseDisplay(display);
    return state;
}

}  // namespace qm::test
