#include "window/CEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessWindowTest.h"
#include "support/SyntheticInput.h"
#include "window/HeadlessScreen.h"
#include "window/IClipboard.h"

namespace {

using qm::test::Click;
using qm::test::HoldKey;
using qm::test::PostMouse;
using qm::test::PressKey;
using qm::test::ReleaseKey;
using qm::test::TypeText;

constexpr DWORD kSingleLine = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
constexpr DWORD kMultiLine = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL;
constexpr DWORD kPassword = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_PASSWORD;

// The parent of the controls: records the EN_CHANGE notifications it is sent.
class ParentWindow : public CWnd {
public:
    // The EN_CHANGE notifications; the focus notifications apart.
    std::vector<WPARAM> commands;
    std::vector<WPARAM> focusLost;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        (HIWORD(wParam) == EN_KILLFOCUS ? focusLost : commands).push_back(wParam);
        return TRUE;
    }
};

// A control that keeps EN_CHANGE to itself and paints in colours of its own.
class ColouredEdit : public CEdit {
public:
    int changes = 0;
    COLORREF text = RGB(255, 255, 0);
    COLORREF background = RGB(0, 0, 128);

protected:
    BOOL OnReflectedChange() override {
        ++changes;
        return TRUE;
    }
    void CtlColor(COLORREF& textColour, COLORREF& backgroundColour) override {
        textColour = text;
        backgroundColour = background;
    }
};

CString TextOf(const CEdit& edit) {
    CString text;
    edit.GetWindowText(text);
    return text;
}

std::pair<int, int> SelectionOf(const CEdit& edit) {
    int start = 0, end = 0;
    edit.GetSel(start, end);
    return {start, end};
}

class CEditTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
        previousClipboard = SetClipboard(&clipboard);
    }
    void TearDown() override {
        SetClipboard(previousClipboard);
        HeadlessWindowTest::TearDown();
    }
    // A control of the style at (10, 10), focused.
    void Open(CEdit& edit, DWORD style, int width = 200, int height = 24) {
        ASSERT_TRUE(edit.Create(style, RECT{10, 10, 10 + width, 10 + height}, &parent, 7));
        edit.SetFocus();
        PumpPendingMessages();
    }

    ParentWindow parent;
    InProcessClipboard clipboard;
    IClipboard* previousClipboard = nullptr;
};

TEST_F(CEditTest, TypingEditsAtTheCaretAndTheKeysMoveAndSelect) {
    CEdit edit;
    Open(edit, kSingleLine);
    TypeText("hello world");
    EXPECT_EQ(TextOf(edit), "hello world");
    EXPECT_EQ(SelectionOf(edit), std::make_pair(11, 11));

    PressKey(VK_HOME);
    PressKey(VK_RIGHT);
    PressKey(VK_DELETE);
    PressKey(VK_BACK, '\b');
    EXPECT_EQ(TextOf(edit), "llo world");
    TypeText("J");
    EXPECT_EQ(TextOf(edit), "Jllo world");

    // Shift with the arrows and End selects; typing replaces the selection.
    HoldKey(VK_SHIFT);
    PressKey(VK_END);
    ReleaseKey(VK_SHIFT);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(1, 10));
    TypeText("ay");
    EXPECT_EQ(TextOf(edit), "Jay");
    HoldKey(VK_SHIFT);
    PressKey(VK_LEFT);
    PressKey(VK_LEFT);
    ReleaseKey(VK_SHIFT);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(1, 3));
    // An arrow without Shift collapses the selection to its side.
    PressKey(VK_LEFT);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(1, 1));

    // Control characters other than the editing ones are no text; Enter is nothing in one line.
    PressKey(VK_RETURN, '\r');
    PressKey('G', 0x07);
    EXPECT_EQ(TextOf(edit), "Jay");

    // EM_SETSEL 0, -1 selects everything; end -1 is the text's end.
    edit.SetSel(0, -1);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0, 3));
    TypeText("x");
    EXPECT_EQ(TextOf(edit), "x");
}

