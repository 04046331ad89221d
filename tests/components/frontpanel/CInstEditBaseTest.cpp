// The edit boxes' in-place edit: the control laid over the field, typed changes, and the end
// notification the schematic window gets.
#include "components/frontpanel/CInstEditBase.h"

#include <gtest/gtest.h>

#include <memory>

#include "components/frontpanel/CInstAllEdit.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "support/HeadlessWindowTest.h"
#include "support/SynthDoubles.h"
#include "support/SyntheticInput.h"
#include "support/WiredComponent.h"

namespace {

using qm::test::PressKey;
using qm::test::TypeText;
using Edit = qm::test::WiredComponent<CInstAllEdit>;

// An edit box at (0, 0) of its engine's root module shown at 8 pixels a unit, scrolled by (4, -2),
// in a schematic window double backed by a real window.
class InPlaceEditBox : public HeadlessWindowTest {
protected:
    // The base SetUp must run first, because it provides the host window that the schematic window
    // is created in. The double then hands out that window's handle, which the box needs before it
    // can open a control.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
        window.windowHandle = schematic.GetSafeHwnd();
    }
    // The box goes before the base takes the window fixture down, so a control still open is
    // closed while its parent window exists.
    void TearDown() override {
        edit.reset();
        HeadlessWindowTest::TearDown();
    }

    // Each call replaces the previous engine and box, so a reference from an earlier call dangles
    // afterwards. Pixels come from units times 8 minus the offset: x = 1 gives 1 * 8 - 4 = 4, and
    // y = 0 gives 0 * 8 + 2 = 2.
    CInstAllEdit& Make(std::int16_t typeId) {
        edit = std::make_unique<Edit>(typeId);
        edit->synth.Window().SetSchematicWindow(&window);
        CInstCustom* root = edit->synth.GetRootModule();
        root->SetZoom(8);
        root->SetViewOffset(Gdiplus::PointF(4, -2));
        return *edit->component;
    }

    CWnd schematic;
    // Declared before the engine, which keeps a pointer to it, so that it is destroyed after the
    // engine.
    FakeSchematicWindow window;
    std::unique_ptr<Edit> edit;
};

// Both rectangles are in screen coordinates, so subtracting the parent's corner gives a position
// that does not depend on where the host lies.
RECT InParent(CWnd& control) {
    RECT rect;
    control.GetWindowRect(&rect);
    RECT parent;
    control.GetParent()->GetWindowRect(&parent);
    return RECT{rect.left - parent.left, rect.top - parent.top, rect.right - parent.left, rect.bottom - parent.top};
}

TEST_F(InPlaceEditBox, TheControlLiesOverTheFieldWithTheTextSelected) {
    // The field is (1, 0) to (11, 2) units: (4, 2) to (84, 18) pixels in the window.
    const struct {
        std::int16_t typeId;
        // The control is inset one pixel on each side of the field, so 84 becomes 83. Types 11 and
        // 29 end 8 pixels further left, at 75.
        LONG right;
    } cases[] = {{88, 83}, {11, 75}, {29, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        CInstAllEdit& box = Make(c.typeId);
        box.SetEditText("1234");
        box.BeginEdit();
        CVKEdit* control = box.GetEditControl();
        ASSERT_NE(control, nullptr);
        const RECT rect = InParent(*control);
        EXPECT_EQ(rect.left, 5);
        EXPECT_EQ(rect.top, 3);
        EXPECT_EQ(rect.right, c.right);
        EXPECT_EQ(rect.bottom, 17);
        // A visible child window that scrolls sideways as text is typed, with no border style.
        EXPECT_EQ(control->GetStyle(), 0x50000080u);
        EXPECT_EQ(control->GetDlgCtrlID(), 1u);
        EXPECT_EQ(control->GetParent(), &schematic);
        EXPECT_EQ(CWnd::GetFocus(), control->GetSafeHwnd());
        int start = -1, end = -1;
        control->GetSel(start, end);
        EXPECT_EQ(start, 0);
        // The selection covers all four characters, so the first key typed replaces the old text.
        EXPECT_EQ(end, 4);
        // Opening sends nothing; a second opening keeps the one control.
        EXPECT_EQ(edit->SendsOn(0), 0);
        box.BeginEdit();
        EXPECT_EQ(box.GetEditControl(), control);
        PressKey(VK_ESCAPE);
        EXPECT_EQ(box.GetEditControl(), nullptr);
    }
}

TEST_F(InPlaceEditBox, TypingChangesTheValueOncePerChangeAndEnterSendsBothTexts) {
    CInstAllEdit& box = Make(11);
    MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(3, 1), 8);
    box.HandleMouse(&press);
    ASSERT_NE(box.GetEditControl(), nullptr);
    // Two characters make two changes: "1" replaces the selected "0", then "2" makes it "12". Each
    // change sends once, while the window hears nothing until the edit ends.
    TypeText("12");
    EXPECT_EQ(edit->SendsOn(0), 2);
    EXPECT_EQ(box.GetFloatValue(), 12.0f);
    EXPECT_TRUE(window.editEnds.empty());
    PressKey(VK_RETURN);
    EXPECT_EQ(box.GetEditControl(), nullptr);
    ASSERT_EQ(window.editEnds.size(), 1u);
    const EditEndNotification& end = window.editEnds[0];
    EXPECT_EQ(end.window, schematic.GetSafeHwnd());
    EXPECT_EQ(end.code, 0u);
    EXPECT_EQ(end.component, &box);
    EXPECT_EQ(end.oldText, "0");
    EXPECT_EQ(end.newText, "12");
    EXPECT_EQ(end.tab, 0);
    EXPECT_EQ(end.clickedOutside, 0);
    // The end itself sends nothing.
    EXPECT_EQ(edit->SendsOn(0), 2);
}

