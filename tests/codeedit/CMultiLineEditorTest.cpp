/*
 * Tests the multi-line code editor with and without a window: margin and font size, coloured
 * drawing, saving and restoring its state, line flags, and what the owner is told about edits. The
 * editor asks its owner for a parser and a font size, and reports edits through OnCodeChanged;
 * Reparse has the parser fill one colour list per line, which drawing then uses. RestoreState and
 * SetText load text without an undo step and without colouring it, so tests call Reparse
 * themselves or use an owner that does. Pixel checks count red and dark pixels in character cells.
 */
#include "codeedit/CMultiLineEditor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "codeedit/CMultiLineEditorParser.h"
#include "codeedit/IEmbeddedEditor.h"
#include "platform/gdiplus/Canvas.h"
#include "support/ChildProcess.h"
#include "support/HeadlessWindowTest.h"
#include "support/SynthDoubles.h"
#include "window/CWnd.h"

namespace {

using gdiplus_test::Blue;
using gdiplus_test::Canvas;
using gdiplus_test::Green;
using gdiplus_test::Red;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Hands the editor the line lists it was given.
struct ScriptedParser : CMultiLineEditorParser {
    void Parse(CMultiLineEditor&, std::vector<ColourSpanList>& out) override {
        ++calls;
        // The whole output is replaced, so lists from an earlier parse do not survive a call.
        out = lines;
    }
    std::vector<ColourSpanList> lines;
    int calls = 0;
};

// The plainest owner: it ignores changes and has no parser until a test sets one. The pointer is
// not owned, so the parser has to outlive its use by the editor.
struct Owner : IEmbeddedEditor {
    CMultiLineEditorParser* GetParser() override { return parser; }
    float GetFontSize() override { return 16; }
    void OnCodeChanged() override {}
    int OnEditEnd(const CMultiLineStateData&, const CMultiLineStateData&) override { return 0; }
    CMultiLineEditorParser* parser = nullptr;
};

// Keeps the order in which the spans are written. Both ends of a span are included, so {0, 2}
// colours three characters.
ColourSpanList ListOf(std::vector<ColourSpan> spans) {
    ColourSpanList list;
    for (const ColourSpan& span : spans) list.Add(span);
    return list;
}

CMultiLineStateData StateOf(const char* text, int firstLine = 0) {
    CMultiLineStateData state;
    state.text = text;
    state.firstVisibleLine = firstLine;
    return state;
}

// The limits lie apart, red above 150 against below 110, so no pixel counts as both. Pale pixels
// at the edges of smoothed letters count as neither.
bool Reddish(Gdiplus::ARGB c) { return Red(c) > 150 && Green(c) < 110 && Blue(c) < 110; }
bool Dark(Gdiplus::ARGB c) { return Red(c) < 110 && Green(c) < 110 && Blue(c) < 110; }

struct Counts {
    int red = 0, dark = 0;
};

// Right and bottom are excluded, so neighbouring cells can be counted without sharing a pixel
// column.
Counts CountIn(Canvas& canvas, int left, int top, int right, int bottom) {
    Counts counts;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Gdiplus::ARGB c = canvas.At(x, y);
            counts.red += Reddish(c);
            counts.dark += Dark(c);
        }
    return counts;
}

}  // namespace

