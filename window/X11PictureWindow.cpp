/*
 * Draws the picture once, through the caller's paint callback, into a pixmap that becomes the
 * window's background before the window is mapped. The returned window and any colormap passed in
 * stay the caller's to destroy.
 */
#include "window/X11PictureWindow.h"

#include <X11/extensions/shape.h>
#include <cairo-xlib.h>

bool PictureWindowSize(cairo_surface_t* picture, int& width, int& height) {
    if (!picture || cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    width = cairo_image_surface_get_width(picture);
    height = cairo_image_surface_get_height(picture);
    return width > 0 && height > 0;
}

Window MakePictureWindow(Display* display, int x, int y, int width, int height, Visual* visual, int depth, Colormap colormap,
                         const std::function<void(cairo_surface_t* target)>& paint) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    unsigned long mask = CWOverrideRedirect;
    if (colormap != None) {
        // A window of another depth than its parent needs its own colormap and border.
        attributes.colormap = colormap;
        // With the border left at its default, copied from the parent, the server answers a
        // differing depth with BadMatch, even at border width 0.
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height), 0, depth,
                                        InputOutput, visual, mask, &attributes);
    const Pixmap background = XCreatePixmap(display, window, unsigned(width), unsigned(height), unsigned(depth));
    cairo_surface_t* target = cairo_xlib_surface_create(display, background, visual, width, height);
    paint(target);
    // Pushes cairo's pending drawing into the pixmap before the server takes it as background.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    XSetWindowBackgroundPixmap(display, window, background);
    // Frees only our handle: the server keeps the pixels while the window's background uses them.
    XFreePixmap(display, background);
    int shapeEvent = 0, shapeError = 0;
    // Setting zero rectangles leaves an empty input region, so the pointer passes through; without
    // the extension the window keeps its full input area.
    if (XShapeQueryExtension(display, &shapeEvent, &shapeError))
        XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XMapRaised(display, window);
    XFlush(display);
    return window;
}
