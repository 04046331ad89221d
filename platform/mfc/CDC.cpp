/*
 * Swaps the text and background colours of a device context, handing back the old ones so that a
 * caller can restore them, and fills integer rectangles with one solid colour through GDI+.
 */
#include "platform/mfc/CDC.h"

#include <utility>

#include "platform/gdiplus/Gdiplus.h"

COLORREF CDC::SetTextColor(COLORREF colour) { return std::exchange(m_textColour, colour); }

COLORREF CDC::SetBkColor(COLORREF colour) { return std::exchange(m_bkColour, colour); }

void CDC::FillSolidRect(const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    Gdiplus::SolidBrush brush(Gdiplus::Color(ArgbFromColorRef(colour)));
    const Gdiplus::SmoothingMode smoothing = m_graphics.GetSmoothingMode();
    // Smoothing could blend the edge pixels; the caller's mode is put back after the fill.
    m_graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    m_graphics.FillRectangle(&brush, Gdiplus::INT(rect.left), Gdiplus::INT(rect.top), Gdiplus::INT(rect.right - rect.left), Gdiplus::INT(rect.bottom - rect.top));
    m_graphics.SetSmoothingMode(smoothing);
}
