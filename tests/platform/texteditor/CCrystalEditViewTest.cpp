/*
 * Drives the text editing view without a window: the tests call its typing, caret, mouse,
 * clipboard and search methods directly, then compare text, caret, selection and scroll position.
 * EditRig joins a view to its own buffer and a client area of fixed size, and records the
 * operations the view reports. Positions are POINTs with the column in x and the line in y, both
 * from 0, and line ends read back as CR LF. Many tests undo and compare again, because how edits
 * group into undo steps is part of what is checked.
 */
#include "platform/texteditor/CCrystalEditView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gdiplus/Canvas.h"
#include "platform/mfc/CDC.h"
#include "platform/texteditor/CCrystalTextBuffer.h"

namespace {

using Move = CCrystalEditView::Move;

// An editing view over its buffer in a client area of 10 lines, noting the undo groups it is told of.
struct EditRig : CCrystalEditView {
    // The text goes into the buffer before the view is attached. The font has to be set before the
    // client area, whose height is ten times the line height that the font gives.
    explicit EditRig(const std::string& text) {
        int line = 0, column = 0;
        buffer.InsertText(nullptr, 0, 0, text, line, column);
        AttachToBuffer(&buffer);
        SetFont("Courier New", 20);
        client = RECT{0, 0, 400, 10 * GetLineHeight()};
        SetPaintRect(&client);
    }
    void OnEditOperation(int action, const std::string& text) override { groups.emplace_back(action, text); }
    std::string Text() const { return std::string(buffer.GetText().View()); }
    POINT Caret() const { return GetCursorPos(); }