TEST(MultiLineEditorDrawing, TheMarginShowsOnlyWhenTheBoxIsWiderThanFortyAndHigherThanTwoZoomUnits) {
    struct Case {
        float width, height, zoom;
        bool margin;
        int fontHeight;
    };
    // The limits grow with the zoom: 40 x 10 = 400 wide and 2 x 10 = 20 high still show no margin,
    // 401 by 21 does. The font is twice the zoom, rounded and at least 1: 4.3 gives 8.6 and so 9,
    // while 0.2 gives 0.4 and is raised to 1.
    const Case cases[] = {
        {40, 100, 1, false, 2}, {41, 100, 1, true, 2}, {400, 20, 10, false, 20},
        {401, 21, 10, true, 20}, {200, 100, 0.2f, true, 1}, {172, 100, 4.3f, false, 9},
    };
    for (const Case& c : cases) {
        Owner owner;
        CMultiLineEditor editor(&owner);
        editor.RestoreState(StateOf("a\r\nb"));
        Canvas canvas(420, 120);
        editor.DrawInto(&canvas.graphics, Gdiplus::RectF(0, 0, c.width, c.height), c.zoom);
        EXPECT_EQ(editor.GetSelectionMargin(), c.margin) << c.width << " x " << c.height << " at " << c.zoom;
        EXPECT_EQ(editor.GetFontHeight(), c.fontHeight) << c.zoom;
        EXPECT_EQ(editor.GetFontFace(), "Courier New");
    }
}

TEST(MultiLineEditorDrawing, LinesBelowFollowTheLastPaintWithoutAWindow) {
    Owner owner;
    CMultiLineEditor editor(&owner);
    Canvas canvas(200, 200);
    editor.RestoreState(StateOf("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"));
    // Without a window the answer comes from the last paint, so before the first one it is false
    // however long the text is.
    EXPECT_FALSE(editor.HasLinesBelow());
    editor.DrawInto(&canvas.graphics, Gdiplus::RectF(0, 0, 200, 200), 20);
    EXPECT_TRUE(editor.HasLinesBelow());
    editor.RestoreState(StateOf("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8", 6));
    editor.DrawInto(&canvas.graphics, Gdiplus::RectF(0, 0, 200, 200), 20);
    EXPECT_FALSE(editor.HasLinesBelow());
    EXPECT_EQ(editor.GetTopLine(), 6);
}

TEST(MultiLineEditorDrawing, EachLineIsDrawnInItsSpansAndLinesBeyondTheListsPlain) {
    ScriptedParser parser;
    // One list for two lines of text. The spans cover characters 0 to 2 and 3 to 5, both ends
    // included, so "def" is red, and the space and "ab" are black.
    parser.lines = {ListOf({{0, 2, kRed}, {3, 5, kBlack}})};
    Owner owner;
    owner.parser = &parser;
    CMultiLineEditor editor(&owner);
    editor.RestoreState(StateOf("def ab\r\ndef ab"));
    editor.Reparse();
    // Loading the text does not parse it; the single call comes from Reparse.
    ASSERT_EQ(parser.calls, 1);
    ASSERT_EQ(editor.GetColouredLines().size(), 1u);
    Canvas canvas(300, 100);
    // Zoom 10: font 20 px; a box 300 wide shows no margin.
    editor.DrawInto(&canvas.graphics, Gdiplus::RectF(0, 0, 300, 100), 10);
    Gdiplus::FontFamily family;
    editor.GetFont().GetFamily(&family);
    // The editor asks for Courier New, and the font that stands in for it decides the letter
    // shapes. With any other font the pixel counts below would mean little, so the test stops.
    ASSERT_EQ(family.ResolvedFamily(), "Liberation Mono") << "the pixel probes need fonts-liberation";
    // Character n starts at left + n * w and line n at n * h. The cell at column 3 is the space
    // and is skipped.
    const int w = editor.GetCharWidth(), h = editor.GetLineHeight(), left = editor.GetMarginWidth();
    const Counts def1 = CountIn(canvas, left, 0, left + 3 * w, h);
    const Counts ab1 = CountIn(canvas, left + 4 * w, 0, left + 6 * w, h);
    const Counts def2 = CountIn(canvas, left, h, left + 3 * w, 2 * h);
    EXPECT_GT(def1.red, 10);
    EXPECT_EQ(ab1.red, 0);
    EXPECT_GT(ab1.dark, 10);
    EXPECT_EQ(def2.red, 0);
    EXPECT_GT(def2.dark, 10);
}

