#pragma once
// Drawing and measuring text by font or by font family name, making fonts by name and listing
// the installed families. Fonts made here use pixels as their unit; narrow family names are
// Windows-1252 text. Failures are left in the graphics' last status.
#include <memory>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"

// The whole text (up to its terminating zero) in a solid brush of the colour, laid out in a box of
// zero size at the point: it does not wrap, and the alignments place it relative to the point
// (centre/centre centres it on the point).
void DrawTextAt(Gdiplus::Graphics* graphics, const Gdiplus::PointF& point, const WCHAR* text,
                const Gdiplus::Font* font, Gdiplus::ARGB colour, Gdiplus::StringAlignment horizontal,
                Gdiplus::StringAlignment vertical);
void DrawTextAtByFont(Gdiplus::Graphics* graphics, const Gdiplus::PointF& point, const WCHAR* text,
                      const char* familyName, float size, Gdiplus::INT style, Gdiplus::ARGB colour,
                      Gdiplus::StringAlignment horizontal, Gdiplus::StringAlignment vertical);
void DrawTextAtByFont(Gdiplus::Graphics* graphics, const Gdiplus::PointF& point, const WCHAR* text,
                      const WCHAR* familyName, float size, Gdiplus::INT style, Gdiplus::ARGB colour,
                      Gdiplus::StringAlignment horizontal, Gdiplus::StringAlignment vertical);

// As DrawTextAt, laid out in the rectangle; without wrap the text stays on one line and is cut at
// the rectangle's edge.
void DrawTextInRect(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect, const WCHAR* text,
                    const Gdiplus::Font* font, Gdiplus::ARGB colour, Gdiplus::StringAlignment horizontal,
                    Gdiplus::StringAlignment vertical, bool wrap);
void DrawTextInRectByFont(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect, const WCHAR* text,
                          const WCHAR* familyName, float size, Gdiplus::INT style, Gdiplus::ARGB colour,
                          Gdiplus::StringAlignment horizontal, Gdiplus::StringAlignment vertical, bool wrap);

// The bounding box of the text laid out at (0, 0) in a box layoutWidth wide and 1000 high with
// the default format (so it wraps at the width); all zeros when measuring fails.
Gdiplus::RectF MeasureText(const Gdiplus::Graphics* graphics, const WCHAR* text, const Gdiplus::Font* font,
                           float layoutWidth);
Gdiplus::RectF MeasureTextByFamily(const Gdiplus::Graphics* graphics, const WCHAR* text,
                                   const Gdiplus::FontFamily* family, float size, Gdiplus::INT style, float layoutWidth);
Gdiplus::RectF MeasureTextByFont(const Gdiplus::Graphics* graphics, const WCHAR* text, const WCHAR* familyName,
                                 float size, Gdiplus::INT style, float layoutWidth);

// A font of the family, size in pixels and style; check its status for a name that failed.
std::unique_ptr<Gdiplus::Font> CreateFontFromName(const char* familyName, float size, Gdiplus::INT style);

// The family names of the installed fonts, in the order the installed collection lists them.
std::vector<CString> GetInstalledFontNames();
