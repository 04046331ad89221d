/*
 * Checks the functions that turn the text of an edit box into a colour, pen, font, string format,
 * area or array, and the one that writes a MIDI message out as text. ReadAs prints any parsed
 * result as a string, so a single table can compare six of the forms; the tests after it look at
 * the parsed fields directly. Malformed text is expected to yield defaults, not errors, and one
 * test feeds about a megabyte to each parser. The parsers keep no state between calls here, so the
 * tests can run in any order.
 */
#include "components/frontpanel/EditTextForms.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/MidiMessage.h"
#include "platform/StringUtils.h"

namespace {

enum class Form { Colour, Pen, Font, Format, Area, FloatArray };

// A form's reading of a text written out, so one table holds every form. Pens and fonts at scale 10.
std::string ReadAs(Form form, const CString& text) {
    switch (form) {
    case Form::Colour: return std::string(FormatString("%08x", ParseColourText(text)));
    case Form::Pen: {
        const PenText pen = ParsePenText(text, 10.0f);
        // "kept" marks a text that names no colour, which is a different result from one whose
        // colour part is empty and reads as white.
        const CString colour = pen.hasColour ? FormatString("%08x", pen.colour) : CString("kept");
        // %g takes a double, so the float is widened explicitly before it goes through the
        // variable arguments.
        return std::string(FormatString("%s %g %d", colour.GetString(), double(pen.width), pen.dashStyle));
    }
    case Form::Font: {
        const FontText font = ParseFontText(text, 10.0f);
        return std::string(FormatString("%s %g %d", font.family.GetString(), double(font.size), font.style));
    }
    case Form::Format: {
        const StringFormatText format = ParseStringFormatText(text);
        return std::string(FormatString("%d %d %d", format.flags, format.alignment, format.lineAlignment));
    }
    case Form::Area: {
        const Gdiplus::RectF area = ParseAreaText(text);
        return std::string(FormatString("%g %g %g %g", double(area.X), double(area.Y), double(area.Width), double(area.Height)));
    }
    case Form::FloatArray: {
        const std::vector<float> values = ParseFloatArrayText(text);
        // A separate word for the empty array, since joining no elements would give an empty
        // string that looks like a failed reading.
        if (values.empty()) return "none";
        std::string joined;
        for (float value : values) joined += (joined.empty() ? "" : " ") + std::string(FormatString("%g", double(value)));
        return joined;
    }
    }
    // Reached only by a value outside the enum, as each case above returns.
    return {};
}

// Colour parts are clamped to 0..255: in "(300:-5:20:20)" 300 becomes ff, -5 becomes 00 and 20 is
// 14 in hex, so the result is ff001414. Three parts are too few and read as opaque white. A pen
// without a usable width gets 0.2, printed as 2 at scale 10; 1e39 does not fit a float, and 1e38
// fits but overflows once multiplied by 10, so both end there.
TEST(EditTextForms, EveryFormReadsItsTextsAsTheirTableSays) {
    const struct {
        Form form;
        const char* text;
        const char* read;
    } cases[] = {
        {Form::Colour, "(128:255:0:0)", "80ff0000"},
        {Form::Colour, "(128:255:0:0", "80ff0000"},
        {Form::Colour, "((128:255:0:0))", "80ff0000"},
        {Form::Colour, "(1:2:3)", "ffffffff"},
        {Form::Colour, "(300:-5:20:20)", "ff001414"},
        {Form::Colour, "(99999999999:0:0:-99999999999)", "ff000000"},
        {Form::Colour, "grey", "ff808080"},
        {Form::Colour, "GREY", "ff808080"},
        {Form::Colour, "gray", "ffffffff"},
        {Form::Colour, "TRED", "80ff0000"},
        {Form::Pen, "red", "ffff0000 2 0"},
        {Form::Pen, ",3,dot", "ffffffff 30 2"},
        {Form::Pen, "", "kept 2 0"},
        {Form::Pen, "red,1e39", "ffff0000 2 0"},
        {Form::Pen, "red,nan", "ffff0000 2 0"},
        {Form::Pen, "red,-inf,dash", "ffff0000 2 1"},
        {Form::Pen, "red,1e38", "ffff0000 2 0"},  // finite, but not times the scale
        {Form::Font, "Consolas,1.5,bold italic", "Consolas 15 3"},
        {Form::Font, "Arial,1,4", "Arial 10 4"},
        {Form::Format, "0,centre,bottom", "0 1 2"},
        {Form::Format, "nowrap vert", "4098 0 0"},
        {Form::Area, "1,2,3,4", "1 2 3 4"},
        {Form::Area, "1,2", "1 0 0 2"},
        {Form::Area, "5", "0 0 0 5"},
        {Form::FloatArray, "1, 2,,4", "1 2 0 4"},
        {Form::FloatArray, "", "none"},
    };
    // The text is streamed after the comparison, so a failure names the row it came from.
    for (const auto& c : cases) EXPECT_EQ(ReadAs(c.form, c.text), c.read) << c.text;

    MidiMessage note;
    note.InitShort(0x90, 1, 60, 100);
    CString text;
    ASSERT_TRUE(MidiMessageText(note, text));
    EXPECT_EQ(text, "NOTEON note=60 vel=100 ch=1");
}

// Every form reads a megabyte of text, whatever the text holds (quadratic work would not end).
TEST(EditTextForms, AMegabyteOfTextInEveryForm) {
    // All the brackets on both sides have to be dropped to reach the four numbers; removing them
    // one at a time from a copied string would take quadratic time.
    const std::string brackets = std::string(1 << 20, '(') + "1:2:3:4" + std::string(1 << 20, ')');
    const std::string commas(1 << 20, ',');
    std::string numbers;
    while (numbers.size() < (1u << 20)) numbers += "12.5,";
    const std::string letters(1 << 20, 'b');
    EXPECT_EQ(ParseColourText(brackets.c_str()), 0x01020304u);
    EXPECT_EQ(ParseColourText(letters.c_str()), 0xffffffffu);
    // The commas make the width part present but empty, which reads as 0. Only a text with no
    // width part at all falls back to 0.2.
    EXPECT_EQ(ParsePenText(commas.c_str(), 1).width, 0.0f);
    // Without a comma the whole text is the family, and it is not shortened.
    EXPECT_EQ(ParseFontText(letters.c_str(), 1).family.GetLength(), 1 << 20);
    EXPECT_EQ(ParseStringFormatText(letters.c_str()).flags, 0);
    EXPECT_EQ(ParseAreaText(numbers.c_str()).X, 12.5f);
    // Commas separate parts, so n of them give n + 1 elements, all empty here.
    EXPECT_EQ(ParseFloatArrayText(commas.c_str()).size(), (1u << 20) + 1);
    // Each "12.5," is five characters, so size / 5 counts the numbers; the last comma leaves one
    // more, empty part.
    EXPECT_EQ(ParseIntArrayText(numbers.c_str()).size(), numbers.size() / 5 + 1);
    EXPECT_EQ(ParseStringArrayText(numbers.c_str()).size(), numbers.size() / 5 + 1);
}

// Surplus or missing brackets do not matter, and names match in any case. Only the spelling "grey"
// is known: "gray" gives opaque white like any unknown name, and so do "()" and the empty text.
TEST(EditTextForms, ColourTextsInBracketsOrByName) {
    const struct {
        const char* text;
        Gdiplus::ARGB colour;
    } cases[] = {
        {"(128:255:0:0)", 0x80ff0000}, {"(128:255:0:0", 0x80ff0000}, {"((128:255:0:0)))", 0x80ff0000},
        {"(1:2:3)", 0xffffffff},       {"(300:-5:20:20)", 0xff001414}, {"()", 0xffffffff},
        {"grey", 0xff808080},          {"Grey", 0xff808080},          {"GREY", 0xff808080},
        {"gray", 0xffffffff},          {"tblue", 0x800000ff},         {"", 0xffffffff},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColourText(c.text), c.colour) << c.text;
}

TEST(EditTextForms, PenTexts) {
    const PenText red = ParsePenText("red", 2.0f);
    EXPECT_TRUE(red.hasColour);
    EXPECT_EQ(red.colour, 0xffff0000u);
    // No width is given, so the default of 0.2 is scaled by 2.
    EXPECT_FLOAT_EQ(red.width, 0.4f);
    EXPECT_EQ(red.dashStyle, 0);
    const PenText dotted = ParsePenText(",3,dot", 2.0f);
    // The colour part before the comma is empty and reads as opaque white, whereas the wholly
    // empty text below reports no colour.
    EXPECT_EQ(dotted.colour, 0xffffffffu);
    EXPECT_FLOAT_EQ(dotted.width, 6.0f);
    EXPECT_EQ(dotted.dashStyle, 2);
    // The dash style may be a number as well as a word.
    EXPECT_EQ(ParsePenText("black,1,4", 1).dashStyle, 4);
    EXPECT_EQ(ParsePenText("black,1,dashdot", 1).dashStyle, 3);
    EXPECT_FALSE(ParsePenText("", 1).hasColour);
}

TEST(EditTextForms, FontTexts) {
    const FontText consolas = ParseFontText("Consolas,1.5,bold italic", 10.0f);
    EXPECT_EQ(consolas.family, "Consolas");
    EXPECT_FLOAT_EQ(consolas.size, 15.0f);
    EXPECT_EQ(consolas.style, 3);
    EXPECT_EQ(ParseFontText("Arial,1,4", 1).style, 4);
    // Style words add up as bits: strike is 8 and underline 4, giving 12. Bold italic above is 1 +
    // 2 in the same way.
    EXPECT_EQ(ParseFontText("Arial,1,strike underline", 1).style, 12);
    // Empty text gives Arial at size 1, multiplied by the scale of 2.
    const FontText plain = ParseFontText("", 2.0f);
    EXPECT_EQ(plain.family, "Arial");
    EXPECT_FLOAT_EQ(plain.size, 2.0f);
}

TEST(EditTextForms, StringFormatTexts) {
    const StringFormatText centred = ParseStringFormatText("0,centre,bottom");
    EXPECT_EQ(centred.alignment, 1);
    EXPECT_EQ(centred.lineAlignment, 2);
    // The words combine as flags: 4096 for nowrap plus 2 for vert.
    EXPECT_EQ(ParseStringFormatText("nowrap vert").flags, 4098);
    EXPECT_EQ(ParseStringFormatText("rightto,far,down").flags, 1);
    EXPECT_EQ(ParseStringFormatText("rightto,far,down").alignment, 2);
    EXPECT_EQ(ParseStringFormatText("4096,2,1").lineAlignment, 1);
}

// Each cut takes what is before the first comma, and the height gets what remains. "1,2" gives X
// 1, then "2" has no comma left, so Y and width stay 0 and the height is 2. In " 1.5 , 2,3,4,5 "
// the remainder is "4,5 ", which reads as 4.
TEST(EditTextForms, AreaTextsAreCutThreeTimesAtTheFirstComma) {
    const struct {
        const char* text;
        Gdiplus::RectF area;
    } cases[] = {
        {"1,2,3,4", {1, 2, 3, 4}}, {"1,2", {1, 0, 0, 2}}, {"5", {0, 0, 0, 5}}, {" 1.5 , 2,3,4,5 ", {1.5f, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const Gdiplus::RectF area = ParseAreaText(c.text);
        EXPECT_EQ(area.X, c.area.X) << c.text;
        EXPECT_EQ(area.Y, c.area.Y) << c.text;
        EXPECT_EQ(area.Width, c.area.Width) << c.text;
        EXPECT_EQ(area.Height, c.area.Height) << c.text;
    }
}

TEST(EditTextForms, ArraysHaveAnElementPerPartEmptyOnesIncluded) {
    EXPECT_EQ(ParseFloatArrayText("1, 2,,4"), (std::vector<float>{1, 2, 0, 4}));
    // A part that is not a number still takes its place in the array, as 0, so later elements keep
    // their index.
    EXPECT_EQ(ParseIntArrayText("7,x, -3"), (std::vector<std::int32_t>{7, 0, -3}));
    // A line break separates parts like a comma. The pair \r\n counts once, otherwise an empty
    // element would stand between "a" and "b".
    EXPECT_EQ(ParseStringArrayText("a\r\nb, c"), (std::vector<CString>{"a", "b", "c"}));
    // Empty text is the exception to one element per part: it gives no elements.
    EXPECT_TRUE(ParseFloatArrayText("").empty());
}

// The pitch bend row shows the second data byte alone: with data 60 and 100 the text says
// bend=100.
TEST(EditTextForms, MidiMessagesByStatus) {
    const struct {
        int status;
        const char* text;
    } cases[] = {
        {0x80, "NOTEOFF note=60 vel=100 ch=3"}, {0x90, "NOTEON note=60 vel=100 ch=3"},
        {0xB0, "CC data1=60 data2=100 ch=3"},   {0xC0, "PROGCHG data1=60 data2=100 ch=3"},
        {0xD0, "ATOUCH data1=60 data2=100 ch=3"}, {0xE0, "PBEND bend=100 ch=3"},
    };
    for (const auto& c : cases) {
        MidiMessage message;
        message.InitShort(c.status, 3, 60, 100);
        // The text starts as "old" to show that success replaces it and does not append.
        CString text = "old";
        EXPECT_TRUE(MidiMessageText(message, text));
        EXPECT_EQ(text, c.text);
    }
    MidiMessage aftertouch;
    aftertouch.InitShort(0xA0, 1, 60, 100);
    CString text = "old";
    // Status 0xA0 has no text form: the call reports false and leaves the caller's text untouched.
    EXPECT_FALSE(MidiMessageText(aftertouch, text));
    EXPECT_EQ(text, "old");
}

}  // namespace
