#include "components/frontpanel/EditTextForms.h"

#include <algorithm>

#include "core/ValueConversion.h"
#include "platform/MidiMessage.h"
#include "platform/StringUtils.h"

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
        upper.TrimLeft('(');
        upper.TrimRight(')');
        if (upper.IsEmpty()) return 0xffffffff;
        std::vector<CString> parts;
        SplitString(upper, parts, ":", true, false);
        if (parts.size() != 4) return 0xffffffff;
        Gdiplus::ARGB colour = 0;
        for (const CString& part : parts)
            colour = (colour << 8) | static_cast<Gdiplus::ARGB>(std::clamp(LeadingDecimalInteger(part), 0, 255));
        return colour;
    }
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
    if (parts.size() >= 2) pen.width = LeadingDecimalFloat(parts[1]) * scale;
    if (parts.size() >= 3) {
        const CString style = Upper(parts[2]);
        static constexpr const char* kDashNames[][2] = {{"1", "DASH"}, {"2", "DOT"}, {"3", "DASHDOT"}, {"4", "DASHDOTDOT"}};
        for (int i = 0; i < 4; ++i)
            if (style == kDashNames[i][0] || style == kDashNames[i][1]) pen.dashStyle = i + 1;
    }
    return pen;
}

FontText ParseFontText(const CString& text, float scale) {
    const std::vector<CString> parts = SplitEditText(text);
    FontText font;
    if (parts.size() >= 1) font.family = parts[0];
    if (parts.size() >= 2) font.size = LeadingDecimalFloat(parts[1]);
    if (parts.size() >= 3) {
        font.style = LeadingDecimalInteger(parts[2]);
        if (font.style == 0) {
            const CString style = Upper(parts[2]);
            if (Contains(style, "BOLD")) font.style = 1;
            if (Contains(style, "ITALIC")) font.style += 2;
            if (Contains(style, "UNDERLINE")) font.style += 4;
            if (Contains(style, "STRIKE")) font.style += 8;
        }
    }
    font.size *= scale;
    return font;
}

StringFormatText ParseStringFormatText(const CString& text) {
    const std::vector<CString> parts = SplitEditText(text);
    StringFormatText format;
    if (parts.size() >= 1) {
        format.flags = LeadingDecimalInteger(parts[0]);
        if (format.flags == 0) {
            const CString flags = Upper(parts[0]);
            if (Contains(flags, "RIGHTTO")) format.flags = 1;
            if (Contains(flags, "VERT")) format.flags += 2;
            if (Contains(flags, "NOWRAP")) format.flags += 4096;
        }
    }
    if (parts.size() >= 2) {
        format.alignment = LeadingDecimalInteger(parts[1]);
        if (format.alignment == 0) {
            const CString alignment = Upper(parts[1]);
            if (Contains(alignment, "CENT")) format.alignment = 1;
            else if (Contains(alignment, "RIGHT") || Contains(alignment, "FAR")) format.alignment = 2;
        }
    }
    if (parts.size() >= 3) {
        format.lineAlignment = LeadingDecimalInteger(parts[2]);
        if (format.lineAlignment == 0) {
            const CString line = Upper(parts[2]);
            if (Contains(line, "CENT")) format.lineAlignment = 1;
            else if (Contains(line, "BOTT") || Contains(line, "DOWN") || Contains(line, "FAR")) format.lineAlignment = 2;
        }
    }
    return format;
}

Gdiplus::RectF ParseAreaText(const CString& text) {
    CString rest = text;
    rest.Trim();
    const CString x = CutAtComma(rest);
    const CString y = CutAtComma(rest);
    const CString width = CutAtComma(rest);
    return Gdiplus::RectF(LeadingDecimalFloat(x), LeadingDecimalFloat(y), LeadingDecimalFloat(width),
                          LeadingDecimalFloat(rest));
}

std::vector<float> ParseFloatArrayText(const CString& text) {
    std::vector<float> values;
    for (const CString& part : SplitEditText(text)) values.push_back(LeadingDecimalFloat(part));
    return values;
}

std::vector<std::int32_t> ParseIntArrayText(const CString& text) {
    std::vector<std::int32_t> values;
    for (const CString& part : SplitEditText(text)) values.push_back(LeadingDecimalInteger(part));
    return values;
}

std::vector<CString> ParseStringArrayText(const CString& text) { return SplitEditText(text); }

bool MidiMessageText(const MidiMessage& message, CString& text) {
    const int data1 = message.data1, data2 = message.data2, channel = message.channel;
    switch (message.status) {
    case 0x80: text = FormatString("NOTEOFF note=%d vel=%d ch=%d", data1, data2, channel); return true;
    case 0x90: text = FormatString("NOTEON note=%d vel=%d ch=%d", data1, data2, channel); return true;
    case 0xB0: text = FormatString("CC data1=%d data2=%d ch=%d", data1, data2, channel); return true;
    case 0xC0: text = FormatString("PROGCHG data1=%d data2=%d ch=%d", data1, data2, channel); return true;
    case 0xD0: text = FormatString("ATOUCH data1=%d data2=%d ch=%d", data1, data2, channel); return true;
    case 0xE0: text = FormatString("PBEND bend=%d ch=%d", data2, channel); return true;
    default: return false;
    }
}
