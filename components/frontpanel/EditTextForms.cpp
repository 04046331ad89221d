/*
 * Reads an edit box's text as a colour, pen, font, string format, area or array, turns style
 * numbers and MIDI messages into text, and builds GDI+ objects from the parsed forms. The pen,
 * font and string format parsers split with SplitEditText and pass the parts to the single-setting
 * parsers; a part that is absent keeps the default of the result struct. The style and alignment
 * numbers are GDI+'s own enum values, which is why the Make functions can pass them on or cast
 * them directly. EditTextArrays keeps parsed arrays until MarkDirty is called.
 */
#include "components/frontpanel/EditTextForms.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/ValueConversion.h"
#include "platform/MidiMessage.h"
#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

bool Contains(const CString& text, const char* word) { return text.Find(word) >= 0; }

CString Upper(CString text) {
    text.MakeUpper();
    return text;
}

// The head before the first comma, the rest left behind it; without a comma an empty head.
CString CutAtComma(CString& rest) {
    const int comma = rest.Find(',');
    if (comma < 0) return CString();
    CString head = rest.Left(comma);
    rest = rest.Mid(comma + 1);
    return head;
}

struct NamedColour {
    const char* name;
    Gdiplus::ARGB colour;
};
// Colours are 0xAARRGGBB. A T in front gives the same colour at alpha 0x80, about half opaque. The
// names must be upper case, as they are compared with upper-cased text.
constexpr NamedColour kColourNames[] = {
    {"BLACK", 0xff000000},  {"TBLACK", 0x80000000}, {"WHITE", 0xffffffff},  {"TWHITE", 0x80ffffff},
    {"RED", 0xffff0000},    {"TRED", 0x80ff0000},   {"GREEN", 0xff00ff00},  {"TGREEN", 0x8000ff00},
    {"BLUE", 0xff0000ff},   {"TBLUE", 0x800000ff},  {"YELLOW", 0xffffff00}, {"TYELLOW", 0x80ffff00},
    {"GREY", 0xff808080},   {"TGREY", 0x80808080},
};

}  // namespace

std::vector<CString> SplitEditText(const CString& text) {
    std::vector<CString> parts;
    SplitString(text, parts, ",", true, true);
    return parts;
}

Gdiplus::ARGB ParseColourText(const CString& text) {
    CString upper = Upper(text);
    if (upper.GetLength() > 0 && upper[0] == '(') {
        // Takes off the whole run of brackets at each end, so a missing closing bracket does no
        // harm.
        upper.TrimLeft('(');
        upper.TrimRight(')');
        if (upper.IsEmpty()) return 0xffffffff;
        std::vector<CString> parts;
        SplitString(upper, parts, ":", true, false);
        if (parts.size() != 4) return 0xffffffff;
        Gdiplus::ARGB colour = 0;
        // The first part ends up in the top byte: "(255:255:128:0)" gives 0xffff8000. Clamping
        // keeps a part from spilling into its neighbour, so 300 counts as 255 and -5 as 0.
        for (const CString& part : parts)
            colour = (colour << 8) | static_cast<Gdiplus::ARGB>(std::clamp(LeadingDecimalInteger(part), 0, 255));
        return colour;
    }
    // The whole text must match, and nothing is trimmed here: a name with a space around it falls
    // through to white.
    for (const NamedColour& named : kColourNames)
        if (upper == named.name) return named.colour;
    return 0xffffffff;
}

PenText ParsePenText(const CString& text, float scale) {
    const std::vector<CString> parts = SplitEditText(text);
    PenText pen;
    pen.width = 0.2f * scale;
    if (!parts.empty()) {
        pen.hasColour = true;
        pen.colour = ParseColourText(parts[0]);
    }
    // An empty part still counts as given: "red,,dot" reads the width as 0, while "red" alone
    // keeps 0.2 times the scale.
    if (parts.size() >= 2) {
        // "nan", "inf" or a number beyond the float range would reach the drawing as no width at all.
        const float width = LeadingDecimalFloat(parts[1]) * scale;
        if (std::isfinite(width)) pen.width = width;
    }
    if (parts.size() >= 3) pen.dashStyle = ParseDashStyleText(parts[2]);
    return pen;
}

int ParseDashStyleText(const CString& text) {
    const CString style = Upper(text);
    static constexpr const char* kDashNames[][2] = {{"1", "DASH"}, {"2", "DOT"}, {"3", "DASHDOT"}, {"4", "DASHDOTDOT"}};
    // Compares the whole text, because "DASH" is also the start of "DASHDOT" and "DASHDOTDOT".
    for (int i = 0; i < 4; ++i)
        if (style == kDashNames[i][0] || style == kDashNames[i][1]) return i + 1;
    return 0;
}

