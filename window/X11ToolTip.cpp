// The tooltip on X11: an opaque override-redirect window on the root with the tooltip's picture as
// its background, so the server repaints it; it takes no input, so the pointer stays on the
// window beneath.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>

#include "window/X11Display.h"

void X11Display::ShowToolTip(const CString& text, cairo_surface_t* picture, POINT at) {
    (void)text;
    HideToolTip();
    if (!picture || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return;
    const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    CString error;
    if (width <= 0 || height <= 0 || !Connect(error)) return;
    Display* display = m_display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(display, root, at.x, at.y, unsigned(width), unsigned(height), 0, depth, InputOutput,
                                        visual, CWOverrideRedirect, &attributes);
    const Pixmap background = XCreatePixmap(display, window, unsigned(width), unsigned(height), unsigned(depth));
    cairo_surface_t* target = cairo_xlib_surface_create(display, background, visual, width, height);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    XSetWindowBackgroundPixmap(display, window, background);
    XFreePixmap(display, background);
    int shapeEvent = 0, shapeError = 0;
    if (XShapeQueryExtension(display, &shapeEvent, &shapeError))
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XMapRaised(display, window);
    XFlush(display);
    m_toolTipWindow = window;
}

void X11Display::HideToolTip() {
    if (m_display && m_toolTipWindow) {
        XDestroyWindow(m_display, m_toolTipWindow);
        XFlush(m_display);
    }
    m_toolTipWindow = 0;
}
