// Colours taken into channels and hue, saturation and value and back, and pens, fonts and string
// formats taken into their attributes.
#include <gtest/gtest.h>

#include <climits>

#include "components/frontpanel/EditTextForms.h"
#include "core/ConnectorTypeIds.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ViewRig.h"

using namespace qm::test;

namespace {

// Tests components that take a composite value apart or put one together, by setting a source on
// an input and pulling the outputs by index. Split wraps one such component with its inputs and
// typed reads, and HsvJoin adds the input layout of the join from hue, saturation and value. That
// join follows its inputs at each pull, while the pen, font and format components keep what they
// first read until a trigger, so the order of reads and triggers matters in their tests.
// Components without a source are pulled as well, to pin down their defaults.
constexpr std::int16_t kColorToInt = 223, kIntToColor = 64, kColorToHsv = 1002, kHsvToColor = 1003,
                       kPenAttributes = 382, kFontAttributes = 381, kFormatAttributes = 383;

// Each instance is a rig of its own with a single component, so nothing kept by one case reaches
// the next. Make leaves the component's inputs unlinked; In links a source to one of them.
struct Split : ViewRig {
    explicit Split(std::int16_t type) : component(Make(type)) {}
    ViewValueSource* In(int input) { return Source(*component, input); }
    TriggerId Id() { return component->NextTriggerId(); }
    // A null answer becomes a colour that no case expects, so a missing colour fails the
    // comparison instead of crashing the test.
    Gdiplus::ARGB Colour() {
        const Gdiplus::ARGB* colour = component->R2L_GetColor(Id(), 0);
        return colour ? *colour : 0x12345678;
    }
    CString Text(WORD index) { return component->R2L_GetString(Id(), index); }
    std::int32_t Int(WORD index) { return component->R2L_GetInt(Id(), index); }

