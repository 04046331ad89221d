#pragma once
// Lays text out the way the drawing layer's DrawString and MeasureString see it: a padding of a
// sixth of the em on both sides (none for the typographic format), wrapping at word boundaries
// inside the layout width unless NoWrap, alignment inside the layout rectangle or about its
// origin when a side is 0, and the lines that fit its height. Internal.
#include <string>

#include "platform/gdiplus/GdiplusTypes.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace Gdiplus {
class Font;
class StringFormat;
}  // namespace Gdiplus

namespace Gdiplus::detail {

class TextLayout {
public:
    TextLayout(PangoContext* context, const WCHAR* text, INT length, const Font& font, const RectF& layoutRect,
               const StringFormat* format);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    bool Empty() const { return m_layout == nullptr; }
    // The bounding box of the lines that fit, padding included (world units).
    RectF Bounds() const { return m_bounds; }
    INT CharactersFitted() const { return m_chars; }
    INT LinesFilled() const { return m_lines; }
    // Where the layout's origin goes, and the rectangle drawing is clipped to (none: width 0).
    PointF Origin() const { return m_origin; }
    RectF Clip() const { return m_clip; }
    PangoLayout* Layout() const { return m_layout; }

private:
    PangoLayout* m_layout = nullptr;
    RectF m_bounds;
    RectF m_clip;
    PointF m_origin;
    INT m_chars = 0;
    INT m_lines = 0;
};

// UTF-16 (unpaired surrogates become U+FFFD) to UTF-8, with the UTF-16 index of every byte.
std::string Utf16ToUtf8(const WCHAR* text, INT length, std::basic_string<INT>* utf16IndexOfByte = nullptr);

}  // namespace Gdiplus::detail
