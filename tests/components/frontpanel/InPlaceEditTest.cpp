/*
 * Drives two kinds of in-place edit control with synthetic keys, clicks and messages on a headless
 * window, and checks what they tell their owners. Each test creates a control as a child of the
 * fixture's window, feeds it input, then compares the recorded texts and end reports with what
 * that input should give. The fixture puts an in-process clipboard in place for the length of a
 * test. An owner's control pointer has to be set before text goes in, because the recorders read
 * each changed text back through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "components/frontpanel/CVKEdit.h"
#include "components/frontpanel/CVKGuiEdit.h"
#include "support/HeadlessWindowTest.h"
#include "support/SyntheticInput.h"
#include "window/IClipboard.h"

namespace {

using qm::test::Click;
using qm::test::PostMouse;
using qm::test::PressKey;
using qm::test::TypeText;

constexpr DWORD kSingleLine = 0x50000080;  // child, visible, auto-horizontal-scroll
constexpr DWORD kMultiLine = 0x50000044;   // child, visible, multi-line, auto-vertical-scroll
// 120 wide and 20 high. The font test counts on that height: a size of 0 must give a font 20 high.
const RECT kPlace{20, 20, 140, 40};

// One end report from either owner. The IVKGuiEditOwner callback carries no click flag, so its
// records hold false in clickedOutside.
struct EditEnd {
    CString oldText;
    CString newText;
    bool tab;
    bool clickedOutside;
};

// The edit box side of a CVKEdit: the texts it was told and the ends, in order.
class RecordingEditOwner : public IVKEditOwner {
public:
    CVKEdit* control = nullptr;
    std::vector<CString> changes;
    std::vector<EditEnd> ends;
    int closed = 0;

    void OnEditTextChanged() override {
        CString text;
        // The pointer is null once the control has closed; a change told after that would be
        // recorded as an empty text instead of being read through a stale pointer.
        if (control) control->GetWindowText(text);
        changes.push_back(text);
    }
    void NotifyEditEnd(const CString& oldText, const CString& newText, bool tab, bool clickedOutside) override {
        ends.push_back(EditEnd{oldText, newText, tab, clickedOutside});
    }
    void EditControlClosed(CVKEdit* closing) override {
        EXPECT_EQ(closing, control);
        // Dropping the pointer here lets a test see the close as a null control as well as in the
        // count.
        control = nullptr;
        ++closed;
    }
};

class RecordingGuiOwner : public IVKGuiEditOwner {
public:
    CVKGuiEdit* control = nullptr;
    std::vector<CString> changes;
    std::vector<EditEnd> ends;

    void OnEditTextChanged() override {
        CString text;
        // There is no null check, so control must be set before SetWindowText, which already
        // reports a change.
        control->GetWindowText(text);
        changes.push_back(text);
    }
    void OnEditEnd(const CString& startText, const CString& text, bool tab) override {
        ends.push_back(EditEnd{startText, text, tab, false});
    }
};

class InPlaceEditTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        // The base goes first because the window below is created as a child of its host.
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(window.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
        previousClipboard = SetClipboard(&clipboard);
    }
    void TearDown() override {
        // Put back before the fixture is destroyed, since the clipboard in use is a member of it.
        SetClipboard(previousClipboard);
        HeadlessWindowTest::TearDown();
    }
    // As an edit box opens it: the text put in, the focus taken, everything selected.
    CVKEdit* Begin(RecordingEditOwner& owner, const char* text, DWORD style = kSingleLine) {
        // No test deletes this control. Once an edit has ended, the checks go through the owner
        // and the parent window, not through this pointer.
        auto* edit = new CVKEdit(&owner);
        owner.control = edit;
        EXPECT_TRUE(edit->Create(style, kPlace, &window, 1));
        edit->SetWindowText(text);
        edit->SetFocus();
        // With everything selected, the first typed character replaces the old text: "start"
        // becomes "t", and after five keys "typed".
        edit->SetSel(0, -1);
        // Drops what the preparation itself reported, so change counts start with the test's own
        // input.
        owner.changes.clear();
        return edit;
    }

    CWnd window;
    InProcessClipboard clipboard;
    IClipboard* previousClipboard = nullptr;
};

TEST_F(InPlaceEditTest, EachWayOfEndingClosesWithItsFlagsOnce) {
    // newText is what the owner must be told, not what the box last held: Escape reports "start"
    // although "typed" was already in the control.
    const struct {
        const char* name;
        std::function<void(CVKEdit&, CWnd&)> end;
        bool tab;
        bool clickedOutside;
        const char* newText;
    } cases[] = {
        {"Enter", [](CVKEdit&, CWnd&) { PressKey(VK_RETURN, '\r'); }, false, false, "typed"},
        {"Tab", [](CVKEdit&, CWnd&) { PressKey(VK_TAB, '\t'); }, true, false, "typed"},
        {"Escape", [](CVKEdit&, CWnd&) { PressKey(VK_ESCAPE, 0x1B); }, false, false, "start"},
        {"click outside", [](CVKEdit& edit, CWnd&) { Click(edit.GetSafeHwnd(), POINT{-5, 200}); }, false, true, "typed"},
        {"focus loss", [](CVKEdit&, CWnd& other) { other.SetFocus(); }, false, false, "typed"},
        {"window destroyed", [](CVKEdit& edit, CWnd&) { edit.DestroyWindow(); }, false, false, "typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEditOwner owner;
        CVKEdit* edit = Begin(owner, "start");
        EXPECT_EQ(GetCapture(), edit->GetSafeHwnd()) << "open, the control holds the mouse";
        TypeText("typed");
        // One change for each typed character. This is an ASSERT because back() on an empty vector
        // is undefined.
        ASSERT_EQ(owner.changes.size(), 5u);
        EXPECT_EQ(owner.changes.back(), "typed");
        c.end(*edit, window);
        ASSERT_EQ(owner.ends.size(), 1u) << "destroying the window took the focus, yet it told once";
        EXPECT_EQ(owner.ends[0].oldText, "start");
        EXPECT_EQ(owner.ends[0].newText, c.newText);
        EXPECT_EQ(owner.ends[0].tab, c.tab);
        EXPECT_EQ(owner.ends[0].clickedOutside, c.clickedOutside);
        EXPECT_EQ(owner.closed, 1);
        EXPECT_EQ(owner.control, nullptr);
        EXPECT_EQ(window.GetWindow(GW_CHILD), nullptr) << "the control's window is gone";
        EXPECT_EQ(GetCapture(), nullptr);
        // Handles whatever this round left in the queue while its owner still exists, before the
        // next round opens a new control.
        PumpPendingMessages();
    }
}

TEST_F(InPlaceEditTest, InsideTheControlClicksMoveTheCaretAndTheWheelDoesNothing) {
    RecordingEditOwner owner;
    CVKEdit* edit = Begin(owner, "first\r\nsecond\r\nthird\r\nfourth", kMultiLine);
    const HWND hwnd = edit->GetSafeHwnd();
    // A multi-line control takes Enter as a line break and stays open.
    PressKey(VK_RETURN, '\r');
    EXPECT_TRUE(owner.ends.empty());
    ASSERT_EQ(owner.changes.size(), 1u);
    // Begin selected all four lines, so the Enter replaced them and only the line break is left.
    EXPECT_EQ(owner.changes[0], "\r\n");

    edit->SetWindowText("some text\r\nb\r\nc\r\nd\r\ne");
    // The point is in the control's own coordinates, at the left edge of the first line, so the
    // caret lands before character 0 and the selection is empty.
    Click(hwnd, POINT{1, 5});
    EXPECT_TRUE(owner.ends.empty());
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(GetCapture(), hwnd) << "the release gives the mouse back to the control";

    SetCursorPos(30, 30);
    // Five lines do not fit into a height of 20, so a wheel turn that scrolled would change this
    // number.
    const int firstLine = edit->GetFirstVisibleLine();
    // The high word holds a signed distance, here one notch down. Sending it directly gives a
    // result to check; the three notches after it take the posted way.
    EXPECT_EQ(edit->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MakePointParam(30, 30)), TRUE);
    PostMouse(hwnd, WM_MOUSEWHEEL, POINT{30, 30}, MAKEWPARAM(0, WORD(-3 * WHEEL_DELTA)));
    EXPECT_EQ(edit->GetFirstVisibleLine(), firstLine);
    EXPECT_TRUE(owner.ends.empty());

    // Asking for all keys keeps a dialog from using Tab for its own navigation before the control
    // sees it. The mask is compared whole, not just tested for nonzero.
    EXPECT_EQ(edit->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
    PressKey(VK_TAB, '\t');
    ASSERT_EQ(owner.ends.size(), 1u);
    EXPECT_TRUE(owner.ends[0].tab);
}

TEST_F(InPlaceEditTest, TheEditAcceleratorsCutCopyAndPasteThroughTheClipboard) {
    RecordingEditOwner owner;
    CVKEdit* edit = Begin(owner, "abc");
    // A high word of 1 marks the command as coming from an accelerator.
    const auto accelerator = [&](WORD command) { edit->SendMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0); };
    edit->SetSel(0, 1);
    accelerator(ID_EDIT_COPY);
    CString held;
    ASSERT_TRUE(clipboard.GetText(held));
    EXPECT_EQ(held, "a");
    edit->SetSel(1, 3);
    accelerator(ID_EDIT_CUT);
    ASSERT_TRUE(clipboard.GetText(held));
    EXPECT_EQ(held, "bc");
    accelerator(ID_EDIT_PASTE);
    accelerator(ID_EDIT_PASTE);
    // A menu command (high word 0) of the same id is not the accelerator.
    edit->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EDIT_PASTE, 0), 0);
    CString text;
    edit->GetWindowText(text);
    // Cutting "bc" from "abc" leaves "a", and the two accelerator pastes add "bc" twice. A paste
    // by the menu command would have made it "abcbcbc".
    EXPECT_EQ(text, "abcbc");
    // The cut and two pastes; a copy changes no text.
    EXPECT_EQ(owner.changes.size(), 3u);
    // Ends the edit while the local owner it reports to still exists.
    PressKey(VK_RETURN, '\r');
}

TEST_F(InPlaceEditTest, TheFieldsControlReportsOncePerWindow) {
    RecordingGuiOwner owner;
    CVKGuiEdit edit(&owner);
    owner.control = &edit;
    // The same object gets a new window in the second round, so nothing of the first end may keep
    // it from reporting again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(edit.Create(0x500000a0, kPlace, &window, 4));
        edit.SetWindowText("secret");
        edit.SetFocus();
        EXPECT_TRUE(edit.IsEditing());
        // Moves the caret behind the text, so that the "!" is appended.
        PressKey(VK_END);
        TypeText("!");
        PressKey(VK_TAB, '\t');
        EXPECT_FALSE(edit.IsEditing());
        // A further close of a window already gone tells nothing.
        edit.CloseEdit(false, false);
        ASSERT_EQ(owner.ends.size(), std::size_t(round + 1));
        EXPECT_EQ(owner.ends[std::size_t(round)].oldText, "secret");
        EXPECT_EQ(owner.ends[std::size_t(round)].newText, "secret!");
        EXPECT_TRUE(owner.ends[std::size_t(round)].tab);
    }
    // Two changes a round, one from SetWindowText and one from the "!". Neither the Tab nor the
    // second close adds any.
    EXPECT_EQ(owner.changes, (std::vector<CString>{"secret", "secret!", "secret", "secret!"}));
}

TEST_F(InPlaceEditTest, FontAndColoursFollowTheSetters) {
    RecordingGuiOwner owner;
    CVKGuiEdit edit(&owner);
    owner.control = &edit;
    ASSERT_TRUE(edit.Create(kSingleLine, kPlace, &window, 4));
    // Asks the control anew at each call, because SetEditFont may have given it another font
    // handle.
    const auto font = [&] { return *CFont::FromHandle(HFONT(edit.SendMessage(WM_GETFONT))); };
    EXPECT_EQ(font().face, "Arial");
    EXPECT_EQ(font().height, 20) << "as high as the control";
    EXPECT_EQ(font().weight, FW_NORMAL);

    // Sizes are rounded to the nearest whole height, 12.4 to 12 and 12.5 to 13, while 0 and NaN
    // fall back to the control's height of 20. Style 1 is bold and 2 italic; 3 gives neither.
    const struct {
        const char* face;
        int style;
        float size;
        int height;
        int weight;
        bool italic;
    } cases[] = {
        {"Consolas", 1, 12.4f, 12, FW_BOLD, false}, {"Arial", 2, 12.5f, 13, FW_NORMAL, true},
        {"Arial", 3, 0, 20, FW_NORMAL, false},      {"Arial", 0, std::nanf(""), 20, FW_NORMAL, false},
    };
    for (const auto& c : cases) {
        edit.SetEditFont(c.face, c.style, c.size);
        EXPECT_EQ(font().face, c.face);
        EXPECT_EQ(font().height, c.height) << c.size;
        EXPECT_EQ(font().weight, c.weight);
        EXPECT_EQ(font().italic, c.italic);
    }

    edit.SetTextColour(RGB(255, 255, 255));
    edit.SetBackgroundColour(RGB(0, 128, 0));
    // With no text, the pixel read near the lower right corner can only show the background.
    edit.SetWindowText("");
    PumpPendingMessages();
    EXPECT_EQ(screen.GetPixel(kPlace.right - 5, kPlace.bottom - 5), 0xFF008000u);
    edit.CloseEdit(false, false);
    EXPECT_FALSE(edit.IsWindow());
}

}  // namespace