    CInst* component;
};

TEST(ColourChannels, IntsJoinByTheirLowEightBitsAndSplitBack) {
    struct Case {
        std::int32_t a, r, g, b;
        Gdiplus::ARGB colour;
    };
    // Inputs 0 to 3 are alpha, red, green and blue, each cut to its low byte. 300 is 0x12C and
    // gives 2C, -1 gives FF, 0 gives 00 and 16 gives 10, hence 0x2CFF0010. In the second case 256
    // and -256 both give 00 and 511 gives FF.
    for (const Case& c : {Case{300, -1, 0, 16, 0x2CFF0010}, Case{255, 256, 511, -256, 0xFF00FF00}, Case{0, 0, 0, 0, 0}}) {
        Split join(kIntToColor);
        const std::int32_t channels[] = {c.a, c.r, c.g, c.b};
        for (int i = 0; i < 4; ++i) join.In(i)->intValue = channels[i];
        EXPECT_EQ(join.Colour(), c.colour) << c.a;

        Split split(kColorToInt);
        split.In(0)->colour = c.colour;
        // The way back yields the byte and not the number that went in: 300 comes back as 44.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(split.Int(i), channels[i] & 0xFF) << i;
    }
    // Without a source each channel is 0, and so is index 4, which lies past the four channels.
    Split none(kColorToInt);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(none.Int(i), 0);
}

TEST(ColourChannels, ATriggerGoesOnToEveryOutput) {
    for (std::int16_t type : {kColorToInt, kIntToColor, kColorToHsv, kHsvToColor}) {
        Split split(type);
        std::vector<ScriptedComponent*> sinks;
        for (int i = 0; i < static_cast<int>(split.component->GetOutputCount()); ++i) {
            sinks.push_back(split.Add<ScriptedComponent>());
            // The sink's input takes the type of the output it is linked to, so one loop serves
            // components whose outputs differ in type and number.
            sinks.back()->AddInput(ViewRig::OutputOf(*split.component, i).GetType());
            ConnectComponents(*split.synth.GetRootModule(), ViewRig::OutputOf(*split.component, i), sinks.back()->In(0));
        }
        // The id must arrive unchanged, and once per output.
        split.component->L2R_TriggerId(77, 0);
        for (ScriptedComponent* sink : sinks) {
            ASSERT_EQ(sink->triggers.size(), 1u) << type;
            EXPECT_EQ(sink->triggers[0].id, 77u) << type;
        }
    }
}

TEST(ColourToHsv, HueSaturationAndValueAsTextAndNumbers) {
    struct Case {
        Gdiplus::ARGB colour;
        const char* text;
        std::int32_t h, s, v;
    };
    // Hue is in degrees, saturation and value run from 0 to 255. Greys have no hue and read as 0
    // there: 0xFF808080 gives 0, 0 and 128. Alpha has no part in the result.
    const Case cases[] = {{0xFFFF0000, "0,255,255", 0, 255, 255},   {0xFF00FF00, "120,255,255", 120, 255, 255},
                          {0xFF808080, "0,0,128", 0, 0, 128},       {0x00000000, "0,0,0", 0, 0, 0},
                          {0xFF0000FF, "240,255,255", 240, 255, 255}, {0xFFFF00FF, "300,255,255", 300, 255, 255}};
    for (const Case& c : cases) {
        Split hsv(kColorToHsv);
        hsv.In(0)->colour = c.colour;
        EXPECT_EQ(hsv.Text(0), c.text);
        EXPECT_EQ(hsv.Int(1), c.h);
        EXPECT_EQ(hsv.Int(2), c.s);
        EXPECT_EQ(hsv.Int(3), c.v);
        // Output 0 answers as text only and output 1 as a number only; a read of the other kind
        // gets 0 or an empty string.
        EXPECT_EQ(hsv.Int(0), 0);
        EXPECT_EQ(hsv.Text(1), "");
    }
    Split none(kColorToHsv);
    EXPECT_EQ(none.Text(0), "");
    EXPECT_EQ(none.Int(3), 0);
}

// Input 0 takes the text and inputs 1 to 3 take hue, saturation and value. With the text left
// unset, the numbers decide the colour.
struct HsvJoin : Split {
    HsvJoin() : Split(kHsvToColor) {
        text = In(0);
        for (int i = 0; i < 3; ++i) numbers[i] = In(i + 1);
    }
    // No trigger is sent between calls, so the join has to read its inputs afresh each time.
    Gdiplus::ARGB From(std::int32_t h, std::int32_t s, std::int32_t v) {
        numbers[0]->intValue = h;
        numbers[1]->intValue = s;
        numbers[2]->intValue = v;
        return Colour();
    }
    ViewValueSource* text;
    ViewValueSource* numbers[3];
};

TEST(HsvToColour, TheTextWinsWhenItHoldsThreeParts) {
    struct Case {
        const char* text;
        Gdiplus::ARGB colour;
    };
    // The numbers stay at 120, 255, 255, which is green, so a text with two or four parts falls
    // back to 0xFF00FF00. In "abc,255,255" the hue reads as 0 and gives red; in "0,x,255" the
    // saturation reads as 0 and gives white.
    const Case cases[] = {
        {"240,255,255", 0xFF0000FF},     {" 120 , 255 ,255 ", 0xFF00FF00}, {"abc,255,255", 0xFFFF0000},
        {"240,255", 0xFF00FF00},         {"", 0xFF00FF00},                 {"1,2,3,4", 0xFF00FF00},
        {"0,x,255", 0xFFFFFFFF},  // parts that are not numbers read as 0
    };
    for (const Case& c : cases) {
        HsvJoin join;
        join.text->stringValue = c.text;
        EXPECT_EQ(join.From(120, 255, 255), c.colour) << c.text;
    }
}

TEST(HsvToColour, HueGoesRoundAndZeroSaturationIsGrey) {
    HsvJoin join;
    EXPECT_EQ(join.From(0, 255, 255), 0xFFFF0000u);
    EXPECT_EQ(join.From(360, 255, 255), 0xFFFF0000u);
    // A negative hue counts back from 360, so -120 is 240; above 360 whole turns drop out, so 480
    // is 120.
    EXPECT_EQ(join.From(-120, 255, 255), join.From(240, 255, 255));
    EXPECT_EQ(join.From(-360, 255, 255), 0xFFFF0000u);
    EXPECT_EQ(join.From(480, 255, 255), join.From(120, 255, 255));
    EXPECT_EQ(join.From(60, 255, 255), 0xFFFFFF00u);
    EXPECT_EQ(join.From(180, 255, 128), 0xFF008080u);
    // Far out of range at once, not a turn at a time.
    EXPECT_EQ(join.From(INT_MIN, 255, 255), join.From(INT_MIN % 360 + 360, 255, 255));
    // INT_MAX leaves 127 after whole turns. INT_MIN leaves -128, which becomes 232 once 360 is
    // added.
    EXPECT_EQ(join.From(INT_MAX, 255, 255), join.From(INT_MAX % 360, 255, 255));
    // With no saturation the hue must not tint the result: the three channels are equal to each
    // other, and within 1 of the value to leave room for rounding.
    for (std::int32_t hue : {0, 45, 130, 200, 300, 359}) {
        const Gdiplus::ARGB grey = join.From(hue, 0, 200);
        EXPECT_EQ(grey >> 24, 0xFFu);
        EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF) << hue;
        EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF) << hue;
        EXPECT_NEAR(static_cast<int>(grey & 0xFF), 200, 1) << hue;
    }
    join.From(0, INT_MAX, INT_MIN);  // a product beyond 32 bits keeps its low 8 bits, no overflow
}

