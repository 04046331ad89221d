#pragma once
// Owner-drawn menu items on the menu windows' cairo surfaces: the item's menu measures and draws
// it through a graphics over the surface. Apart from the X11 code, whose headers' macros clash
// with the drawing names.
#include "window/CMenu.h"

typedef struct _cairo_surface cairo_surface_t;

// The item's size in whole pixels, rounded up; false when the menu leaves it its text.
bool MeasureOwnerDrawnItem(const CMenu& menu, const MenuItem& item, cairo_surface_t* measure, SIZE& size);
// The item in its rectangle; false when the menu leaves it its text.
bool DrawOwnerDrawnItem(const CMenu& menu, const MenuItem& item, cairo_surface_t* target, const RECT& rect);