int ParseFontStyleText(const CString& text) {
    // A number is taken as it stands, unknown bits included. "0" falls through to the words, finds
    // none and still gives 0.
    if (const int number = LeadingDecimalInteger(text)) return number;
    const CString style = Upper(text);
    int bits = 0;
    // Each word is tested once and has a bit of its own, so adding works like OR: "Bold Italic"
    // gives 3.
    if (Contains(style, "BOLD")) bits = 1;
    if (Contains(style, "ITALIC")) bits += 2;
    if (Contains(style, "UNDERLINE")) bits += 4;
    if (Contains(style, "STRIKE")) bits += 8;
    return bits;
}

int ParseStringFormatFlagsText(const CString& text) {
    if (const int number = LeadingDecimalInteger(text)) return number;
    const CString flags = Upper(text);
    int bits = 0;
    // The values are GDI+'s string format flags: right-to-left 1, vertical 2 and no-wrap 4096
    // (0x1000).
    if (Contains(flags, "RIGHTTO")) bits = 1;
    if (Contains(flags, "VERT")) bits += 2;
    if (Contains(flags, "NOWRAP")) bits += 4096;
    return bits;
}

int ParseAlignmentText(const CString& text) {
    if (const int number = LeadingDecimalInteger(text)) return number;
    const CString alignment = Upper(text);
    // "CENT" covers both "center" and "centre" and wins over the words below. The results are
    // GDI+'s near 0, centre 1 and far 2.
    if (Contains(alignment, "CENT")) return 1;
    if (Contains(alignment, "RIGHT") || Contains(alignment, "FAR")) return 2;
    return 0;
}

int ParseLineAlignmentText(const CString& text) {
    if (const int number = LeadingDecimalInteger(text)) return number;
    const CString line = Upper(text);
    if (Contains(line, "CENT")) return 1;
    if (Contains(line, "BOTT") || Contains(line, "DOWN") || Contains(line, "FAR")) return 2;
    // "top" needs no test, since a text without a known word gives 0, the near edge.
    return 0;
}

namespace {

struct FlagWord {
    int bit;
    const char* word;
};

// The words of the set bits in table order, or the whole number when a bit has no word.
CString FlagWordsText(int flags, std::initializer_list<FlagWord> words) {
    int named = 0;
    for (const FlagWord& word : words) named |= word.bit;
    // One bit without a word turns the whole result into a number, so no bit is lost: font style
    // 17 gives "17", not "bold".
    if (flags & ~named) return FormatString("%d", flags);
    std::vector<CString> parts;
    for (const FlagWord& word : words)
        if (flags & word.bit) parts.emplace_back(word.word);
    CString text;
    JoinStrings(parts, text, ", ", false);
    return text;
}

}  // namespace

CString PenStyleText(int dashStyle) {
    static constexpr const char* kDashWords[] = {"dash", "dot", "dashdot", "dashdotdot"};
    return dashStyle >= 1 && dashStyle <= 4 ? CString(kDashWords[dashStyle - 1]) : CString();
}

CString FontStyleText(int style) {
    return FlagWordsText(style, {{1, "bold"}, {2, "italic"}, {4, "underline"}, {8, "strike"}});
}

CString StringFormatFlagsText(int flags) {
    // 4097 gives "righttoleft, nowrap", which ParseStringFormatFlagsText reads back as 4097.
    // Within a full string format text, the comma would end the flags part after the first word.
    return FlagWordsText(flags, {{1, "righttoleft"}, {2, "vertical"}, {4096, "nowrap"}});
}

FontText ParseFontText(const CString& text, float scale) {
    const std::vector<CString> parts = SplitEditText(text);
    FontText font;
    if (parts.size() >= 1) font.family = parts[0];
    if (parts.size() >= 2) font.size = LeadingDecimalFloat(parts[1]);
    if (parts.size() >= 3) font.style = ParseFontStyleText(parts[2]);
    // Scaling comes last so that the default size is scaled too: at scale 12, "Arial" gives 12 and
    // "Arial,1.5" gives 18.
    font.size *= scale;
    return font;
}

StringFormatText ParseStringFormatText(const CString& text) {
    const std::vector<CString> parts = SplitEditText(text);
    StringFormatText format;
    if (parts.size() >= 1) format.flags = ParseStringFormatFlagsText(parts[0]);
    if (parts.size() >= 2) format.alignment = ParseAlignmentText(parts[1]);
    if (parts.size() >= 3) format.lineAlignment = ParseLineAlignmentText(parts[2]);
    return format;
}

