/*
 * Converts UTF-16 text to UTF-8, lets Pango break it into lines, and works out where the result
 * sits and how much of it fits. The TextLayout constructor does this in one pass: it reads the
 * format, sets up the Pango layout, places the origin, then walks the lines. Pango counts in
 * bytes, so the index built during the conversion leads back to UTF-16 positions.
 */
#include "platform/gdiplus/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/StringFormat.h"

namespace Gdiplus::detail {

// The index gets one entry per output byte plus a final one holding the length, so it is one
// longer than the string. For "aé" the bytes are 61 C3 A9 and the index is 0, 1, 1, 2.
std::string Utf16ToUtf8(const WCHAR* text, INT length, std::basic_string<INT>* index) {
    std::string out;
    if (index) index->clear();
    for (INT i = 0; i < length; ++i) {
        const INT start = i;
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra increment
            // skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        char buf[4];
        int n;
        if (c < 0x80) {
            buf[0] = char(c);
            n = 1;
        } else if (c < 0x800) {
            buf[0] = char(0xC0 | (c >> 6));
            buf[1] = char(0x80 | (c & 0x3F));
            n = 2;
        } else if (c < 0x10000) {
            buf[0] = char(0xE0 | (c >> 12));
            buf[1] = char(0x80 | ((c >> 6) & 0x3F));
            buf[2] = char(0x80 | (c & 0x3F));
            n = 3;
        } else {
            buf[0] = char(0xF0 | (c >> 18));
            buf[1] = char(0x80 | ((c >> 12) & 0x3F));
            buf[2] = char(0x80 | ((c >> 6) & 0x3F));
            buf[3] = char(0x80 | (c & 0x3F));
            n = 4;
        }
        out.append(buf, n);
        if (index) index->append(std::size_t(n), start);
    }
    if (index) index->push_back(length);
    return out;
}

TextLayout::TextLayout(PangoContext* context, const WCHAR* text, INT length, const Font& font, const RectF& rect,
                       const StringFormat* format) {
    // A negative length means the text ends at a zero character, which must then be present.
    if (length < 0) {
        length = 0;
        while (text[length]) ++length;
    }
    // Returning here leaves m_layout null, so Empty() is true and the other results keep their
    // defaults.
    if (length == 0 || !font.Description()) return;
    std::basic_string<INT> index;
    const std::string utf8 = Utf16ToUtf8(text, length, &index);

    const INT flags = format ? format->GetFormatFlags() : 0;
    const bool noWrap = (flags & StringFormatFlagsNoWrap) != 0;
    const bool lineLimit = (flags & StringFormatFlagsLineLimit) != 0;
    const bool noClip = (flags & StringFormatFlagsNoClip) != 0;
    const StringTrimming trimming = format ? format->GetTrimming() : StringTrimmingCharacter;
    int align = format ? int(format->GetAlignment()) : 0;
    const int lineAlign = format ? int(format->GetLineAlignment()) : 0;
    // Swaps near (0) and far (2) and leaves centre (1) as it is.
    if (flags & StringFormatFlagsDirectionRightToLeft) align = 2 - align;
    const double pad = (format && format->IsTypographic()) ? 0.0 : font.EmWorldSize() / 6.0;

    m_layout = pango_layout_new(context);
    pango_layout_set_font_description(m_layout, font.Description());
    pango_layout_set_text(m_layout, utf8.data(), int(utf8.size()));
    if (font.GetStyle() & (FontStyleUnderline | FontStyleStrikeout)) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.GetStyle() & FontStyleUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.GetStyle() & FontStyleStrikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(m_layout, attrs);
        // The layout holds its own reference to the list, so ours is given up.
        pango_attr_list_unref(attrs);
    }
    static constexpr PangoAlignment kAlign[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT};
    pango_layout_set_alignment(m_layout, kAlign[std::clamp(align, 0, 2)]);

