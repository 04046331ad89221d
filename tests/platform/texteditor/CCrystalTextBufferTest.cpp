/*
 * Drives a text buffer through inserts, deletes, line flags and undo, and checks the lines, flags
 * and positions it reports back. SetText resets a buffer and inserts a whole text at 0, 0; Lines
 * reads the result back as strings, so tests can compare plain vectors. The view argument of an
 * edit may be null; the undo test passes a recording view to see what a flushed group reports.
 * InsertText, Undo and Redo write the resulting position into their line and column arguments.
 */
#include "platform/texteditor/CCrystalTextBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/texteditor/CCrystalTextView.h"

namespace {

using namespace std::string_literals;

// InitNew comes first because InsertText adds to what the buffer holds. An empty text has to count
// as a successful insert too, since one test passes "". A failing ASSERT leaves this helper, not
// the test that called it.
void SetText(CCrystalTextBuffer& buffer, std::string_view text) {
    buffer.InitNew();
    int line = 0, column = 0;
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 0, text, line, column));
}

std::vector<std::string> Lines(const CCrystalTextBuffer& buffer) {
    std::vector<std::string> lines;
    for (int i = 0; i < buffer.GetLineCount(); ++i) lines.emplace_back(buffer.GetLine(i));
    return lines;
}

// Keeps the action code and text of what the view is told, in order of arrival.
struct RecordingView : CCrystalTextView {
    void OnEditOperation(int action, const std::string& text) override { operations.emplace_back(action, text); }
    std::vector<std::pair<int, std::string>> operations;
};

TEST(CCrystalTextBuffer, EmptyBufferIsOneEmptyLine) {
    CCrystalTextBuffer buffer;
    // Pass 0 looks at a newly built buffer, pass 1 at one reset by InitNew, pass 2 at one emptied
    // by FreeAll. The text and flag added at the end of a pass give the reset something to remove,
    // including an undo step.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(buffer.GetLineCount(), 1);
        EXPECT_EQ(buffer.GetLineLength(0), 0);
        EXPECT_STREQ(buffer.GetText(), "");
        EXPECT_EQ(buffer.GetLineFlags(0), 0u);
        EXPECT_FALSE(buffer.CanUndo());
        SetText(buffer, "x\r\ny");
        buffer.SetLineFlag(1, 0x10, true);
        if (pass == 0) buffer.InitNew();
        else buffer.FreeAll();
    }
}

TEST(CCrystalTextBuffer, LineOfCharOffset) {
    struct Case {
        std::string text;
        long long offset;
        int line;
    } const cases[] = {
        {"a\r\nb", 0, 0}, {"a\r\nb", 1, 0}, {"a\r\nb", 2, 0}, {"a\r\nb", 3, 1},  {"a\r\nb", 4, 1},
        {"a\r\nb", 5, -1}, {"a\r\nb", -1, -1}, {"", 0, 0},    {"", 1, -1},       {"\r\n", 1, 0},
        {"\r\n", 2, 1},   {"\r\n", 3, -1},  {"ab\0c\r\nd"s, 3, 0}, {"ab\0c\r\nd"s, 6, 1}, {"ab\0c\r\nd"s, 8, -1},
    };
    CCrystalTextBuffer buffer;
    for (const Case& c : cases) {
        SetText(buffer, c.text);
        EXPECT_EQ(buffer.GetLineOfCharOffset(c.offset), c.line) << c.text.size() << " chars, offset " << c.offset;
    }
}

TEST(CCrystalTextBuffer, InsertedLineEndsBecomeCrLf) {
    // CR LF, a lone LF and a lone CR are one break apiece. "\n\r" is therefore two breaks and
    // three empty lines, not one reversed pair. Zero bytes are ordinary characters.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        std::string whole;
    } const cases[] = {
        {"a\r\nb", {"a", "b"}, "a\r\nb"},
        {"a\nb\rc", {"a", "b", "c"}, "a\r\nb\r\nc"},
        {"\r\n", {"", ""}, "\r\n"},
        {"x\r", {"x", ""}, "x\r\n"},
        {"\n\r", {"", "", ""}, "\r\n\r\n"},
        {"a\0b\r\n\0"s, {"a\0b"s, "\0"s}, "a\0b\r\n\0"s},
    };
    CCrystalTextBuffer buffer;
    for (const Case& c : cases) {
        SetText(buffer, c.text);
        EXPECT_EQ(Lines(buffer), c.lines);
        // View carries the length, so the comparison goes on past a zero byte, where a C string
        // comparison would stop.
        const CString whole = buffer.GetText();
        EXPECT_EQ(std::string(whole.View()), c.whole);
    }
}

TEST(CCrystalTextBuffer, InsertAndDeleteInsideLines) {
    CCrystalTextBuffer buffer;
    SetText(buffer, "abcd\r\nefgh");
    // Starting at -1 shows that InsertText really writes both values.
    int line = -1, column = -1;
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 2, "X\r\nY", line, column));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"abX", "Ycd", "efgh"}));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);
    // A column past the line's end is its end.
    ASSERT_TRUE(buffer.InsertText(nullptr, 2, 99, "!", line, column));
    EXPECT_EQ(buffer.GetLine(2), "efgh!");
    // Column 99 was pulled back to 4, the length of "efgh", and the "!" moves it to 5.
    EXPECT_EQ(column, 5);
    EXPECT_EQ(std::string(buffer.GetText(0, 1, 2, 2)), "bX\r\nYcd\r\nef");
    // Deleting over line ends joins what is left of the first and last lines: "a" and "gh!".
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 1, 2, 2));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"agh!"}));
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 1, 0, 3));
    EXPECT_EQ(buffer.GetLine(0), "a!");
    // Lines that do not exist: nothing changes.
    EXPECT_FALSE(buffer.InsertText(nullptr, 1, 0, "z", line, column));
    EXPECT_FALSE(buffer.InsertText(nullptr, -1, 0, "z", line, column));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 0, 0, 1, 0));
    EXPECT_STREQ(buffer.GetText(), "a!");
}

