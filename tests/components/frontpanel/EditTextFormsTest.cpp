#include "components/frontpanel/EditTextForms.h"

#include <gtest/gtest.h>

#include "platform/MidiMessage.h"

namespace {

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
    EXPECT_FLOAT_EQ(red.width, 0.4f);
    EXPECT_EQ(red.dashStyle, 0);
    const PenText dotted = ParsePenText(",3,dot", 2.0f);
    EXPECT_EQ(dotted.colour, 0xffffffffu);
    EXPECT_FLOAT_EQ(dotted.width, 6.0f);
    EXPECT_EQ(dotted.dashStyle, 2);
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
    EXPECT_EQ(ParseFontText("Arial,1,strike underline", 1).style, 12);
    const FontText plain = ParseFontText("", 2.0f);
    EXPECT_EQ(plain.family, "Arial");
    EXPECT_FLOAT_EQ(plain.size, 2.0f);
}

TEST(EditTextForms, StringFormatTexts) {
    const StringFormatText centred = ParseStringFormatText("0,centre,bottom");
    EXPECT_EQ(centred.alignment, 1);
    EXPECT_EQ(centred.lineAlignment, 2);
    EXPECT_EQ(ParseStringFormatText("nowrap vert").flags, 4098);
    EXPECT_EQ(ParseStringFormatText("rightto,far,down").flags, 1);
    EXPECT_EQ(ParseStringFormatText("rightto,far,down").alignment, 2);
    EXPECT_EQ(ParseStringFormatText("4096,2,1").lineAlignment, 1);
}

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
    EXPECT_EQ(ParseIntArrayText("7,x, -3"), (std::vector<std::int32_t>{7, 0, -3}));
    EXPECT_EQ(ParseStringArrayText("a\r\nb, c"), (std::vector<CString>{"a", "b", "c"}));
    EXPECT_TRUE(ParseFloatArrayText("").empty());
}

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
        CString text = "old";
        EXPECT_TRUE(MidiMessageText(message, text));
        EXPECT_EQ(text, c.text);
    }
    MidiMessage aftertouch;
    aftertouch.InitShort(0xA0, 1, 60, 100);
    CString text = "old";
    EXPECT_FALSE(MidiMessageText(aftertouch, text));
    EXPECT_EQ(text, "old");
}

}  // namespace