    CCrystalTextBuffer buffer;
    // Kept as a member because the painting test needs the same rectangle for its canvas and for
    // Paint.
    RECT client{};
    std::vector<std::pair<int, std::string>> groups;
};

::testing::AssertionResult At(const POINT& p, int x, int y) {
    if (p.x == x && p.y == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "caret at (" << p.x << ", " << p.y << "), not (" << x << ", " << y << ")";
}

}  // namespace

TEST(CrystalEditView, TypingReplacesTheSelectionAndConsecutiveCharactersUndoTogether) {
    EditRig view("abc");
    view.SetCursorPos(POINT{3, 0});
    view.TypeText("d");
    view.TypeText("e");
    EXPECT_EQ(view.Text(), "abcde");
    EXPECT_TRUE(At(view.Caret(), 5, 0));
    // Two operations are reported although a single Undo below takes back both characters: reports
    // and undo steps are counted differently.
    ASSERT_EQ(view.groups.size(), 2u);
    EXPECT_EQ(view.groups[1], std::make_pair(int(CE_ACTION_TYPING), std::string("e")));
    ASSERT_TRUE(view.Undo());
    EXPECT_EQ(view.Text(), "abc");
    ASSERT_TRUE(view.Redo());
    EXPECT_EQ(view.Text(), "abcde");
    // The caret runs back from column 5 to 0 and selects all of "abcde", so the next character
    // replaces the whole line. One Undo then restores the text replaced.
    view.MoveCaret(Move::LineStart, true);
    view.TypeText("x");
    EXPECT_EQ(view.Text(), "x");
    view.Undo();
    EXPECT_EQ(view.Text(), "abcde");
}

TEST(CrystalEditView, EnterKeepsTheIndentationOfItsLine) {
    struct Case {
        const char* text;
        int x;
        const char* after;
        int caretX;
    };
    // The new line takes over only the blanks to the left of the caret. In the third case the
    // caret is at 2 of three blanks: two stay above, and the new line gets two as indentation plus
    // the one that followed, three in all, with the caret at 2. In the last case nothing is to the
    // left, so nothing is added.
    for (const Case& c : {Case{"\t  ab", 5, "\t  ab\r\n\t  ", 3}, Case{"ab", 1, "a\r\nb", 0}, Case{"   ", 2, "  \r\n   ", 2},
                          Case{"    x", 0, "\r\n    x", 0}}) {
        EditRig view(c.text);
        view.SetCursorPos(POINT{c.x, 0});
        view.NewLine();
        EXPECT_EQ(view.Text(), c.after) << c.text;
        EXPECT_TRUE(At(view.Caret(), c.caretX, 1)) << c.text;
        view.Undo();
        EXPECT_EQ(view.Text(), c.text);
    }
}

TEST(CrystalEditView, BackspaceAndDeleteJoinLinesAtTheirEdgesAndTellTheirOperations) {
    EditRig view("ab\r\ncd");
    view.SetCursorPos(POINT{0, 1});
    view.Backspace();
    EXPECT_EQ(view.Text(), "abcd");
    // The caret ends at the seam, column 2, the old length of the first line.
    EXPECT_TRUE(At(view.Caret(), 2, 0));
    view.SetCursorPos(POINT{0, 0});
    // At the very start there is nothing to remove, and no undo step may arise from it: the Undo
    // below has to bring back the line end removed before.
    view.Backspace();
    EXPECT_EQ(view.Text(), "abcd");
    view.Undo();
    view.SetCursorPos(POINT{2, 0});
    view.DeleteForward();
    EXPECT_EQ(view.Text(), "abcd");
    EXPECT_EQ(view.groups.back().first, CE_ACTION_DELETE);
    view.SetCursorPos(POINT{4, 0});
    // The same at the other end: deleting after the last character changes nothing.
    view.DeleteForward();
    EXPECT_EQ(view.Text(), "abcd");
    view.SetCursorPos(POINT{1, 0});
    // Selects "bc", from column 1 to 3; the delete then takes the selection and not one character
    // after it.
    view.MoveCaret(Move::Right, true);
    view.MoveCaret(Move::Right, true);
    view.DeleteForward();
    EXPECT_EQ(view.Text(), "ad");
    EXPECT_EQ(view.groups.back().first, CE_ACTION_DELETE);
    view.Tab();
    EXPECT_EQ(view.Text(), "a\td");
}

TEST(CrystalEditView, CaretMovesKeepTheirColumnAndExtendTheSelection) {
    EditRig view("abcdef\r\nab\r\nabcdef\r\n  x");
    view.SetCursorPos(POINT{5, 0});
    view.MoveCaret(Move::Down, false);
    // The line has only two characters, so the caret stops at 2, but the wanted column 5 is
    // remembered and used again on the longer line below.
    EXPECT_TRUE(At(view.Caret(), 2, 1));
    view.MoveCaret(Move::Down, false);
    EXPECT_TRUE(At(view.Caret(), 5, 2));
    // From column 5, one step reaches the end of the line and the next crosses to the start of the
    // following one.
    view.MoveCaret(Move::Right, false);
    view.MoveCaret(Move::Right, false);
    EXPECT_TRUE(At(view.Caret(), 0, 3));
    view.MoveCaret(Move::LineStart, false);
    // The first move goes to the first character that is not blank, the second to column 0.
    EXPECT_TRUE(At(view.Caret(), 2, 3));
    view.MoveCaret(Move::LineStart, false);
    EXPECT_TRUE(At(view.Caret(), 0, 3));
    view.MoveCaret(Move::Left, false);
    EXPECT_TRUE(At(view.Caret(), 6, 2));
    view.MoveCaret(Move::TextStart, true);
    EXPECT_EQ(view.GetSelectedText(), "abcdef\r\nab\r\nabcdef");
    // With a selection and no extending, Right goes to the end of the selection instead of one
    // step from the caret, which was at the text start.
    view.MoveCaret(Move::Right, false);
    EXPECT_TRUE(At(view.Caret(), 6, 2));
    EXPECT_FALSE(view.HasSelection());
    view.MoveCaret(Move::TextEnd, false);
    EXPECT_TRUE(At(view.Caret(), 3, 3));
    view.MoveCaret(Move::WordLeft, false);
    EXPECT_TRUE(At(view.Caret(), 2, 3));
    view.SelectAll();
    EXPECT_EQ(view.GetSelectedText(), view.Text());
}

TEST(CrystalEditView, ClipboardOperationsWorkOnTheSelectionAsOneUndoStepEach) {
    EditRig view("one two");
    std::string text;
    // Nothing is selected, so there is nothing to copy and the answer is false.
    EXPECT_FALSE(view.Copy(text));
    view.SetCursorPos(POINT{4, 0});
    view.MoveCaret(Move::LineEnd, true);
    ASSERT_TRUE(view.Cut(text));
    EXPECT_EQ(text, "two");
    EXPECT_EQ(view.Text(), "one ");
    EXPECT_EQ(view.groups.back().first, CE_ACTION_CUT);
    view.MoveCaret(Move::TextStart, false);
    ASSERT_TRUE(view.Paste("a\r\nb"));
    EXPECT_EQ(view.Text(), "a\r\nbone ");
    EXPECT_TRUE(At(view.Caret(), 1, 1));
    EXPECT_EQ(view.groups.back().first, CE_ACTION_PASTE);
    // Steps come back in reverse order: first the paste, then the cut.
    view.Undo();
    EXPECT_EQ(view.Text(), "one ");
    view.Undo();
    EXPECT_EQ(view.Text(), "one two");
}

TEST(CrystalEditView, ClicksAndDragsPlaceTheCaretAndTheCaretStaysInSight) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    EditRig view(text);
    const int w = view.GetCharWidth(), h = view.GetLineHeight(), left = view.GetMarginWidth();
    view.ClickAt(POINT{left + 2 * w + 1, 2 * h + 1}, false);
    EXPECT_TRUE(At(view.Caret(), 2, 2));
    view.DragTo(POINT{left + 100 * w, 3 * h + 1});
    EXPECT_EQ(view.GetSelectedText(), "ne 2\r\nline 3");
    view.ClickAt(POINT{0, 0}, true);
    EXPECT_EQ(view.GetSelectedText(), "line 0\r\nline 1\r\nli");
    view.MoveCaret(Move::TextEnd, false);
    EXPECT_EQ(view.GetTopLine(), 20);
    view.MoveCaret(Move::PageUp, false);
    // Only the visible range is checked, so how far a page moves is left open.
    EXPECT_LE(view.GetTopLine(), view.GetCursorPos().y);
    EXPECT_GT(view.GetTopLine() + view.GetScreenLines(), view.GetCursorPos().y);
    view.MoveCaret(Move::TextStart, false);
    EXPECT_EQ(view.GetTopLine(), 0);
}

