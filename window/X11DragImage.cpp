// The drag image on X11: an override-redirect window on the root with the picture as its
// background, so the server repaints it without us. Where a compositing manager runs it has an
// alpha channel and shows the picture translucent; elsewhere it is opaque on the schematic's grey.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>

#include <string>

#include "window/X11Display.h"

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
    cairo_surface_flush(target);
}

}  // namespace

void X11Display::ShowDragImage(cairo_surface_t* picture, POINT at) {
    HideDragImage();
    if (!picture || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return;
    const int width = cairo_image_surface_get_width(picture), height = cairo_image_surface_get_height(picture);
    CString error;
    if (width <= 0 || height <= 0 || !Connect(error)) return;
    Display* display = m_display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    XVisualInfo argb{};
    const bool translucent = ScreenComposes(display) && XMatchVisualInfo(display, screen, 32, TrueColor, &argb);
    Visual* visual = translucent ? argb.visual : DefaultVisual(display, screen);
    const int depth = translucent ? 32 : DefaultDepth(display, screen);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    unsigned long mask = CWOverrideRedirect;
    if (translucent) {
        // A window of another depth than its parent needs its own colormap and border.
        m_dragImage.colormap = XCreateColormap(display, root, visual, AllocNone);
        attributes.colormap = m_dragImage.colormap;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }
    const Window window = XCreateWindow(display, root, at.x, at.y, unsigned(width), unsigned(height), 0, depth, InputOutput,
                                        visual, mask, &attributes);
    const Pixmap background = XCreatePixmap(display, window, unsigned(width), unsigned(height), unsigned(depth));
    cairo_surface_t* target = cairo_xlib_surface_create(display, background, visual, width, height);
    PaintPicture(target, picture, translucent);
    cairo_surface_destroy(target);
    XSetWindowBackgroundPixmap(display, window, background);
    XFreePixmap(display, background);
    // No input region: the pointer's events and the windows found under it are those beneath.
    int shapeEvent = 0, shapeError = 0;
    if (XShapeQueryExtension(display, &shapeEvent, &shapeError))
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XMapRaised(display, window);
    XFlush(display);
    m_dragImage.window = window;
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