TEST_F(CEditTest, MultiLineEnterBreaksTheLineAndTheCaretScrollsIntoView) {
    CEdit edit;
    Open(edit, kMultiLine, 200, 60);
    TypeText("first");
    PressKey(VK_RETURN, '\r');
    TypeText("second");
    EXPECT_EQ(TextOf(edit), "first\r\nsecond");
    EXPECT_EQ(edit.GetLineCount(), 2);

    // Up keeps the column as near as it can; a CR LF is one step for the caret.
    PressKey(VK_UP);
    PressKey(VK_END);
    EXPECT_EQ(SelectionOf(edit).first, 5);
    PressKey(VK_RIGHT);
    EXPECT_EQ(SelectionOf(edit).first, 7);
    PressKey(VK_BACK, '\b');
    EXPECT_EQ(TextOf(edit), "firstsecond");

    // Typing below the last visible line scrolls down to the caret, Ctrl+Home back up.
    for (int i = 0; i < 20; ++i) PressKey(VK_RETURN, '\r');
    EXPECT_GT(edit.GetFirstVisibleLine(), 10);
    HoldKey(VK_CONTROL);
    PressKey(VK_HOME);
    ReleaseKey(VK_CONTROL);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    EXPECT_EQ(SelectionOf(edit).first, 0);

    // The wheel scrolls a multi-line control three lines a notch; it goes to the window under the pointer.
    SetCursorPos(30, 30);
    PostMouse(edit.GetSafeHwnd(), WM_MOUSEWHEEL, POINT{20, 20}, MAKEWPARAM(0, WORD(-WHEEL_DELTA)));
    EXPECT_EQ(edit.GetFirstVisibleLine(), 3);
}

TEST_F(CEditTest, OneLineScrollsSidewaysToKeepTheCaretInView) {
    CEdit edit;
    Open(edit, kSingleLine, 60, 20);
    TypeText(std::string(80, 'm'));
    RECT format;
    edit.GetRect(&format);
    const float width = float(format.right - format.left);
    EXPECT_GT(edit.GetCaretOffset(), width);
    EXPECT_GE(edit.GetCaretOffset() - edit.GetHorizontalScroll(), 0.0f);
    EXPECT_LE(edit.GetCaretOffset() - edit.GetHorizontalScroll(), width);
    PressKey(VK_HOME);
    EXPECT_EQ(edit.GetHorizontalScroll(), 0.0f);
}

TEST_F(CEditTest, ChangesReachTheParentUnlessTheControlTakesThem) {
    CEdit single;
    Open(single, kSingleLine);
    single.SetWindowText("set");
    TypeText("ab");
    PressKey(VK_BACK, '\b');
    const WPARAM change = MAKEWPARAM(7, EN_CHANGE);
    EXPECT_EQ(parent.commands, (std::vector<WPARAM>{change, change, change, change}));
    // Caret keys change nothing.
    PressKey(VK_LEFT);
    EXPECT_EQ(parent.commands.size(), 4u);

    // A multi-line control does not report text it is given, only what the user changes.
    parent.commands.clear();
    CEdit multi;
    Open(multi, kMultiLine, 200, 60);
    multi.SetWindowText("set");
    EXPECT_TRUE(parent.commands.empty());
    TypeText("a");
    EXPECT_EQ(parent.commands.size(), 1u);

    parent.commands.clear();
    ColouredEdit own;
    Open(own, kSingleLine);
    TypeText("abc");
    EXPECT_EQ(own.changes, 3);
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(CEditTest, LosingTheFocusTellsTheParentOnce) {
    CEdit first, second;
    Open(first, kSingleLine);
    EXPECT_TRUE(parent.focusLost.empty());
    ASSERT_TRUE(second.Create(kSingleLine, RECT{10, 40, 210, 64}, &parent, 8));
    second.SetFocus();
    PumpPendingMessages();
    EXPECT_EQ(parent.focusLost, (std::vector<WPARAM>{MAKEWPARAM(7, EN_KILLFOCUS)}));
    EXPECT_TRUE(parent.commands.empty()) << "no change";
}

TEST_F(CEditTest, TheClipboardCutsCopiesAndPastesAndPastedTextIsCleanedUp) {
    CEdit edit;
    Open(edit, kSingleLine);
    TypeText("abcdef");
    edit.SetSel(1, 3);
    edit.Copy();
    CString held;
    ASSERT_TRUE(clipboard.GetText(held));
    EXPECT_EQ(held, "bc");
    edit.Cut();
    EXPECT_EQ(TextOf(edit), "adef");
    PressKey(VK_END);
    PressKey('V', 0x16);  // Ctrl+V
    EXPECT_EQ(TextOf(edit), "adefbc");

    const struct {
        std::string utf8;
        DWORD style;
        const char* pasted;
    } cases[] = {
        {std::string("cut\0here", 8), kSingleLine, "cut"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD", kSingleLine, "caf\xE9 \x80 ?"},  // é and € map, 中 has no byte
        {"bad \xFF\xC3 bytes", kSingleLine, "bad ?? bytes"},
        {"one\r\ntwo", kSingleLine, "one"},
        {"one\r\ntwo", kMultiLine, "one\r\ntwo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        CEdit target;
        Open(target, c.style, 200, 60);
        clipboard.SetUtf8Text(c.utf8);
        target.Paste();
        EXPECT_EQ(TextOf(target), c.pasted);
        target.DestroyWindow();
    }
}

TEST_F(CEditTest, APasswordShowsBulletsAndStaysOffTheClipboard) {
    CEdit narrow, wide, plainNarrow, plainWide;
    Open(narrow, kPassword);
    TypeText("iii");
    Open(wide, kPassword);
    TypeText("WWW");
    Open(plainNarrow, kSingleLine);
    TypeText("iii");
    Open(plainWide, kSingleLine);
    TypeText("WWW");
    // Every character is the same bullet, whatever it is.
    EXPECT_GT(narrow.GetCaretOffset(), 0.0f);
    EXPECT_EQ(narrow.GetCaretOffset(), wide.GetCaretOffset());
    EXPECT_LT(plainNarrow.GetCaretOffset(), plainWide.GetCaretOffset());

    clipboard.SetUtf8Text("kept");
    wide.SetFocus();
    wide.SetSel(0, -1);
    wide.Copy();
    wide.Cut();
    CString held;
    clipboard.GetText(held);
    EXPECT_EQ(held, "kept");
    EXPECT_EQ(TextOf(wide), "WWW");
}

TEST_F(CEditTest, TheMousePlacesTheCaretAndDragsASelection) {
    CEdit edit;
    Open(edit, kSingleLine, 300, 24);
    edit.SetWindowText("some text here");
    const HWND hwnd = edit.GetSafeHwnd();
    Click(hwnd, POINT{290, 10});
    EXPECT_EQ(SelectionOf(edit), std::make_pair(14, 14));
    Click(hwnd, POINT{0, 10});
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0, 0));
    EXPECT_EQ(GetCapture(), nullptr) << "the press's capture ends with the release";

    // Press at the start, drag past the end (captured), release: all selected.
    PostMouse(hwnd, WM_LBUTTONDOWN, POINT{0, 10}, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), hwnd);
    PostMouse(hwnd, WM_MOUSEMOVE, POINT{500, 10}, MK_LBUTTON);
    PostMouse(hwnd, WM_LBUTTONUP, POINT{500, 10}, 0);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0, 14));
    // Shift+click extends from the anchor.
    Click(hwnd, POINT{0, 10});
    Click(hwnd, POINT{290, 10}, MK_SHIFT);
    EXPECT_EQ(SelectionOf(edit), std::make_pair(0, 14));
}