// --- Attributes

TEST(PenAttributes, ColourWidthAndStyleWordKeptUntilATrigger) {
    Split pen(kPenAttributes);
    ViewValueSource* source = pen.In(0);
    // Colour first, then width. Output 0 gives the colour, output 1 the width and output 2 the
    // dash style as a word, empty for a solid pen.
    source->pen = {0x80FF0000, 0.5f};
    EXPECT_EQ(pen.Colour(), 0x80FF0000u);
    EXPECT_EQ(pen.component->R2L_GetFloat(pen.Id(), 1), 0.5f);
    EXPECT_EQ(pen.Text(2), "");
    EXPECT_EQ(pen.component->R2L_GetColor(pen.Id(), 1), nullptr);
    EXPECT_EQ(pen.component->R2L_GetFloat(pen.Id(), 0), 0.0f);

    source->pen = {0xFF0000FF, 2.0f};
    EXPECT_EQ(pen.component->R2L_GetFloat(pen.Id(), 1), 0.5f);  // the last read
    // One trigger drops the whole kept pen, so width and colour both change at the next reads.
    pen.component->L2R_TriggerId(pen.Id(), 0);
    EXPECT_EQ(pen.component->R2L_GetFloat(pen.Id(), 1), 2.0f);
    EXPECT_EQ(pen.Colour(), 0xFF0000FFu);

    // Without a source the pen counts as opaque black with width 1.
    Split none(kPenAttributes);
    EXPECT_EQ(none.component->R2L_GetFloat(none.Id(), 1), 1.0f);
    EXPECT_EQ(none.Colour(), 0xFF000000u);
}

