// The text LCD: its geometry, the screen-size text, a text laid out over the rows, and the
// component over the fake phidget21 (inputs only while attached, the attach's order of
// application, contrast, brightness, cursor, position).
#include "components/io/devices/phidgets/CInstPhidgets8_8_8LCD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/io/devices/phidgets/PhidgetsTextLcd.h"
#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using LcdRig = PhidgetsRig<CInstPhidgets8_8_8LCD>;
constexpr std::int16_t kLcd = CInstPhidgets8_8_8LCD::kTypeId;

// Every row is kept, empty ones too, in the order given, so a comparison checks the number of rows
// as well as their texts.
std::vector<std::string> Rows(const std::vector<CString>& rows) {
    std::vector<std::string> texts;
    for (const CString& row : rows) texts.emplace_back(row.View());
    return texts;
}

// Attached, with the given inputs linked and the log cleared.
void AttachLcd(LcdRig& rig) {
    // Set the input values a case needs before calling this. The attach applies the linked inputs,
    // and those calls go into the log.
    rig.Open();
    rig.Attach(0x52);
    // Clearing after the attach drops the device id query and the calls made for linked inputs, so
    // a later Log() holds only what the test's own Trigger caused.
    rig.fake.Reset();
}

}  // namespace

TEST(PhidgetsTextLcd, EachCodeHasItsRowsAndColumns) {
    // Codes 2 to 12 have their own geometry. The last two cases, 0 and 13, lie just outside and
    // fall back to two rows of twenty, the same as code 7, so a caller gets a usable geometry for
    // them too.
    const struct {
        int code, rows, columns;
    } cases[] = {{2, 1, 8},  {3, 2, 8},  {4, 1, 16},  {5, 2, 16},  {6, 4, 16}, {7, 2, 20}, {8, 4, 20},
                 {9, 2, 24}, {10, 1, 40}, {11, 2, 40}, {12, 4, 40}, {0, 2, 20}, {13, 2, 20}};
    for (const auto& c : cases) {
        const PhidgetsLcdGeometry geometry = PhidgetsLcdGeometryOf(c.code);
        EXPECT_EQ(geometry.rows, c.rows) << c.code;
        EXPECT_EQ(geometry.columns, c.columns) << c.code;
    }
}

