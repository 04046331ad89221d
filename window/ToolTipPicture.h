#pragma once
// The look of a tooltip: its lines on a light grey ground in a thin frame, the first line bold
// when there are two or more, later lines wrapped at the widest so far (at least 200 pixels).
// Both back ends show this picture.
#include <memory>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"
#include "window/WinUser.h"

// One line measured in pixels, laid out (wrapped) in a box of that width.
using ToolTipLineMeasure = Gdiplus::SizeF (*)(Gdiplus::Graphics* graphics, const CString& line, bool bold, float layoutWidth);
// Replaces the measurement of every tooltip line (tests lay tips out with known sizes); null
// restores the measurement on the graphics. Gives the one it replaces.
ToolTipLineMeasure SetToolTipLineMeasure(ToolTipLineMeasure measure);

// The tip's size for its lines; zero for none.
SIZE MeasureToolTip(Gdiplus::Graphics* graphics, const std::vector<CString>& lines);
// Draws the tip over a client area of that size.
void PaintToolTip(Gdiplus::Graphics* graphics, const std::vector<CString>& lines, SIZE client);
// The tip's picture at that size; null for no lines or an empty size.
std::unique_ptr<Gdiplus::Bitmap> MakeToolTipPicture(const std::vector<CString>& lines, SIZE size);