TEST(MultiLineEditorDrawing, AListMadeForAnOlderTextDrawsTheRestOfTheLinePlain) {
    ScriptedParser parser;
    // The list ends after the first character. When the line has grown to "defabc", the "d" is
    // still red and the five characters after it have to be drawn plain, not dropped.
    parser.lines = {ListOf({{0, 0, kRed}})};
    Owner owner;
    owner.parser = &parser;
    CMultiLineEditor editor(&owner);
    editor.RestoreState(StateOf("d"));
    editor.Reparse();
    // The text grows without a colouring.
    editor.RestoreState(StateOf("defabc"));
    Canvas canvas(300, 100);
    editor.DrawInto(&canvas.graphics, Gdiplus::RectF(0, 0, 300, 100), 10);
    const int w = editor.GetCharWidth(), h = editor.GetLineHeight(), left = editor.GetMarginWidth();
    EXPECT_GT(CountIn(canvas, left, 0, left + w, h).red, 5);
    EXPECT_GT(CountIn(canvas, left + w, 0, left + 6 * w, h).dark, 10);
}

TEST(MultiLineEditorColouring, WithoutAParserTheLastListsStay) {
    ScriptedParser parser;
    parser.lines = {ListOf({{0, 0, kRed}})};
    Owner owner;
    owner.parser = &parser;
    CMultiLineEditor editor(&owner);
    editor.RestoreState(StateOf("d"));
    editor.Reparse();
    // Reparse without a parser must leave the old lists alone, even though the text has changed
    // since.
    owner.parser = nullptr;
    editor.RestoreState(StateOf("e"));
    editor.Reparse();
    EXPECT_EQ(editor.GetColouredLines().size(), 1u);
    // An editor may have no owner at all; Reparse then has nobody to ask and does nothing.
    CMultiLineEditor orphan(nullptr);
    orphan.Reparse();
    EXPECT_TRUE(orphan.GetColouredLines().empty());
}

TEST(MultiLineEditorState, AnEmptyBufferSavesAnEmptyTextAndMapAndTheFirstLine) {
    Owner owner;
    CMultiLineEditor editor(&owner);
    // Filled with values on purpose: SaveState has to overwrite the text, the flags and the first
    // line, not merely add to them.
    CMultiLineStateData state = StateOf("x", 3);
    state.lineFlags = {{0, 1}};
    editor.SaveState(state);
    EXPECT_EQ(state, CMultiLineStateData());
    const CMultiLineStateData marked = [] {
        CMultiLineStateData s = StateOf("a\r\nb\r\nc", 1);
        s.lineFlags = {{0, 1}, {2, int(kPlainBookmark)}};
        return s;
    }();
    editor.RestoreState(marked);
    CMultiLineStateData saved;
    editor.SaveState(saved);
    EXPECT_EQ(saved, marked);
    // The same text again: the flags the map lacks go, bookmarks too, and the view scrolls.
    CMultiLineStateData other = StateOf("a\r\nb\r\nc", 2);
    other.lineFlags = {{1, 4}};
    editor.RestoreState(other);
    EXPECT_EQ(editor.GetState(), other);
    EXPECT_EQ(editor.GetLineFlags(2), LineFlags(0));
    EXPECT_EQ(editor.GetTopLine(), 2);
}

// Files of the font machinery mapped into this process: font files and fontconfig's caches.
int FontMappings() {
    // A file mapped in several pieces counts several times, so the number is good for comparing
    // before and after, not for counting files. Where the list cannot be opened the count is 0.
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);)
        if (line.find("/fonts/") != std::string::npos || line.find("fontconfig") != std::string::npos) ++count;
    return count;
}

