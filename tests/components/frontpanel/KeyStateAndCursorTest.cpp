// The key-state component against the window layer's key table, and the cursor switch against the
// headless screen's pointer.
#include <gtest/gtest.h>

#include <string>

#include "components/frontpanel/CInstIsKeyPressed.h"
#include "components/frontpanel/CInstShowCursor.h"
#include "support/HeadlessWindowTest.h"
#include "support/WiredComponent.h"
#include "window/CWnd.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

namespace {

// Writes straight into the key table through a message without a window, so these tests need no
// window or focus.
void Key(int virtualKey, bool down) {
    RecordKeyStateMessage(MSG{nullptr, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(virtualKey), 0, 0});
}

TEST(IsKeyPressed, KeyTextsNameTheirVirtualKeys) {
    // Names match in any case. A number may follow blanks and ends at the first other character,
    // so "1x" gives 1; a negative one gives 0 and one too large stops at 0x7FFFFFFF.
    const std::pair<const char*, int> cases[] = {
        {"a", 'A'},         {"A", 'A'},        {"Ctrl", VK_CONTROL}, {"control", VK_CONTROL}, {"LEFTCTRL", VK_CONTROL},
        {"RightShift", VK_SHIFT}, {"alt", VK_MENU}, {"16", VK_SHIFT},  {"1x", 1},                {"  65", 'A'},
        {"0", 0},           {"-5", 0},         {"", 0},              {";", 0},                 {":", 0xBA},
        {"?", 0xBF},        {"\xe9", 0},       {"\xc9t\xe9", 0},     {"\x80", 0},              {" ", 0},
        {"99999999999", 0x7FFFFFFF},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(CInstIsKeyPressed::KeyOfText(CString(text)), key) << text;
    // However long the text, the answer is still the key of its letter.
    EXPECT_EQ(CInstIsKeyPressed::KeyOfText(CString(std::string(100000, 'q').c_str())), 'Q');
}

TEST(IsKeyPressed, AnswersTheKeyTableAtTheTimeOfThePullAndPassesTriggersOn) {
    // The key table outlives a test, so it is cleared here and again at the end.
    ResetKeyState();
    qm::test::WiredComponent<CInstIsKeyPressed> wired(253);
    // Sets the text, then pulls the answer under a new trigger id. The same "a" must turn from
    // false to true once the key is recorded.
    const auto pressed = [&](const char* text) {
        wired.strings[0] = text;
        return wired.component->R2L_GetBoolean(wired.component->NextTriggerId(), 0);
    };
    EXPECT_FALSE(pressed("a"));
    Key('A', true);
    EXPECT_TRUE(pressed("a"));
    EXPECT_TRUE(pressed("65"));
    EXPECT_FALSE(pressed("Ctrl"));
    Key(VK_CONTROL, true);
    EXPECT_TRUE(pressed("control"));
    Key('A', false);
    EXPECT_FALSE(pressed("A"));
    // These give key 0 or a number past the 256 virtual keys, such as 300; both must answer false.
    for (const char* outside : {"0", "-5", "", "300", "99999999999", "\xe9"}) EXPECT_FALSE(pressed(outside)) << outside;
    Key(VK_CONTROL, false);

    wired.Trigger(1);
    wired.Trigger(0);
    ASSERT_EQ(wired.sink->triggers.size(), 2u);
    // The trigger sent to input 1 came first, and it too leaves at index 0.
    EXPECT_EQ(wired.sink->triggers[0].index, 0);
    ResetKeyState();
}

class ShowCursorTest : public HeadlessWindowTest {
protected:
    // The display counter of the cursor, read without leaving it changed.
    static int Counter() {
        // ShowCursor returns the counter after its change: from 0 it returns 1, and taking 1 off
        // gives the 0 that was there before.
        const int shown = ShowCursor(TRUE);
        ShowCursor(FALSE);
        return shown - 1;
    }
    // The two flags must be in place before the trigger, since the component reads them when it
    // fires.
    void Switch(bool show, bool restore) {
        wired.bools[0] = show;
        wired.bools[1] = restore;
        wired.Trigger(0);
    }
    qm::test::WiredComponent<CInstShowCursor> wired{329};
};

TEST_F(ShowCursorTest, RepeatedHidesHideOnceAndAShowUndoesThem) {
    // Checks are relative to this value, so the test does not depend on where the counter stood.
    const int start = Counter();
    Switch(false, false);
    Switch(false, false);
    EXPECT_EQ(Counter(), start - 1);
    EXPECT_FALSE(screen.IsPointerShown());
    Switch(true, false);
    EXPECT_EQ(Counter(), start);
    EXPECT_TRUE(screen.IsPointerShown());
    Switch(true, false);
    EXPECT_EQ(Counter(), start) << "a show undoes only these components' hide";
    // Asks for a hide, so that an input 1 that did act would show as start - 1.
    wired.bools[0] = false;
    wired.component->L2R_TriggerId(wired.component->NextTriggerId(), 1);
    EXPECT_EQ(Counter(), start) << "input 1 does not act";
}

TEST_F(ShowCursorTest, HideWithRestorePutsThePointerBackOnShow) {
    SetCursorPos(120, 80);
    Switch(false, true);
    // A move while hidden; the show must go back to (120, 80), where the pointer was at the hide.
    SetCursorPos(300, 10);
    Switch(true, true);
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, 120);
    EXPECT_EQ(at.y, 80);
    // Hidden without restore: shown where it is.
    Switch(false, false);
    SetCursorPos(30, 40);
    // The show asks for a restore, but the hide before it did not, so the pointer stays put and
    // does not jump to the older (120, 80).
    Switch(true, true);
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, 30);
    EXPECT_TRUE(screen.IsPointerShown());
}

}  // namespace
