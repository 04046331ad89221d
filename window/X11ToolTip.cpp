// The tooltip on X11: an opaque override-redirect window on the root with the tooltip's picture as
// its background, so the server repaints it; it takes no input, so the pointer stays on the
// window beneath.
#include <cairo.h>

#include "window/X11Display.h"
#include "window/X11PictureWindow.h"

void X11Display::ShowToolTip(const CString& text, cairo_surface_t* picture, POINT at) {
    (void)text;
    HideToolTip();
    int width = 0, height = 0;
    CString error;
    if (!PictureWindowSize(picture, width, height) || !Connect(error)) return;
    const int screen = DefaultScreen(m_display);
    m_toolTipWindow = MakePictureWindow(m_display, at.x, at.y, width, height, DefaultVisual(m_display, screen),
                                        DefaultDepth(m_display, screen), None, [&](cairo_surface_t* target) {
                                            cairo_t* cr = cairo_create(target);
                                            cairo_set_source_surface(cr, picture, 0, 0);
                                            cairo_paint(cr);
                                            cairo_destroy(cr);
                                        });
}

void X11Display::HideToolTip() {
    if (m_display && m_toolTipWindow) {
        XDestroyWindow(m_display, m_toolTipWindow);
        XFlush(m_display);
    }
    m_toolTipWindow = 0;
}