// A line longer than the view: the caret's column stays in sight, a click counts from the first
// column shown, and the text is painted from it.
TEST(CrystalEditView, ALongLineScrollsSidewaysWithTheCaret) {
    const std::string blanks(60, ' ');
    EditRig view(blanks + "XXXX\r\nshort");
    const int columns = view.GetScreenChars();
    ASSERT_GT(columns, 10);
    // The 60 blanks must be wider than the view; otherwise the X's would be in sight from the
    // start and the first count could not be 0.
    ASSERT_LT(columns, 60);
    // Paints the view on a fresh canvas and counts the dark pixels of the first line right of the
    // margin. Zero means that only blanks are shown there.
    const auto ink = [&] {
        gdiplus_test::Canvas canvas(400, int(view.client.bottom));
        CDC dc(canvas.graphics);
        view.Paint(dc, view.client);
        int dark = 0;
        for (int y = 0; y < view.GetLineHeight(); ++y)
            for (int x = view.GetMarginWidth(); x < 400; ++x) dark += gdiplus_test::Red(canvas.At(x, y)) < 100;
        return dark;
    };
    EXPECT_EQ(ink(), 0) << "only blanks in sight";
    view.MoveCaret(Move::LineEnd, false);
    // The caret is at column 64, behind the last character, and needs a cell of its own. With 40
    // columns, for example, the first one shown is 25 and the last 64.
    EXPECT_EQ(view.GetOffsetChar(), 64 - columns + 1);
    EXPECT_GT(ink(), 0) << "the X's painted";
    // A click on the first cell shown is the first column shown.
    const int w = view.GetCharWidth();
    // A quarter of a cell in is closer to its left edge, so the click belongs in front of that
    // character.
    view.ClickAt(POINT{LONG(view.GetMarginWidth() + w / 4), 1}, false);
    EXPECT_TRUE(At(view.Caret(), view.GetOffsetChar(), 0));
    // Back to the line start, and down to a short line, the first column comes back.
    view.MoveCaret(Move::LineEnd, false);
    view.MoveCaret(Move::Down, false);
    EXPECT_TRUE(At(view.Caret(), 5, 1));
    // The view was scrolled further right than column 5, and it moves back only as far as the
    // caret needs.
    EXPECT_EQ(view.GetOffsetChar(), 5);
    view.MoveCaret(Move::LineStart, false);
    EXPECT_EQ(view.GetOffsetChar(), 0);
    EXPECT_EQ(ink(), 0);
}

TEST(CrystalEditView, FindSelectsTheNextOccurrenceAndWrapsRound) {
    EditRig view("alpha beta\r\nBeta gamma\r\nbeta");
    view.SetCursorPos(POINT{0, 0});
    ASSERT_TRUE(view.FindText("beta", true));
    EXPECT_EQ(view.GetSelectionStart().x, 6);
    EXPECT_EQ(view.GetSelectionStart().y, 0);
    // The selection is what was sought: the search goes on after it; "Beta" needs no match case.
    ASSERT_TRUE(view.FindText("beta", true));
    EXPECT_TRUE(At(view.GetSelectionStart(), 0, 2));
    // No match is left below, so the search starts again from the top.
    ASSERT_TRUE(view.FindText("beta", true));
    EXPECT_TRUE(At(view.GetSelectionStart(), 6, 0));
    ASSERT_TRUE(view.FindText("beta", false));
    EXPECT_TRUE(At(view.GetSelectionStart(), 0, 1));
    // Both a missing text and an empty one answer false.
    EXPECT_FALSE(view.FindText("delta", false));
    EXPECT_FALSE(view.FindText("", false));
}

