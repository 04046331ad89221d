// The drag image on X11: an override-redirect window on the root with the picture as its
// background, so the server repaints it without us. Where a compositing manager runs it has an
// alpha channel and shows the picture translucent; elsewhere it is opaque on the schematic's grey.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

#include <string>

#include "window/X11Display.h"
#include "window/X11PictureWindow.h"

namespace {

constexpr double kTranslucentAlpha = 0.7;
// The opaque window's ground, the schematic's outer grey.
constexpr double kOpaqueGround = 0xd8 / 255.0;

// A compositing manager owns the screen's _NET_WM_CM_S<n> selection.
bool ScreenComposes(Display* display) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

void PaintPicture(cairo_surface_t* target, cairo_surface_t* picture, bool translucent) {
    cairo_t* cr = cairo_create(target);
    if (translucent) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint_with_alpha(cr, kTranslucentAlpha);
    } else {
        cairo_set_source_rgb(cr, kOpaqueGround, kOpaqueGround, kOpaqueGround);
        cairo_paint(cr);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
}

}  // namespace

void X11Display::ShowDragImage(cairo_surface_t* picture, POINT at) {
    HideDragImage();
    int width = 0, height = 0;
    CString error;
    if (!PictureWindowSize(picture, width, height) || !Connect(error)) return;
    Display* display = m_display;
    const int screen = DefaultScreen(display);
    XVisualInfo argb{};
    const bool translucent = ScreenComposes(display) && XMatchVisualInfo(display, screen, 32, TrueColor, &argb);
    Visual* visual = translucent ? argb.visual : DefaultVisual(display, screen);
    if (translucent) m_dragImage.colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
    m_dragImage.window = MakePictureWindow(display, at.x, at.y, width, height, visual, translucent ? 32 : DefaultDepth(display, screen),
                                           m_dragImage.colormap, [&](cairo_surface_t* target) { PaintPicture(target, picture, translucent); });
    m_dragImage.translucent = translucent;
}

void X11Display::MoveDragImage(POINT at) {
    if (!m_display || !m_dragImage.window) return;
    XMoveWindow(m_display, m_dragImage.window, at.x, at.y);
    XRaiseWindow(m_display, m_dragImage.window);
    XFlush(m_display);
}

void X11Display::HideDragImage() {
    if (m_display && m_dragImage.window) {
        XDestroyWindow(m_display, m_dragImage.window);
        if (m_dragImage.colormap) XFreeColormap(m_display, m_dragImage.colormap);
        XFlush(m_display);
    }
    m_dragImage = DragImage();
}
