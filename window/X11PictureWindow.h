#pragma once
// The pictures that follow the pointer on X11 (the drag image, the tooltip): override-redirect
// windows on the root whose background is the picture, so the server repaints them without us.
#include <X11/Xlib.h>

#include <functional>

typedef struct _cairo_surface cairo_surface_t;

// The size of a picture such a window can show: an image surface of at least one pixel a side.
bool PictureWindowSize(cairo_surface_t* picture, int& width, int& height);

// The window at a screen point with the background paint draws, taking no input (the pointer's
// events and the windows found under it are those beneath), mapped on top. A colormap of None
// is the root's.
Window MakePictureWindow(Display* display, int x, int y, int width, int height, Visual* visual, int depth, Colormap colormap,
                         const std::function<void(cairo_surface_t* target)>& paint);