TEST(CCrystalTextBuffer, HeadLineKeepsItsFlagsAcrossEdits) {
    CCrystalTextBuffer buffer;
    SetText(buffer, "one\r\ntwo\r\nthree");
    buffer.SetLineFlag(0, 0x1, true);
    buffer.SetLineFlag(2, 0x100, true);
    int line = 0, column = 0;
    buffer.InsertText(nullptr, 0, 3, "\r\nnew", line, column);
    EXPECT_EQ(buffer.GetLineFlags(0), 0x1u);
    EXPECT_EQ(buffer.GetLineFlags(1), 0u);
    EXPECT_EQ(buffer.GetLineFlags(3), 0x100u);
    // The joined line keeps the flags of the line where the delete began; the 0x100 of "three" is
    // not merged in.
    buffer.DeleteText(nullptr, 0, 3, 3, 0);
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"onethree"}));
    EXPECT_EQ(buffer.GetLineFlags(0), 0x1u);
}

TEST(CCrystalTextBuffer, UndoGroupsCarryTheirOperationCode) {
    CCrystalTextBuffer buffer;
    RecordingView view;
    view.AttachToBuffer(&buffer);
    int line = 0, column = 0;
    buffer.BeginUndoGroup();
    buffer.InsertText(&view, 0, 0, "ab", line, column, CE_ACTION_TYPING);
    // The second insert of the same group: the flush reports this text alone, not "ab" as well,
    // yet one Undo takes back both.
    buffer.InsertText(&view, 0, 2, "\r\ncd", line, column, CE_ACTION_TYPING);
    buffer.FlushUndoGroup(&view);
    buffer.BeginUndoGroup();
    buffer.DeleteText(&view, 0, 1, 1, 1, CE_ACTION_DELETE);
    buffer.FlushUndoGroup(&view);
    // A group without edits reports nothing.
    buffer.BeginUndoGroup();
    buffer.FlushUndoGroup(&view);
    EXPECT_EQ(view.operations, (std::vector<std::pair<int, std::string>>{{CE_ACTION_TYPING, "\r\ncd"}, {CE_ACTION_DELETE, "b\r\nc"}}));
    EXPECT_STREQ(buffer.GetText(), "ad");

    // The code belongs to the group that the next Undo would take back, so it changes to typing
    // after the delete is undone.
    EXPECT_EQ(buffer.GetUndoAction(), CE_ACTION_DELETE);
    ASSERT_TRUE(buffer.Undo(line, column));
    EXPECT_STREQ(buffer.GetText(), "ab\r\ncd");
    EXPECT_EQ(buffer.GetUndoAction(), CE_ACTION_TYPING);
    ASSERT_TRUE(buffer.Undo(line, column));
    EXPECT_STREQ(buffer.GetText(), "");
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 0);
    EXPECT_FALSE(buffer.CanUndo());
    ASSERT_TRUE(buffer.Redo(line, column));
    EXPECT_STREQ(buffer.GetText(), "ab\r\ncd");
    // Redo leaves the position at the end of the group's last insert, after "cd".
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 2);
    // A new edit drops what could be redone.
    buffer.InsertText(&view, 1, 2, "e", line, column, CE_ACTION_TYPING);
    EXPECT_FALSE(buffer.CanRedo());
    // The "e" was inserted outside a group and still forms an undo step of its own.
    ASSERT_TRUE(buffer.Undo(line, column));
    EXPECT_STREQ(buffer.GetText(), "ab\r\ncd");
}

TEST(CCrystalTextBuffer, MergedGroupUndoesWithThePrevious) {
    CCrystalTextBuffer buffer;
    int line = 0, column = 0;
    buffer.BeginUndoGroup();
    buffer.InsertText(nullptr, 0, 0, "a", line, column, CE_ACTION_TYPING);
    buffer.FlushUndoGroup(nullptr);
    // Passing true ties this group to the one before it, so a single Undo removes both letters.
    buffer.BeginUndoGroup(true);
    buffer.InsertText(nullptr, 0, 1, "b", line, column, CE_ACTION_TYPING);
    buffer.FlushUndoGroup(nullptr);
    ASSERT_TRUE(buffer.Undo(line, column));
    EXPECT_STREQ(buffer.GetText(), "");
}

TEST(CCrystalTextBuffer, HundredThousandLinesInOneInsertAndOneDelete) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + "\r\n";
    CCrystalTextBuffer buffer;
    SetText(buffer, text);
    // The text ends with a line end, so an empty line follows the 100000 written ones.
    ASSERT_EQ(buffer.GetLineCount(), 100001);
    EXPECT_EQ(buffer.GetLine(99999), "line 99999");
    EXPECT_EQ(buffer.GetText().GetLength(), int(text.size()));
    EXPECT_EQ(buffer.GetLineOfCharOffset((long long)text.size() - 1), 99999);
    // Column 0 of the last, empty line is the end of the text, so this deletes everything in one
    // step.
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 0, 100000, 0));
    EXPECT_EQ(buffer.GetLineCount(), 1);
    int line = 0, column = 0;
    ASSERT_TRUE(buffer.Undo(line, column));
    EXPECT_EQ(buffer.GetLineCount(), 100001);
    EXPECT_EQ(std::string(buffer.GetText().View()), text);
}

}  // namespace