    const bool ellipsis = trimming == StringTrimmingEllipsisCharacter || trimming == StringTrimmingEllipsisWord ||
                          trimming == StringTrimmingEllipsisPath;
    const double avail = std::max(0.0, rect.Width - 2 * pad);
    bool pangoAligns = false;  // pango aligns the lines inside the available width itself
    // Pango needs a width to wrap or to shorten text. With NoWrap and no ellipsis none is set, so
    // lines end only at breaks in the text and are aligned by hand below.
    if (rect.Width > 0 && (!noWrap || ellipsis)) {
        pango_layout_set_width(m_layout, int(avail * PANGO_SCALE));
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pangoAligns = true;
        if (ellipsis) {
            pango_layout_set_ellipsize(m_layout, trimming == StringTrimmingEllipsisPath ? PANGO_ELLIPSIZE_MIDDLE
                                                                                       : PANGO_ELLIPSIZE_END);
            // Without a height Pango shortens each paragraph to a single line, which is what
            // NoWrap needs. Wrapped text gets the height so it can fill several lines first.
            if (!noWrap && rect.Height > 0) pango_layout_set_height(m_layout, int(rect.Height * PANGO_SCALE));
        }
    }

    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    const double lx = logical.x / double(PANGO_SCALE), ly = logical.y / double(PANGO_SCALE);
    const double lw = logical.width / double(PANGO_SCALE), lh = logical.height / double(PANGO_SCALE);
    const double total = lw + 2 * pad;
    const double f = align * 0.5, g = lineAlign * 0.5;
    double boxX, originX;
    if (pangoAligns) {
        // The logical x already contains Pango's alignment offset, so the origin stays at the
        // padded left edge. With X 10, width 100, padding 2 and centred text 40 wide, lx is 28,
        // the origin 12 and the box runs from 38 to 82.
        originX = rect.X + pad;
        boxX = originX + lx - pad;
    } else {
        // With no width, rect.X is an anchor: the box starts there, is centred on it or ends
        // there.
        boxX = rect.Width > 0 ? rect.X + f * (rect.Width - total) : rect.X - f * total;
        originX = boxX + pad - lx;
    }
    const double boxY = rect.Height > 0 ? rect.Y + g * (rect.Height - lh) : rect.Y - g * lh;
    const double originY = boxY - ly;
    m_origin = PointF(REAL(originX), REAL(originY));

    // The lines that fit: partly visible ones count unless the format limits to whole lines.
    const double limit = rect.Y + rect.Height;
    double bottom = boxY;
    int endByte = 0;
    PangoLayoutIter* it = pango_layout_get_iter(m_layout);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(it, nullptr, &line);
        const double top = originY + line.y / double(PANGO_SCALE);
        const double lineBottom = top + line.height / double(PANGO_SCALE);
        // For 20-unit lines from the top of a 30-unit rectangle, the second line spans 20 to 40:
        // it is dropped under the line limit and counted otherwise. The 0.01 absorbs rounding.
        if (rect.Height > 0 && (lineLimit ? lineBottom > limit + 0.01 : top >= limit)) break;
        PangoLayoutLine* l = pango_layout_iter_get_line_readonly(it);
        endByte = l->start_index + l->length;
        bottom = lineBottom;
        ++m_lines;
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // Line breaks belong to the line they end.
    while (endByte < int(utf8.size()) && (utf8[endByte] == '\n' || utf8[endByte] == '\r')) ++endByte;
    // At the end of the text endByte selects the extra last entry, which gives the full length.
    m_chars = index[std::min<std::size_t>(std::size_t(endByte), index.size() - 1)];
    if (m_lines == 0) {
        m_bounds = RectF(REAL(boxX), REAL(boxY), 0, 0);
    } else {
        m_bounds = RectF(REAL(boxX), REAL(boxY), REAL(total), REAL(bottom - boxY));
    }
    if (!noClip && rect.Width > 0 && rect.Height > 0) {
        m_clip = rect;
        // Ends the clip at the last counted line, because the Pango layout may still contain later
        // lines.
        if (lineLimit) m_clip.Height = REAL(std::max(0.0, std::min<double>(rect.Height, bottom - rect.Y)));
    } else if (lineLimit && rect.Height > 0) {
        // Clipping is off, but uncounted lines must stay hidden, so a huge rectangle is cut only
        // at the bottom: its lower edge works out to bottom.
        m_clip = RectF(-1048576.0f, -1048576.0f, 2097152.0f, REAL(bottom + 1048576.0));
    }
}

TextLayout::~TextLayout() {
    if (m_layout) g_object_unref(m_layout);
}

}  // namespace Gdiplus::detail