TEST(CrystalEditView, FindUpSelectsTheNearestOccurrenceBeforeTheSelectionAndWrapsToTheBottom) {
    EditRig view("one two One\r\none");
    view.MoveCaret(Move::TextEnd, false);
    const POINT expected[] = {{0, 1}, {8, 0}, {0, 0}, {0, 1}};
    for (const POINT& at : expected) {
        ASSERT_TRUE(view.FindText("one", false, true));
        EXPECT_TRUE(At(view.GetSelectionStart(), at.x, at.y));
        // The selected text comes from the buffer and keeps its own case, whatever was typed as
        // the search text.
        EXPECT_EQ(view.GetSelectedText(), at.y == 0 && at.x == 8 ? "One" : "one");
    }
    view.SetCursorPos(POINT{5, 0});
    ASSERT_TRUE(view.FindText("One", true, true));
    EXPECT_TRUE(At(view.GetSelectionStart(), 8, 0)) << "matching case, the only one is after the caret: wrapped";
}

TEST(CrystalEditView, ALineEndInTheTextSoughtMatchesTheOneBetweenLines) {
    // CR LF, LF and CR in the search text all stand for the one break between two lines.
    for (const char* sought : {"b\r\nc", "b\nc", "b\rc"}) {
        SCOPED_TRACE(sought);
        EditRig view("ab\r\ncd\r\nab\r\ncd");
        ASSERT_TRUE(view.FindText(sought, true));
        EXPECT_TRUE(At(view.GetSelectionStart(), 1, 0));
        EXPECT_TRUE(At(view.GetSelectionEnd(), 1, 1));
        EXPECT_TRUE(view.ReplaceSelection(sought, "-", true));
        EXPECT_EQ(view.Text(), "a-d\r\nab\r\ncd");
        EXPECT_TRUE(At(view.GetSelectionStart(), 1, 1)) << "the next one found";
        // Takes back the single replacement, so that ReplaceAll starts from both matches again.
        view.Undo();
        EXPECT_EQ(view.ReplaceAll(sought, "", true), 2);
        EXPECT_EQ(view.Text(), "ad\r\nad");
        view.Undo();
        EXPECT_EQ(view.Text(), "ab\r\ncd\r\nab\r\ncd") << "one undo step";
    }
    EditRig split("x,y,z");
    EXPECT_EQ(split.ReplaceAll(",", "\r\n", true), 2);
    EXPECT_EQ(split.Text(), "x\r\ny\r\nz");
    // Two breaks in a row ask for an empty line, and there is none between "x" and "y".
    EXPECT_FALSE(split.FindText("x\n\ny", true));
}

TEST(CrystalEditView, ReplaceTakesTheSelectionOnlyWhenItIsTheTextSoughtAndReplaceAllIsOneUndoStep) {
    EditRig view("a-b-c\r\n-d");
    view.SetCursorPos(POINT{0, 0});
    // Nothing selected: the first replace only finds.
    EXPECT_FALSE(view.ReplaceSelection("-", "+", true));
    EXPECT_TRUE(At(view.GetSelectionStart(), 1, 0));
    // Now the selection is the text sought, so it is replaced and the next match, at column 3, is
    // selected at once.
    EXPECT_TRUE(view.ReplaceSelection("-", "+", true));
    EXPECT_EQ(view.Text(), "a+b-c\r\n-d");
    EXPECT_EQ(view.groups.back().first, CE_ACTION_REPLACE);
    EXPECT_TRUE(At(view.GetSelectionStart(), 3, 0));
    EXPECT_EQ(view.ReplaceAll("-", "==", true), 2);
    EXPECT_EQ(view.Text(), "a+b==c\r\n==d");
    view.Undo();
    EXPECT_EQ(view.Text(), "a+b-c\r\n-d");
    // A replacement holding the text sought is not searched again.
    EXPECT_EQ(view.ReplaceAll("b", "bb", true), 1);
    EXPECT_EQ(view.Text(), "a+bb-c\r\n-d");
    view.GoToLine(7);
    // The text has two lines, so a number past the end leads to the last one.
    EXPECT_TRUE(At(view.Caret(), 0, 1));
}