TEST_F(CEditTest, PaintsInTheColoursItIsGivenAndTheFontItIsSet) {
    ColouredEdit edit;
    Open(edit, kSingleLine, 100, 30);
    PumpPendingMessages();
    const POINT inside{10 + 90, 10 + 25};
    EXPECT_EQ(screen.GetPixel(inside.x, inside.y), 0xFF000080u);

    // A taller font makes the same text wider.
    edit.SetWindowText("WWW");
    PressKey(VK_END);
    const float small = edit.GetCaretOffset();
    CFont font;
    font.CreateFont(28, 0, 0, 0, FW_BOLD, TRUE, FALSE, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    edit.SendMessage(WM_SETFONT, WPARAM(HFONT(font)), TRUE);
    EXPECT_GT(edit.GetCaretOffset(), small * 1.3f);
    EXPECT_EQ(HFONT(edit.SendMessage(WM_GETFONT)), HFONT(font));
}

// A megabyte in the control: set, typed into, pasted and read back in linear time.
TEST_F(CEditTest, AMegabyteOfTextStaysLinear) {
    const std::string big(1 << 20, 'x');
    CEdit single;
    Open(single, kSingleLine);
    single.SetWindowText(big.c_str());
    PressKey(VK_END);
    TypeText("yz");
    EXPECT_EQ(single.GetWindowTextLength(), (1 << 20) + 2);
    clipboard.SetUtf8Text(big);
    single.Paste();
    EXPECT_EQ(single.GetWindowTextLength(), (2 << 20) + 2);

    std::string lines;
    for (int i = 0; i < 50000; ++i) lines += "line of text\r\n";
    CEdit multi;
    Open(multi, kMultiLine, 200, 100);
    multi.SetWindowText(lines.c_str());
    HoldKey(VK_CONTROL);
    PressKey(VK_END);
    ReleaseKey(VK_CONTROL);
    TypeText("end");
    PumpPendingMessages();
    EXPECT_EQ(multi.GetLineCount(), 50001);
    EXPECT_GT(multi.GetFirstVisibleLine(), 49990);
    CString text;
    multi.GetWindowText(text);
    EXPECT_EQ(std::string(text.Right(5)), "\r\nend");
}

}  // namespace
