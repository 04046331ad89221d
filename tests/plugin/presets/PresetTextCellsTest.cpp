/*
 * Checks the helpers that take a preset table text apart from its front: each call removes what it
 * consumed from the CString, so the next call continues at the remainder. The delimiter that ended
 * a cell stays in the text.
 */
#include "plugin/presets/PresetTextCells.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* text;
    const char* value;
    const char* rest;
};

// Leading blanks and tabs are skipped, and backslash escapes are decoded. The default applies when
// a line break follows at once, but not at the end of the text, where the value is empty.
TEST(PresetTextCells, FieldsEndAtTabOrLineBreakAndTakeTheDefaultOnlyForAnEmptyCellAtALineEnd) {
    for (const FieldCase& c : {FieldCase{"  a b\tc", "a b", "\tc"}, FieldCase{"\t\tx\r\n", "x", "\r\n"},
                               FieldCase{"\r\nx", "dflt", "\r\nx"}, FieldCase{"\nx", "dflt", "\nx"},
                               FieldCase{"tail", "tail", ""}, FieldCase{"", "", ""}, FieldCase{"\t ", "", ""},
                               FieldCase{"a\\tb\\\\\t", "a\tb\\", "\t"}}) {
        SCOPED_TRACE(c.text);
        CString text = c.text;
        CString value;
        ReadTextField(text, value, "dflt");
        EXPECT_STREQ(value.GetString(), c.value);
        EXPECT_STREQ(text.GetString(), c.rest);
    }
}

TEST(PresetTextCells, NumbersAreTheLongestRunOfTheirCharacters) {
    struct Case {
        const char* text;
        float value;
        const char* rest;
    };
    // Unlike text fields, numbers take the default at the end of the text too. A lone "e" counts
    // as a number run and gives 0, not 7.
    for (const Case& c : {Case{"\t 0.5\tx", 0.5f, "\tx"}, Case{"-1e2x", -100.0f, "x"}, Case{"\r\n", 7.0f, "\r\n"},
                          Case{"", 7.0f, ""}, Case{"e", 0.0f, ""}}) {
        SCOPED_TRACE(c.text);
        CString text = c.text;
        float value = 0;
        ReadTextFloat(text, value, 7.0f);
        EXPECT_EQ(value, c.value);
        EXPECT_STREQ(text.GetString(), c.rest);
    }
    // The point is no integer character, so reading stops after 12.
    CString text = " +12.5";
    std::int32_t value = 0;
    ReadTextInt(text, value, 3);
    EXPECT_EQ(value, 12);
    EXPECT_STREQ(text.GetString(), ".5");
}

TEST(PresetTextCells, SkipLineRestKeepsTheLineBreak) {
    CString text = "abc\r\ndef";
    SkipLineRest(text);
    EXPECT_STREQ(text.GetString(), "\r\ndef");
    CString last = "abc";
    SkipLineRest(last);
    EXPECT_TRUE(last.IsEmpty());
}

}  // namespace