TEST_F(InPlaceEditBox, TabSetsTheTabFlagAndEscapeEndsWithEqualTexts) {
    CInstAllEdit& box = Make(88);
    box.SetEditText("start");
    box.BeginEdit();
    TypeText("x");
    PressKey(VK_TAB);
    ASSERT_EQ(window.editEnds.size(), 1u);
    EXPECT_EQ(window.editEnds[0].oldText, "start");
    EXPECT_EQ(window.editEnds[0].newText, "x");
    EXPECT_EQ(window.editEnds[0].tab, 1);

    box.BeginEdit();
    // The second edit opens on "x", the text the first one left. Escape drops the typed text but
    // still notifies the window, so equal old and new texts are the mark of an edit that changed
    // nothing.
    TypeText("typed");
    PressKey(VK_ESCAPE);
    ASSERT_EQ(window.editEnds.size(), 2u);
    EXPECT_EQ(window.editEnds[1].oldText, "x");
    EXPECT_EQ(window.editEnds[1].newText, "x");
    EXPECT_EQ(box.GetText(), "x");
    EXPECT_EQ(box.GetStringValue(), "x");
}

TEST_F(InPlaceEditBox, NothingOpensWithoutAWindowToOpenIn) {
    CInstAllEdit& box = Make(88);
    // Two separate cases: a schematic window is linked but has no handle, then no window is linked
    // at all.
    window.windowHandle = nullptr;
    box.BeginEdit();
    EXPECT_EQ(box.GetEditControl(), nullptr);
    edit->synth.Window().SetSchematicWindow(nullptr);
    box.BeginEdit();
    EXPECT_EQ(box.GetEditControl(), nullptr);
}

TEST_F(InPlaceEditBox, ABoxDeletedWhileItsControlIsOpenClosesItWithoutARecord) {
    Make(88);
    CInstCustom* root = edit->synth.GetRootModule();
    // A second box on the same engine, owned by the test, so it can be deleted while the engine
    // and window live on.
    auto box = std::make_unique<CInstAllEdit>(88, &edit->synth, root, 0, 0);
    box->BeginEdit();
    ASSERT_NE(box->GetEditControl(), nullptr);
    // The handle is saved first, since the control object cannot be asked for it once the box is
    // gone.
    const HWND control = box->GetEditControl()->GetSafeHwnd();
    box.reset();
    EXPECT_EQ(CWnd::FromHandle(control), nullptr);
    EXPECT_TRUE(window.editEnds.empty());
    // Keys now reach no control.
    PressKey(VK_RETURN);
    EXPECT_TRUE(window.editEnds.empty());
}

// A boolean box opens no control: the press itself flips the value, sends it once and reports a
// finished edit straight away.
TEST_F(InPlaceEditBox, ABooleanClickTogglesAndReportsTheTextsBeforeAndAfter) {
    CInstAllEdit& box = Make(406);
    MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(2, 1), 8);
    box.HandleMouse(&press);
    EXPECT_TRUE(box.GetBoolValue());
    EXPECT_EQ(box.GetEditControl(), nullptr);
    ASSERT_EQ(window.editEnds.size(), 1u);
    EXPECT_EQ(window.editEnds[0].oldText, "False");
    EXPECT_EQ(window.editEnds[0].newText, "True");
    EXPECT_EQ(edit->SendsOn(0), 1);
}

}  // namespace