TEST(PhidgetsTextLcd, ScreenSizeTexts) {
    // A size is rows, an x in either case, then columns. Spaces around the whole are ignored, but
    // one before the x refuses it ("2 x20"). Text after the columns is dropped, so "2x20abc" still
    // gives 7. Well-formed numbers are not enough: "3x20" and "2x30" are refused because no code
    // has that pair.
    const struct {
        const char* text;
        int code;  // 0: refused
    } cases[] = {{" 4X20 ", 8}, {" 2x16 ", 5}, {"1x8", 2}, {"2x8", 3}, {"4x40", 12}, {"2x24", 9}, {"2x20", 7},
                 {"10x20", 0},  {"3x20", 0},   {"2x30", 0}, {"", 0},   {"x20", 0},  {"2 x20", 0}, {"2x", 0},
                 {"ax20", 0},   {"2x20abc", 7}, {"   ", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParsePhidgetsLcdScreenSize(c.text), c.code) << "\"" << c.text << "\"";
}

// A row ends at a line break or when its columns are full, and the last row takes all that is
// left, uncut and with its line breaks. So 90 characters on 4x20 give 20, 20, 20 and 30, and
// "a\nb\nc\nd\ne" leaves "d\ne" in row 3. A \r\n counts as one break. The result has as many rows
// as the geometry, padded with empty ones, which is what lets a shorter text wipe an older one.
TEST(PhidgetsTextLcd, TextsAreLaidOutOverTheRows) {
    const std::string twentyFive = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    const struct {
        int code;
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {7, twentyFive, {"ABCDEFGHIJKLMNOPQRST", "UVWXY"}},
        {7, "ABCDEFGHIJKLMNOPQRST", {"ABCDEFGHIJKLMNOPQRST", ""}},
        {7, "\nrest", {"", "rest"}},
        {7, "one\r\ntwo\nthree", {"one", "two\nthree"}},
        {8, "a\nb\nc", {"a", "b", "c", ""}},
        {8, "a\nb\nc\nd\ne", {"a", "b", "c", "d\ne"}},
        {8, "a\nb", {"a", "b", "", ""}},
        {8, "\n\nx", {"", "", "x", ""}},
        {8, std::string(65, 'z'), {std::string(20, 'z'), std::string(20, 'z'), std::string(20, 'z'), "zzzzz"}},
        {8, std::string(90, 'q'), {std::string(20, 'q'), std::string(20, 'q'), std::string(20, 'q'), std::string(30, 'q')}},
        {2, "longer than eight", {"longer than eight"}},
        {7, "", {"", ""}},
        {8, "", {"", "", "", ""}},
        {4, "", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows(LayOutPhidgetsLcdText(c.text.c_str(), PhidgetsLcdGeometryOf(c.code))), c.rows)
            << c.code << " \"" << c.text << "\"";
}

// Input 9 is not linked here, so the size stays at the default code 7. The 25 characters split
// after the twentieth, and each row is its own library call.
TEST(PhidgetsTextLcdComponent, ATextIsWrittenRowByRowOnTheDefaultTwoByTwenty) {
    LcdRig rig(kLcd, {2});
    AttachLcd(rig);
    rig.strings[2] = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    rig.Trigger(2);
    EXPECT_EQ(rig.Log(), "CPhidgetTextLCD_setDisplayString(h,0,\"ABCDEFGHIJKLMNOPQRST\")\n"
                         "CPhidgetTextLCD_setDisplayString(h,1,\"UVWXY\")\n");
}

TEST(PhidgetsTextLcdComponent, AnEmptyTextClearsEveryRowOfTheScreenSize) {
    const struct {
        const char* size;
        int rows;
    } cases[] = {{"4x20", 4}, {"2x20", 2}, {"1x16", 1}};
    for (const auto& c : cases) {
        // A new rig for each size keeps the screen size of one case from reaching the next. Input
        // 9 takes effect during the attach, before the text is triggered.
        LcdRig rig(kLcd, {2, 9});
        rig.strings[9] = c.size;
        AttachLcd(rig);
        rig.Trigger(2);
        std::string expected;
        for (int row = 0; row < c.rows; ++row)
            expected += "CPhidgetTextLCD_setDisplayString(h," + std::to_string(row) + ",\"\")\n";
        EXPECT_EQ(rig.Log(), expected) << c.size;
    }
}

TEST(PhidgetsTextLcdComponent, ALinkedPositionWritesOneCharacterAndAnUnlinkedZeroLaysOutTheText) {
    // The position counts through the rows: row is position / columns and column is position %
    // columns. On 2x20, 21 gives row 1, column 1. Valid positions end at rows * columns - 1, so 39
    // is written and 40 is not, while 4x20 goes on to 79. A negative position writes nothing. Only
    // the first character of the text is used.
    const struct {
        const char* size;
        int position;
        const char* log;
    } cases[] = {
        {"2x20", 0, "CPhidgetTextLCD_setDisplayCharacter(h,0,0,H)\n"},
        {"2x20", 21, "CPhidgetTextLCD_setDisplayCharacter(h,1,1,H)\n"},
        {"2x20", 39, "CPhidgetTextLCD_setDisplayCharacter(h,1,19,H)\n"},
        {"2x20", 40, ""},
        {"4x20", 79, "CPhidgetTextLCD_setDisplayCharacter(h,3,19,H)\n"},
        {"4x20", 80, ""},
        {"2x20", -2, ""},
    };
    for (const auto& c : cases) {
        LcdRig rig(kLcd, {2, 3, 9});
        rig.strings[9] = c.size;
        rig.strings[2] = "Hello";
        rig.ints[3] = c.position;
        AttachLcd(rig);
        rig.Trigger(2);
        EXPECT_EQ(rig.Log(), c.log) << c.size << " at " << c.position;
    }
    // The position value is zero here as in the first case above, but input 3 has no link. The
    // link, not the value, decides between one character and the whole text, and the second row is
    // written empty.
    LcdRig unlinked(kLcd, {2});
    unlinked.strings[2] = "Hello";
    AttachLcd(unlinked);
    unlinked.Trigger(2);
    EXPECT_EQ(unlinked.Log(), "CPhidgetTextLCD_setDisplayString(h,0,\"Hello\")\n"
                              "CPhidgetTextLCD_setDisplayString(h,1,\"\")\n");
}

TEST(PhidgetsTextLcdComponent, ContrastBrightnessCursorBacklightAndScreen) {
    // Contrast is limited to 0..255 and then inverted: 100 gives 255 - 100 = 155, and 300 becomes
    // 255 and gives 0. Brightness has the same limits without the inversion. For the cursor, any
    // of the nonzero values here turns it on, but only 2 makes it blink. A position by itself
    // makes no call, since it is used when the text is written.
    const struct {
        WORD input;
        std::int32_t value;
        const char* log;
    } cases[] = {
        {6, 0, "CPhidgetTextLCD_setContrast(h,255)\n"},
        {6, 300, "CPhidgetTextLCD_setContrast(h,0)\n"},
        {6, -5, "CPhidgetTextLCD_setContrast(h,255)\n"},
        {6, 100, "CPhidgetTextLCD_setContrast(h,155)\n"},
        {7, 300, "CPhidgetTextLCD_setBrightness(h,255)\n"},
        {7, -1, "CPhidgetTextLCD_setBrightness(h,0)\n"},
        {4, 0, "CPhidgetTextLCD_setCursorOn(h,0)\nCPhidgetTextLCD_setCursorBlink(h,0)\n"},
        {4, 1, "CPhidgetTextLCD_setCursorOn(h,1)\nCPhidgetTextLCD_setCursorBlink(h,0)\n"},
        {4, 2, "CPhidgetTextLCD_setCursorOn(h,1)\nCPhidgetTextLCD_setCursorBlink(h,1)\n"},
        {4, -1, "CPhidgetTextLCD_setCursorOn(h,1)\nCPhidgetTextLCD_setCursorBlink(h,0)\n"},
        {8, 1, "CPhidgetTextLCD_setScreen(h,1)\n"},
        {3, 5, ""},
    };
    for (const auto& c : cases) {
        LcdRig rig(kLcd, {c.input});
        rig.ints[c.input] = c.value;
        AttachLcd(rig);
        rig.Trigger(c.input);
        EXPECT_EQ(rig.Log(), c.log) << "input " << c.input << " = " << c.value;
    }
    // The backlight reads a bool, which the table above has no column for.
    LcdRig rig(kLcd, {5});
    rig.bools[5] = true;
    AttachLcd(rig);
    rig.Trigger(5);
    EXPECT_EQ(rig.Log(), "CPhidgetTextLCD_setBacklight(h,1)\n");
}

TEST(PhidgetsTextLcdComponent, ARefusedScreenSizeChangesNothing) {
    LcdRig rig(kLcd, {9});
    AttachLcd(rig);
    for (const char* size : {"10x20", "3x20", "2x30", ""}) {
        rig.strings[9] = size;
        rig.Trigger(9);
    }
    // The log is read once after all four sizes, so a call made for any one of them would show up
    // here.
    EXPECT_EQ(rig.Log(), "");
    EXPECT_EQ(rig.component->GetScreenSize(), 7);
    // An accepted size after the refusals shows that the input still works, and that the stored
    // code changes together with the library call.
    rig.strings[9] = " 4X20 ";
    rig.Trigger(9);
    EXPECT_EQ(rig.Log(), "CPhidgetTextLCD_setScreenSize(h,8)\n");
    EXPECT_EQ(rig.component->GetScreenSize(), 8);
}

TEST(PhidgetsTextLcdComponent, WhileNotAttachedTheInputsDoNothing) {
    LcdRig rig(kLcd, {2, 4, 5, 6, 7, 8, 9});
    rig.strings[2] = "text";
    rig.strings[9] = "4x20";
    rig.Open();
    rig.fake.Reset();
    // The loop also triggers input 3, which is not linked. The 4x20 on input 9 must not even be
    // stored, so the size below is still 7.
    for (WORD input = 2; input <= 9; ++input) rig.Trigger(input);
    EXPECT_EQ(rig.Log(), "");
    EXPECT_EQ(rig.component->GetScreenSize(), 7);
}

TEST(PhidgetsTextLcdComponent, TheAttachAppliesScreenAndSizeFirstThenEveryLinkedInputInOrder) {
    LcdRig rig(kLcd, {2, 4, 6, 8, 9});
    // Three lines show why the size has to come before the text. On the default two rows,
    // "a\nb\nc" would be laid out as "a" and "b\nc".
    rig.strings[2] = "a\nb\nc";
    rig.ints[4] = 1;
    rig.ints[6] = 55;
    rig.ints[8] = 1;
    rig.strings[9] = "4x20";
    rig.Open();
    rig.fake.Reset();
    rig.Attach(0x52);
    EXPECT_TRUE(rig.Attached()) << "any id is accepted";
    // Screen and size appear twice: once up front, then again when the linked inputs run in
    // ascending order as 2, 4, 6, 8, 9. The contrast of 55 arrives as 255 - 55 = 200.
    EXPECT_EQ(rig.Log(), "CPhidget_getDeviceID(h)\n"
                         "CPhidgetTextLCD_setScreen(h,1)\n"
                         "CPhidgetTextLCD_setScreenSize(h,8)\n"
                         "CPhidgetTextLCD_setDisplayString(h,0,\"a\")\n"
                         "CPhidgetTextLCD_setDisplayString(h,1,\"b\")\n"
                         "CPhidgetTextLCD_setDisplayString(h,2,\"c\")\n"
                         "CPhidgetTextLCD_setDisplayString(h,3,\"\")\n"
                         "CPhidgetTextLCD_setCursorOn(h,1)\n"
                         "CPhidgetTextLCD_setCursorBlink(h,0)\n"
                         "CPhidgetTextLCD_setContrast(h,200)\n"
                         "CPhidgetTextLCD_setScreen(h,1)\n"
                         "CPhidgetTextLCD_setScreenSize(h,8)\n");
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{0, 0})) << "false at the open, true at the attach";
}
