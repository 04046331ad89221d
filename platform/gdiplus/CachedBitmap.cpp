/*
 * Copies a bitmap's pixels into a cairo surface of its own, which the object holds until its
 * destructor runs.
 */
#include "platform/gdiplus/CachedBitmap.h"

#include <cairo.h>

#include "platform/gdiplus/Bitmap.h"

namespace Gdiplus {

CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics* graphics) {
    if (!bitmap || !graphics || !bitmap->HasPixels()) {
        SetStatus(InvalidParameter);
        return;
    }
    cairo_surface_t* source = bitmap->SourceSurface();
    const int w = int(bitmap->GetWidth()), h = int(bitmap->GetHeight());
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo reports failure through a non-null error surface, so the status is tested. Clearing
    // the pointer keeps the destructor from releasing it twice.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
        SetStatus(OutOfMemory);
        return;
    }
    cairo_t* cr = cairo_create(m_surface);
    // SOURCE replaces the target pixels, alpha included, instead of blending.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_surface);
}

CachedBitmap::~CachedBitmap() {
    if (m_surface) cairo_surface_destroy(m_surface);
}

}  // namespace Gdiplus
