#pragma once
// The typed text forms of an edit box's value: how its text reads as a colour, pen, font, string
// format, area or array, and how a MIDI message is shown. Nothing here reports errors: what does
// not parse gives the form's default (numbers 0, colours opaque white).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class MidiMessage;
namespace Gdiplus {
class Font;
class Pen;
class StringFormat;
}  // namespace Gdiplus

// The parts of a text cut at commas (and CR LF line breaks), each trimmed; empty parts count, an
// empty text has none.
std::vector<CString> SplitEditText(const CString& text);

// "(A:R:G:B)" with any number of brackets, or one of the fourteen colour names, any case.
Gdiplus::ARGB ParseColourText(const CString& text);

struct PenText {
    bool hasColour = false;  // false for a text without parts: the previous colour stays
    Gdiplus::ARGB colour = 0xffffffff;
    float width = 0;
    int dashStyle = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
};
// "colour,width,dash"; the width is multiplied by the scale (0.2 without one, or when the product
// is not a finite number).
PenText ParsePenText(const CString& text, float scale);

struct FontText {
    CString family = "Arial";
    float size = 1.0f;
    int style = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
};
// "family,size factor,style"; the size is multiplied by the scale.
FontText ParseFontText(const CString& text, float scale);

struct StringFormatText {
    int flags = 0;
    int alignment = 0;
    int lineAlignment = 0;
};
// "flags,alignment,line alignment", each a number or keywords.
StringFormatText ParseStringFormatText(const CString& text);

// The single settings of those forms, each read from its own text. Dash style: "1" to "4" or
// "dash", "dot", "dashdot", "dashdotdot", any case, the whole text; anything else 0 (solid).
int ParseDashStyleText(const CString& text);
// A leading number that is not 0, else the sum of "bold" (1), "italic" (2), "underline" (4) and
// "strike" (8) found anywhere, any case.
int ParseFontStyleText(const CString& text);
// A leading number that is not 0, else "rightto" (1) plus "vert" (2) plus "nowrap" (4096).
int ParseStringFormatFlagsText(const CString& text);
// A leading number that is not 0, else "cent" 1, "right" or "far" 2, otherwise 0.
int ParseAlignmentText(const CString& text);
// A leading number that is not 0, else "cent" 1, "bott", "down" or "far" 2, otherwise 0.
int ParseLineAlignmentText(const CString& text);

// And the other way, the words the attribute components show. Dash style 1 "dash", 2 "dot",
// 3 "dashdot", 4 "dashdotdot", any other an empty text.
CString PenStyleText(int dashStyle);
// "bold" (1), "italic" (2), "underline" (4) and "strike" (8) joined by ", "; the whole number in
// decimal when any other bit is set; empty for 0.
CString FontStyleText(int style);
// "righttoleft" (1), "vertical" (2) and "nowrap" (4096) the same way.
CString StringFormatFlagsText(int flags);

// "x,y,width,height", cut three times at the first comma.
Gdiplus::RectF ParseAreaText(const CString& text);

// The drawing objects of those forms; the pen takes the colour given.
std::unique_ptr<Gdiplus::Pen> MakeTextPen(const PenText& pen, Gdiplus::ARGB colour);
std::unique_ptr<Gdiplus::Font> MakeTextFont(const FontText& font);
std::unique_ptr<Gdiplus::StringFormat> MakeTextStringFormat(const StringFormatText& format);

// Element per comma-separated part, read as the C library's atof and atol read them.
std::vector<float> ParseFloatArrayText(const CString& text);
std::vector<std::int32_t> ParseIntArrayText(const CString& text);
std::vector<CString> ParseStringArrayText(const CString& text);

// False, leaving the text alone, for a status without a text form (only note off, note on, control
// change, program change, aftertouch and pitch bend have one).
bool MidiMessageText(const MidiMessage& message, CString& text);

// The three arrays a text reads as, each parsed at its first pull after the text changed (so a
// pull of an unchanged text costs nothing); an empty text reads as no array.
class EditTextArrays {
public:
    void MarkDirty() { m_floatsDirty = m_intsDirty = m_stringsDirty = true; }
    std::vector<float>* Floats(const CString& text);
    std::vector<std::int32_t>* Ints(const CString& text);
    std::vector<CString>* Strings(const CString& text);

private:
    std::unique_ptr<std::vector<float>> m_floats;
    std::unique_ptr<std::vector<std::int32_t>> m_ints;
    std::unique_ptr<std::vector<CString>> m_strings;
    bool m_floatsDirty = true;
    bool m_intsDirty = true;
    bool m_stringsDirty = true;
};
