#pragma once
// Helpers between the engine's drawing code and the drawing layer: start-up, rounded-rectangle
// and arrow figures, bitmaps drawn faded and greyed, and the lookup of an image encoder. Failures
// are left in the last status of the graphics or path object; nothing here throws.
#include "platform/gdiplus/Gdiplus.h"

// Starts the drawing layer (version 1) and keeps its token for the life of the process; it is
// never shut down.
Gdiplus::Status StartGdiplus();

// One closed figure: quarter arcs in d × d squares at the corners (d is the corner's diameter),
// joined by the straight sides where a side is longer than 2d. With squareBottomLeft the
// bottom-left corner is square.
void AddRoundRectPath(Gdiplus::GraphicsPath* path, const Gdiplus::RectF& rect, float cornerSize, bool squareBottomLeft);
// Outline or fill of that figure; a null pen or brush is passed on (and fails in the graphics).
void DrawRoundRect(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, const Gdiplus::RectF& rect, float cornerSize);
void DrawRoundRectSquareBottomLeft(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, const Gdiplus::RectF& rect,
                                   float cornerSize);
void FillRoundRect(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, const Gdiplus::RectF& rect,
                   float cornerSize);
void FillRoundRectSquareBottomLeft(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush,
                                   const Gdiplus::RectF& rect, float cornerSize);

// A seven-point arrow filling the rectangle: direction 1 points left, 2 up, 3 down, 4 right, any
// other value down. The head takes headFraction of the arrow's length, the shaft shaftFraction of
// its breadth.
void AddArrowPath(Gdiplus::GraphicsPath* path, const Gdiplus::RectF& rect, int direction, float headFraction,
                  float shaftFraction);
void FillArrow(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, const Gdiplus::RectF& rect, int direction,
               float headFraction, float shaftFraction);

// Draws the image at (x, y) at its pixel size with its alpha scaled by opacity (at most 1) and
// each colour channel mixed with the other two by greyAmount (0 keeps the colours, 1 gives grey).
// Nothing is drawn for a null image or an opacity of 0 or less.
void DrawImageWithOpacity(Gdiplus::Graphics* graphics, Gdiplus::Image* image, float x, float y, float opacity,
                          float greyAmount);

// Index of the first image encoder whose MIME type equals mimeType exactly (case matters), with
// its class id copied to clsid; -1 when there is none.
int GetEncoderClsid(const WCHAR* mimeType, CLSID* clsid);