// An editor that is never shown (a code component's in a plug-in, whose schematic loads its text)
// measures no font: loading one costs a plug-in instance megabytes of font machinery.
TEST(MultiLineEditorState, AnEditorWithoutAnAreaLoadsItsTextWithoutAFont) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "movaps xmm0, xmm1; line " + std::to_string(i) + "\r\n";
    // In a process of its own, so no other test has brought the fonts in already.
    const int result = qm::test::RunInChildProcess([&] {
        const int before = FontMappings();
        Owner owner;
        CMultiLineEditor editor(&owner);
        editor.RestoreState(StateOf(text.c_str(), 150));
        if (editor.GetTopLine() != 150 || editor.GetText() != CString(text.c_str())) return 2;
        // A caret placed at the end keeps its line at the top: one line counts as shown.
        editor.SetCursorPos(POINT{12, 199});
        if (editor.GetTopLine() != 199) return 3;
        // This has to come before GetLineHeight below, which measures and so loads the font.
        if (FontMappings() != before) return 4;
        // The probe sees fonts: the first measure brings them in.
        if (before == 0 && (editor.GetLineHeight() <= 0 || FontMappings() == 0)) return 5;
        return 0;
    });
    EXPECT_EQ(result, 0);
}

// The text and the flags live in the buffer: what the owner reads is what the margin paints.
TEST(MultiLineEditorState, TheBufferHoldsTheTextAndTheFlagsTheMarginPaints) {
    struct MarkingParser : CMultiLineEditorParser {
        void Parse(CMultiLineEditor& editor, std::vector<ColourSpanList>&) override {
            // The error flag is taken off all lines first, so marks from an earlier parse cannot
            // pile up.
            editor.ClearLineFlags(CMultiLineEditor::kErrorLineFlag);
            // SetLineFlag replaces the whole word. Reading the old flags and adding the bit keeps
            // a bookmark or any other flag on the line.
            editor.SetLineFlag(1, std::int32_t(editor.GetLineFlags(1)) | CMultiLineEditor::kErrorLineFlag);
        }
    };
    // As the components do: every change reparses.
    struct ReparsingOwner : Owner {
        void OnCodeChanged() override {
            ++changes;
            editor->Reparse();
        }
        CMultiLineEditor* editor = nullptr;
        int changes = 0;
    };
    MarkingParser parser;
    ReparsingOwner owner;
    owner.parser = &parser;
    CMultiLineEditor editor(&owner);
    // The editor needs its owner when it is made, so the pointer back can be set only afterwards.
    // It must be in place before the first edit, because OnCodeChanged uses it unchecked.
    owner.editor = &editor;

    // The line ends are mixed on purpose: a lone line feed and a lone carriage return both come
    // back as the pair.
    editor.SetText("a\nb\rc");
    EXPECT_EQ(editor.GetText(), "a\r\nb\r\nc");
    EXPECT_EQ(editor.GetLineCount(), 3);
    EXPECT_FALSE(editor.Undo()) << "a text set whole is no edit";
    EXPECT_EQ(owner.changes, 0);

    editor.SetLineFlag(1, std::int32_t(kPlainBookmark) | 4);
    EXPECT_EQ(editor.GetLineFlags(1), kPlainBookmark | 4);
    editor.SetLineFlag(1, 4);
    EXPECT_EQ(editor.GetLineFlags(1), LineFlags(4)) << "the whole word";
    editor.SetLineFlag(7, 1);
    EXPECT_EQ(editor.GetState().lineFlags, (std::map<std::int32_t, std::int32_t>{{1, 4}})) << "no line 7";
    editor.SetText("x\r\ny");
    EXPECT_TRUE(editor.GetState().lineFlags.empty()) << "a new text has no flags";

    editor.SetCursorPos(POINT{1, 1});
    editor.TypeText("z");
    EXPECT_EQ(owner.changes, 1);
    EXPECT_EQ(editor.GetLineFlags(1), LineFlags(CMultiLineEditor::kErrorLineFlag)) << "the margin's flags";
    EXPECT_EQ(editor.GetState().lineFlags, (std::map<std::int32_t, std::int32_t>{{1, 1}}));
    EXPECT_EQ(editor.GetState().text, "x\r\nyz");
}

