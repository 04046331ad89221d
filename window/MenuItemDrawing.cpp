/*
 * Sizes and paints one owner-drawn menu item by wrapping the caller's cairo surface in a
 * short-lived Gdiplus graphics and handing that to the menu, with false for ordinary items and a
 * null surface.
 */
#include "window/MenuItemDrawing.h"

#include <cmath>

#include "platform/gdiplus/Gdiplus.h"

bool MeasureOwnerDrawnItem(const CMenu& menu, const MenuItem& item, cairo_surface_t* measure, SIZE& size) {
    if (!item.IsOwnerDrawn() || !measure) return false;
    Gdiplus::Graphics graphics(measure);
    Gdiplus::SizeF measured(0, 0);
    if (!menu.MeasureItem(&graphics, UINT(item.id), measured)) return false;
    // Written as a positive test so that NaN fails too; the upper bound keeps the conversion to
    // LONG in range.
    if (!(measured.Width >= 0 && measured.Height >= 0 && measured.Width < 1e5f && measured.Height < 1e5f)) return false;
    size = SIZE{LONG(std::ceil(measured.Width)), LONG(std::ceil(measured.Height))};
    return true;
}

bool DrawOwnerDrawnItem(const CMenu& menu, const MenuItem& item, cairo_surface_t* target, const RECT& rect) {
    if (!item.IsOwnerDrawn() || !target) return false;
    Gdiplus::Graphics graphics(target);
    return menu.DrawItem(&graphics, UINT(item.id),
                         Gdiplus::RectF(float(rect.left), float(rect.top), float(rect.right - rect.left), float(rect.bottom - rect.top)));
}