Gdiplus::RectF ParseAreaText(const CString& text) {
    CString rest = text;
    rest.Trim();
    // Each cut takes one number off the front, and what remains is the height. With too few commas
    // the last number is still the height: "10,20" gives x 10, y 0, width 0 and height 20.
    const CString x = CutAtComma(rest);
    const CString y = CutAtComma(rest);
    const CString width = CutAtComma(rest);
    return Gdiplus::RectF(LeadingDecimalFloat(x), LeadingDecimalFloat(y), LeadingDecimalFloat(width),
                          LeadingDecimalFloat(rest));
}

std::unique_ptr<Gdiplus::Pen> MakeTextPen(const PenText& pen, Gdiplus::ARGB colour) {
    // pen.colour is not used: a text without parts has no colour of its own (hasColour false), so
    // the caller decides which one applies.
    auto made = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(colour), pen.width, Gdiplus::UnitWorld);
    made->SetDashStyle(static_cast<Gdiplus::DashStyle>(pen.dashStyle));
    return made;
}

std::unique_ptr<Gdiplus::Font> MakeTextFont(const FontText& font) {
    // GDI+ takes the family name as UTF-16, so the text's bytes are converted as Windows-1252. The
    // size counts in pixels, with the scale already in it.
    const std::u16string family =
        qm::Cp1252ToUtf16(std::string_view(font.family.GetString(), static_cast<std::size_t>(font.family.GetLength())));
    return std::make_unique<Gdiplus::Font>(family.c_str(), font.size, font.style, Gdiplus::UnitPixel);
}

std::unique_ptr<Gdiplus::StringFormat> MakeTextStringFormat(const StringFormatText& format) {
    auto made = std::make_unique<Gdiplus::StringFormat>(0, Gdiplus::LANG_NEUTRAL);
    made->SetFormatFlags(format.flags);
    made->SetAlignment(static_cast<Gdiplus::StringAlignment>(format.alignment));
    made->SetLineAlignment(static_cast<Gdiplus::StringAlignment>(format.lineAlignment));
    return made;
}

std::vector<float> ParseFloatArrayText(const CString& text) {
    std::vector<float> values;
    // Empty parts keep their place as 0, so "1,,3" gives three elements: 1, 0 and 3.
    for (const CString& part : SplitEditText(text)) values.push_back(LeadingDecimalFloat(part));
    return values;
}

std::vector<std::int32_t> ParseIntArrayText(const CString& text) {
    std::vector<std::int32_t> values;
    for (const CString& part : SplitEditText(text)) values.push_back(LeadingDecimalInteger(part));
    return values;
}

std::vector<CString> ParseStringArrayText(const CString& text) { return SplitEditText(text); }

namespace {

// The text is looked at only when dirty is set, so a changed text goes unnoticed until MarkDirty.
// The cache owns the array returned: the pointer holds until the first pull after the next
// MarkDirty, and is null for an empty text.
template <typename Element, typename Parse>
std::vector<Element>* CachedArray(std::unique_ptr<std::vector<Element>>& cache, bool& dirty, const CString& text,
                                  Parse parse) {
    if (dirty) {
        cache.reset();
        if (!text.IsEmpty()) cache = std::make_unique<std::vector<Element>>(parse(text));
        dirty = false;
    }
    return cache.get();
}

}  // namespace

std::vector<float>* EditTextArrays::Floats(const CString& text) {
    // Each array has its own flag, so pulling one neither parses the others nor marks them as up
    // to date.
    return CachedArray(m_floats, m_floatsDirty, text, ParseFloatArrayText);
}

std::vector<std::int32_t>* EditTextArrays::Ints(const CString& text) {
    return CachedArray(m_ints, m_intsDirty, text, ParseIntArrayText);
}

std::vector<CString>* EditTextArrays::Strings(const CString& text) {
    return CachedArray(m_strings, m_stringsDirty, text, ParseStringArrayText);
}

bool MidiMessageText(const MidiMessage& message, CString& text) {
    const int data1 = message.data1, data2 = message.data2, channel = message.channel;
    // The cases match only a status without channel bits; 0x91, for one, would give false. The
    // channel is printed from its own field.
    switch (message.status) {
    case 0x80: text = FormatString("NOTEOFF note=%d vel=%d ch=%d", data1, data2, channel); return true;
    case 0x90: text = FormatString("NOTEON note=%d vel=%d ch=%d", data1, data2, channel); return true;
    case 0xB0: text = FormatString("CC data1=%d data2=%d ch=%d", data1, data2, channel); return true;
    case 0xC0: text = FormatString("PROGCHG data1=%d data2=%d ch=%d", data1, data2, channel); return true;
    case 0xD0: text = FormatString("ATOUCH data1=%d data2=%d ch=%d", data1, data2, channel); return true;
    // Only data2 is shown. In a MIDI pitch bend the second data byte holds the upper seven bits,
    // so the centre position reads 64.
    case 0xE0: text = FormatString("PBEND bend=%d ch=%d", data2, channel); return true;
    default: return false;
    }
}