namespace {

// A windowless editor edited through the kit's operations, as its window's keys do.
struct EditedEditor : IEmbeddedEditor {
    // The editor is its own test's owner. The text is loaded first, then font and paint area are
    // set, and the last call paints once, so a test starts with no redraw pending and a change
    // count of 0.
    EditedEditor() : editor(this) {
        CMultiLineStateData state = StateOf("ab\r\ncd\r\nef\r\ngh");
        state.lineFlags = {{3, 1}};
        editor.RestoreState(state);
        editor.SetFont("Courier New", 20);
        // Ten lines high for four lines of text. The line height depends on the font, so SetFont
        // has to come first.
        client = RECT{0, 0, 300, 10 * editor.GetLineHeight()};
        editor.SetPaintRect(&client);
        editor.InvalidateLines(0, 0);
        ClearInvalid();
    }
    float GetFontSize() override { return 16; }
    void OnCodeChanged() override { ++changes; }
    int OnEditEnd(const CMultiLineStateData&, const CMultiLineStateData&) override { return 0; }
    void ClearInvalid() {
        // A paint takes the gathered rectangle.
        Canvas canvas(300, client.bottom);
        CDC dc(canvas.graphics);
        editor.Paint(dc, client);
        // The count is reset together with the redraw area, so edits made while preparing a case
        // are not counted.
        changes = 0;
    }
    // Whether the lines were redrawn from the top to the bottom, margin included.
    bool WholeInvalidated() const {
        const RECT r = editor.GetInvalidRect();
        // The right edge is not checked. Starting at 0 on the left is what shows that the margin
        // is included.
        return r.left == 0 && r.top == 0 && r.bottom >= client.bottom;
    }

    CMultiLineEditor editor;
    RECT client{};
    int changes = 0;
};

}  // namespace

TEST(MultiLineEditorNotifications, TypingTellsTheOwnerWithoutRedrawingAllAndTheStateFollows) {
    EditedEditor e;
    e.editor.SetCursorPos(POINT{2, 0});
    e.ClearInvalid();
    e.editor.TypeText("x");
    EXPECT_EQ(e.changes, 1);
    EXPECT_FALSE(e.WholeInvalidated());
    EXPECT_EQ(e.editor.GetText(), "abx\r\ncd\r\nef\r\ngh");
    e.editor.NewLine();
    EXPECT_EQ(e.changes, 2);
    // The flags move with their line.
    EXPECT_EQ(e.editor.GetState().lineFlags, (std::map<std::int32_t, std::int32_t>{{4, 1}}));
}

TEST(MultiLineEditorNotifications, DeleteClipboardUndoAndRedoTellTheOwnerOnceAndRedrawAll) {
    struct Case {
        const char* name;
        // Done before the edit, unobserved.
        std::function<void(CMultiLineEditor&)> prepare;
        std::function<void(CMultiLineEditor&)> edit;
        const char* text;
    };
    using Move = CCrystalEditView::Move;
    const auto none = [](CMultiLineEditor&) {};
    // All edits start at the beginning of "cd". Cutting with the selection carried to the line's
    // end removes "cd" but keeps the line, so an empty one is left between "ab" and "ef".
    const Case cases[] = {
        {"delete", none, [](CMultiLineEditor& m) { m.DeleteForward(); }, "ab\r\nd\r\nef\r\ngh"},
        {"paste", none, [](CMultiLineEditor& m) { m.Paste("zz"); }, "ab\r\nzzcd\r\nef\r\ngh"},
        {"cut", [](CMultiLineEditor& m) { m.MoveCaret(Move::LineEnd, true); },
         [](CMultiLineEditor& m) {
             std::string text;
             m.Cut(text);
         },
         "ab\r\n\r\nef\r\ngh"},
        {"undo", [](CMultiLineEditor& m) { m.TypeText("q"); }, [](CMultiLineEditor& m) { m.Undo(); }, "ab\r\ncd\r\nef\r\ngh"},
        {"redo", [](CMultiLineEditor& m) { m.TypeText("q"), m.Undo(); }, [](CMultiLineEditor& m) { m.Redo(); },
         "ab\r\nqcd\r\nef\r\ngh"},
    };
    for (const Case& c : cases) {
        EditedEditor e;
        e.editor.SetCursorPos(POINT{0, 1});
        c.prepare(e.editor);
        // Comes after the preparation, so the typing that undo and redo need is neither counted
        // nor left as a pending redraw.
        e.ClearInvalid();
        c.edit(e.editor);
        EXPECT_EQ(e.changes, 1) << c.name;
        EXPECT_TRUE(e.WholeInvalidated()) << c.name;
        EXPECT_EQ(e.editor.GetText(), c.text) << c.name;
    }
}