TEST(AttributeWords, DashStylesFontStylesAndFormatFlags) {
    struct Case {
        CString (*text)(int);
        int value;
        const char* expected;
    };
    // Dash styles are single values, so 5 has no word. Font styles and format flags are sums of
    // bits: 3 is 1 + 2, bold and italic, and 4098 is 4096 + 2, nowrap and vertical. One bit
    // without a word turns the whole value into its decimal number, so 17 gives "17" and not
    // "bold".
    const Case cases[] = {
        {&PenStyleText, 0, ""},           {&PenStyleText, 1, "dash"},      {&PenStyleText, 2, "dot"},
        {&PenStyleText, 3, "dashdot"},    {&PenStyleText, 4, "dashdotdot"}, {&PenStyleText, 5, ""},
        {&FontStyleText, 0, ""},          {&FontStyleText, 3, "bold, italic"},
        {&FontStyleText, 15, "bold, italic, underline, strike"},        {&FontStyleText, 16, "16"},
        {&FontStyleText, 17, "17"},       {&StringFormatFlagsText, 4098, "vertical, nowrap"},
        {&StringFormatFlagsText, 1, "righttoleft"},                      {&StringFormatFlagsText, 16384, "16384"},
        {&StringFormatFlagsText, 4099 | 8, "4107"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text(c.value), c.expected) << c.value;
}

TEST(FontAttributes, FamilySizeAndStyleKeptUntilATrigger) {
    Split font(kFontAttributes);
    ViewValueSource* source = font.In(0);
    source->font = {u"DejaVu Sans", 1.5f};
    EXPECT_EQ(font.Text(0), "DejaVu Sans");
    EXPECT_EQ(font.component->R2L_GetFloat(font.Id(), 1), 1.5f);
    EXPECT_EQ(font.Text(2), "");
    EXPECT_EQ(font.Text(3), "");
    // Only the size differs, and it must stay at 1.5 until the trigger.
    source->font = {u"DejaVu Sans", 3.0f};
    EXPECT_EQ(font.component->R2L_GetFloat(font.Id(), 1), 1.5f);
    font.component->L2R_TriggerId(font.Id(), 0);
    EXPECT_EQ(font.component->R2L_GetFloat(font.Id(), 1), 3.0f);

    // Without a source the answers are Arial and size 1.
    Split none(kFontAttributes);
    EXPECT_EQ(none.Text(0), "Arial");
    EXPECT_EQ(none.component->R2L_GetFloat(none.Id(), 1), 1.0f);
}

TEST(StringFormatAttributes, FlagsAndAlignmentsAsWords) {
    struct Case {
        int flags;
        Gdiplus::StringAlignment alignment, lineAlignment;
        const char *flagText, *alignmentText, *lineText;
    };
    // Near, centre and far become left, center and right across the line, but top, center and
    // bottom for the line alignment.
    const Case cases[] = {
        {4098, Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentFar, "vertical, nowrap", "center", "bottom"},
        {16384, Gdiplus::StringAlignmentFar, Gdiplus::StringAlignmentCenter, "16384", "right", "center"},
        {0, Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear, "", "left", "top"},
    };
    for (const Case& c : cases) {
        // The source holds a pointer to this format, so it is declared before the rig and outlives
        // it.
        Gdiplus::StringFormat format(c.flags);
        format.SetAlignment(c.alignment);
        format.SetLineAlignment(c.lineAlignment);
        Split split(kFormatAttributes);
        split.In(0)->format = &format;
        EXPECT_EQ(split.Text(0), c.flagText);
        EXPECT_EQ(split.Text(1), c.alignmentText);
        EXPECT_EQ(split.Text(2), c.lineText);
        EXPECT_EQ(split.Text(3), "");
    }
    // No source reads like a format with no flags and near alignment both ways.
    Split none(kFormatAttributes);
    EXPECT_EQ(none.Text(0), "");
    EXPECT_EQ(none.Text(1), "left");
    EXPECT_EQ(none.Text(2), "top");

    // Kept until a trigger.
    Gdiplus::StringFormat centred(0);
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    Split split(kFormatAttributes);
    ViewValueSource* source = split.In(0);
    // This read comes before a format is set, so it is the default that is kept, and even that
    // goes only at a trigger.
    EXPECT_EQ(split.Text(1), "left");
    source->format = &centred;
    EXPECT_EQ(split.Text(1), "left");
    split.component->L2R_TriggerId(split.Id(), 0);
    EXPECT_EQ(split.Text(1), "center");
}

}  // namespace
