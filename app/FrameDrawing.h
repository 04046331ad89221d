#pragma once
// What the frame's panes and its menu bar draw with: their colours, one font, filled rectangles
// and text in a box.
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"
#include "window/WinUser.h"

namespace frame_drawing {

constexpr Gdiplus::ARGB kPaneBackground = 0xFFECECEC;
constexpr Gdiplus::ARGB kBarBackground = 0xFFDCDCDC;
constexpr Gdiplus::ARGB kText = 0xFF202020;
constexpr Gdiplus::ARGB kGreyText = 0xFF8A8A8A;
constexpr Gdiplus::ARGB kEdge = 0xFFB0B0B0;
constexpr float kFontSize = 13.0f;

const Gdiplus::Font& PaneFont(bool bold = false);
Gdiplus::RectF ToRectF(const RECT& r);
void Fill(Gdiplus::Graphics& g, const RECT& r, Gdiplus::ARGB colour);
// Text in the box; wrap breaks it into lines at the box's width, else it stays on one line.
void DrawText(Gdiplus::Graphics& g, const CString& text, const RECT& box, Gdiplus::ARGB colour, bool bold = false,
              bool wrap = false, Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear);
// The width the text takes on one line.
float MeasureText(Gdiplus::Graphics& g, const CString& text);

}  // namespace frame_drawing