TEST(MultiLineEditorNotifications, ALoadedTextIsNoEditToUndo) {
    EditedEditor e;
    // The constructor loaded its text through RestoreState, which leaves nothing to undo, so the
    // owner is not told of a change either.
    EXPECT_FALSE(e.editor.Undo());
    EXPECT_EQ(e.editor.GetText(), "ab\r\ncd\r\nef\r\ngh");
    EXPECT_EQ(e.changes, 0);
}

namespace {

// Gives each test a real child window to hold the editor, reached through a fake schematic window
// that carries its handle.
class MultiLineEditorWindow : public HeadlessWindowTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the window below is made as a child of host.
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
        window.windowHandle = schematic.GetSafeHwnd();
    }
    CWnd schematic;
    FakeSchematicWindow window;
};

// Lets a test choose the font size. It has to be set before Create, as the font is checked right
// after that.
struct SizedOwner : Owner {
    float GetFontSize() override { return size; }
    float size = 16;
};

}  // namespace

TEST_F(MultiLineEditorWindow, TheWindowsFontIsTheOwnersSizeAndTheMarginNeedsRoomForTwentyCells) {
    struct Case {
        float size;
        int width, height;
        int fontHeight;
        bool margin;
    };
    // The font size is rounded and at least 1, but the margin goes by the owner's own figure: the
    // box must be wider than 20 times the size and higher than the size. At 16 that is 320, so 321
    // passes and 320 does not. At 16.6 a height of 17 is enough although the font is 17 as well.
    const Case cases[] = {
        {0.4f, 100, 100, 1, true},    {16, 321, 100, 16, true}, {16, 320, 100, 16, false},
        {16.6f, 400, 17, 17, true},   {16, 400, 16, 16, false},
    };
    for (const Case& c : cases) {
        SizedOwner owner;
        owner.size = c.size;
        CMultiLineEditor editor(&owner);
        ASSERT_TRUE(editor.Create(&window, Gdiplus::Rect(0, 0, c.width, c.height), CMultiLineEditor::kControlId));
        EXPECT_EQ(editor.GetFontHeight(), c.fontHeight) << c.size;
        EXPECT_EQ(editor.GetSelectionMargin(), c.margin) << c.size << " in " << c.width << " x " << c.height;
        // The window goes before the editor and its owner leave scope, and before the next case
        // makes another one.
        editor.Destroy();
    }
}

TEST_F(MultiLineEditorWindow, LinesBelowWithAWindowFollowItsScroll) {
    SizedOwner owner;
    CMultiLineEditor editor(&owner);
    // At font size 16, eight lines need at least 128 pixels and the window has 60, so some lines
    // lie below it.
    ASSERT_TRUE(editor.Create(&window, Gdiplus::Rect(0, 0, 200, 60), CMultiLineEditor::kControlId));
    editor.RestoreState(StateOf("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"));
    EXPECT_GT(editor.GetVisibleLineCount(), 0);
    EXPECT_TRUE(editor.HasLinesBelow());
    editor.ScrollToLine(7);
    EXPECT_FALSE(editor.HasLinesBelow());
    editor.Destroy();
}
