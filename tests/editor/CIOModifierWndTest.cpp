// The connector editor popup on the headless screen: its buttons' layout, the hover texts it
// shows and sends up, what a click carries out through the schematic window, how it closes, and
// its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/CGraphicsObj.h"
#include "core/ConnectorTypeIds.h"
#include "editor/CIOModifierWnd.h"
#include "editor/HelpTextsRecord.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/EditingWindowRig.h"

namespace {

using namespace connector_types;
using qm::test::EditableComponent;
using qm::test::EditingWindowRig;

// A component whose every connector may take the types a test allows.
class RetypableComponent : public EditableComponent {
public:
    using EditableComponent::EditableComponent;
    // The connector index is ignored, so one flag answers for all inputs and outputs at once.
    bool CanSetInputType(WORD) override { return retypable; }
    bool CanSetOutputType(WORD) override { return retypable; }
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD) override { return allowed; }
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD) override { return allowed; }
    // Clearing this makes the connector types fixed, which turns a right press from the popup to
    // the component's own menu.
    bool retypable = true;
    // The popup is filled from this list when it is built, so a test has to set it before it
    // constructs or opens one.
    std::vector<ConnectorTypeId> allowed{kTemplate, kFloat, kStream};
};

// The application's main window: the help texts it is sent.
class RecordingMainWindow : public CWnd {
public:
    // The notification carries a pointer to the sender's record, so the texts are copied out here
    // and the pointer is not kept. The message then goes on to the base class like any other.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && wParam == kHelpTextsNotification && lParam) {
            const auto& record = *reinterpret_cast<const HelpTextsRecord*>(lParam);
            bodies.emplace_back(record.body.GetString());
            titles.emplace_back(record.title.GetString());
            sources.push_back(record.source);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // All three lists grow together, one entry for each notification, so the back() of each
    // describes the same message.
    std::vector<std::string> bodies, titles;
    std::vector<HWND> sources;
};

// A plain aggregate, so that the expected layouts can be written as brace lists in the case table.
struct ButtonBox {
    float x, y, width, height;
};

class CIOModifierWndTest : public EditingWindowRig {
protected:
    // A test that stops at a failed ASSERT can leave its popup open, so it is closed here while
    // the schematic window still exists. The main window is a local of its test and must not stay
    // registered once that test is over.
    void TearDown() override {
        if (CIOModifierWnd* open = window.GetConnectorEditor()) open->Close();
        window.SetMainWindow(nullptr);
        EditingWindowRig::TearDown();
    }
    // The contents take ownership through the unique_ptr. The returned pointer is only borrowed
    // and ends with the component, for instance when a test deletes the selection.
    RetypableComponent* AddRetypable(bool userConnectors, std::vector<ConnectorTypeId> allowed) {
        auto* c = static_cast<RetypableComponent*>(
            Root().GetContents().AddComponent(std::make_unique<RetypableComponent>(&synth, &Root(), kPinsType)));
        c->MoveBy(10, 10);
        c->userConnectors = userConnectors;
        c->allowed = std::move(allowed);
        return c;
    }
    // Opens the popup through the schematic window, which keeps hold of it, instead of building
    // one directly. The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value, so callers test the pointer themselves.
    CIOModifierWnd* Open(CInst* c, int connector, POINT at = POINT{50, 50}) {
        EXPECT_TRUE(window.ShowConnectorEditor(at, InstHandle(c), connector));
        return window.GetConnectorEditor();
    }
    // Keeps the popup's button order, so that index i of the result can be compared with index i
    // of an expected list.
    static std::vector<ButtonBox> Boxes(const CIOModifierWnd& popup) {
        std::vector<ButtonBox> boxes;
        for (const auto& b : popup.GetButtons()) {
            const Gdiplus::RectF r = b->GetRect();
            boxes.push_back(ButtonBox{r.X, r.Y, r.Width, r.Height});
        }
        return boxes;
    }
    // The casts drop any fraction. A type button at 27, 4 that is 22 by 22 gives the point 38, 15.
    static POINT CentreOf(const CGOButton& button) {
        const Gdiplus::RectF r = button.GetRect();
        return POINT{LONG(r.X + r.Width / 2), LONG(r.Y + r.Height / 2)};
    }
    // A type of 0 accepts the first button of the kind. Otherwise the type's name must occur in
    // the button's text, as Float does in the text about changing the connector to "Float". The
    // result is null when nothing matches, and the popup keeps ownership of the button.
    static CGOButton* ButtonOfKind(CIOModifierWnd& popup, int kind, ConnectorTypeId type = 0) {
        for (const auto& b : popup.GetButtons())
            if (b->GetKind() == kind && (type == 0 || ConnectorEditorButtonText(*b).Find(GetConnectorTypeName(type)) >= 0))
                return b.get();
        return nullptr;
    }
    // The point is in the popup's own coordinates, the same ones the button rectangles use. It may
    // be negative, which is how a press outside the popup is made.
    static void SendTo(CIOModifierWnd& popup, UINT message, POINT p, WPARAM flags = 0) {
        popup.SendMessage(message, flags, MakePointParam(p.x, p.y));
    }
    // Press and release inside the popup; it may be gone afterwards.
    void ClickOn(CIOModifierWnd& popup, POINT p) {
        // The handle is saved first because the press alone can close and delete the popup, after
        // which the reference must not be touched.
        const HWND hwnd = popup.GetSafeHwnd();
        SendTo(popup, WM_LBUTTONDOWN, p, MK_LBUTTON);
        // The release is sent only if the handle still belongs to a window.
        if (CWnd::FromHandle(hwnd)) SendTo(popup, WM_LBUTTONUP, p);
    }
};

// Each popup is built directly and not shown, since the constructor already lays out the buttons,
// the group lines and the size.
TEST_F(CIOModifierWndTest, TheButtonsFollowTheTypeOrderInRowsOfThreeAndGroups) {
    const struct {
        const char* name;
        bool userConnectors;
        std::vector<ConnectorTypeId> allowed;
        std::vector<ButtonBox> boxes;
        std::vector<float> lines;
        SIZE size;
    } cases[] = {
        {"three groups", false, {kStream, kFloat, kTemplate},
         {{4, 4, 22, 22}, {4, 33, 22, 22}, {4, 62, 22, 22}}, {29, 58}, {31, 89}},
        {"one group", false, {kInt, kFloat}, {{4, 4, 22, 22}, {26, 4, 22, 22}}, {}, {53, 31}},
        {"a fourth of a group starts a row", false, {9, 15, kFloat, kInt},
         {{4, 4, 22, 22}, {26, 4, 22, 22}, {48, 4, 22, 22}, {4, 26, 22, 22}}, {}, {75, 53}},
        {"with the command column", true, {kFloat, kInt},
         {{4, 4, 16, 22}, {4, 26, 16, 22}, {4, 48, 16, 22}, {4, 70, 16, 22}, {4, 92, 16, 22}, {27, 4, 22, 22}, {49, 4, 22, 22}},
         {}, {76, 119}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RetypableComponent* component = AddRetypable(c.userConnectors, c.allowed);
        CIOModifierWnd popup(InstHandle(component), 0);
        const std::vector<ButtonBox> boxes = Boxes(popup);
        // The counts must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].x, c.boxes[i].x) << i;
            EXPECT_EQ(boxes[i].y, c.boxes[i].y) << i;
            EXPECT_EQ(boxes[i].width, c.boxes[i].width) << i;
            EXPECT_EQ(boxes[i].height, c.boxes[i].height) << i;
        }
        EXPECT_EQ(popup.GetGroupLines(), c.lines);
        EXPECT_EQ(popup.GetPopupSize().cx, c.size.cx);
        EXPECT_EQ(popup.GetPopupSize().cy, c.size.cy);
    }
    // The command column comes first, in its order.
    RetypableComponent* component = AddRetypable(true, {kFloat});
    CIOModifierWnd popup(InstHandle(component), 0);
    std::vector<int> kinds;
    for (const auto& b : popup.GetButtons()) kinds.push_back(b->GetKind());
    // One allowed type gives six buttons: the five commands from top to bottom and then the type
    // button, whose kind is 51.
    EXPECT_EQ(kinds, (std::vector<int>{52, 53, 54, 55, 56, 51}));
}

TEST_F(CIOModifierWndTest, ThePresentTypeIsMarkedAndTheCurrentTypeFollowsTheMark) {
    RetypableComponent* c = AddRetypable(false, {kTemplate, kFloat, kInt});
    // The present type is read from the component and not written out, so the test holds for
    // whatever type the connector starts with.
    const ConnectorTypeId present = InstHandle(c).GetConnectorType(0);
    CIOModifierWnd popup(InstHandle(c), 0);
    EXPECT_EQ(popup.GetCurrentType(), present);
    popup.SetCurrentType(kInt);
    EXPECT_EQ(popup.GetCurrentType(), kInt);
    // Going through every button also proves that the earlier mark is taken off and that exactly
    // the Int button is pressed.
    for (const auto& b : popup.GetButtons())
        EXPECT_EQ(b->IsPressed(), b.get() == ButtonOfKind(popup, GraphicsObjKindIOModifierConnectorBtn, kInt));
}

TEST_F(CIOModifierWndTest, ItOpensAtThePointMovedInsideTheScreenHoldingTheCapture) {
    RetypableComponent* c = AddRetypable(false, {kTemplate, kFloat, kStream});
    // The screen is 400 by 300 and this popup 31 by 89. Opened at 395, 295 it would run over both
    // edges, so it is moved back to 400 - 31 = 369 and 300 - 89 = 211.
    const struct {
        POINT at;
        POINT placed;
    } cases[] = {
        {{50, 60}, {50, 60}},
        {{395, 295}, {400 - 31, 300 - 89}},
    };
    for (const auto& k : cases) {
        CIOModifierWnd* popup = Open(c, 0, k.at);
        ASSERT_NE(popup, nullptr);
        const RECT placed = popup->GetPlacement();
        EXPECT_EQ(placed.left, k.placed.x);
        EXPECT_EQ(placed.top, k.placed.y);
        EXPECT_EQ(placed.right - placed.left, 31);
        EXPECT_EQ(placed.bottom - placed.top, 89);
        EXPECT_EQ(popup->GetExStyle() & WS_EX_TOPMOST, DWORD(WS_EX_TOPMOST));
        EXPECT_TRUE(popup->IsWindowVisible());
        EXPECT_EQ(CWnd::GetCapture(), popup->GetSafeHwnd());
        EXPECT_EQ(popup->GetOwner(), &window);
        // Closing also makes the schematic window forget the popup, so the next round starts with
        // none open.
        popup->Close();
        EXPECT_EQ(window.GetConnectorEditor(), nullptr);
    }

    // No schematic window to belong to: nothing is shown.
    qm::test::CountingSchematicWnd unmade;
    EXPECT_FALSE(unmade.ShowConnectorEditor(POINT{50, 50}, InstHandle(c), 0));
    EXPECT_EQ(unmade.GetConnectorEditor(), nullptr);
}

// One popup serves all the cases. The pointer goes from button to button without leaving in
// between, so each move has to clear the previous hover as well as set the new one.
TEST_F(CIOModifierWndTest, HoveringAButtonShowsItsTextAsTooltipAndHelpAndLeavingClearsIt) {
    RecordingMainWindow main;
    // The main window needs a real handle, as the help texts reach it as a window message.
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr));
    window.SetMainWindow(&main);
    RetypableComponent* c = AddRetypable(true, {kFloat, kInt});
    CIOModifierWnd* popup = Open(c, 1);
    ASSERT_NE(popup, nullptr);
    const struct {
        int kind;
        ConnectorTypeId type;
        const char* text;
    } cases[] = {
        {GraphicsObjKindIOModifierConnectorBtn, kFloat, "Change connector to \"Float\""},
        {GraphicsObjKindIOModifierAddBtn, 0, "Add connector"},
        {GraphicsObjKindIOModifierRemoveBtn, 0, "Delete connector"},
        {GraphicsObjKindIOModifierRenameBtn, 0, "Rename connector"},
        {GraphicsObjKindIOModifierMoveUpBtn, 0, "Move connector pp"},
        {GraphicsObjKindIOModifierMoveDownBtn, 0, "Move connector down"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        CGOButton* button = ButtonOfKind(*popup, k.kind, k.type);
        ASSERT_NE(button, nullptr);
        SendTo(*popup, WM_MOUSEMOVE, CentreOf(*button));
        // Exactly the button under the pointer may have the hover look.
        for (const auto& b : popup->GetButtons()) EXPECT_EQ(b->IsHover(), b.get() == button);
        ASSERT_EQ(popup->GetToolTip().GetLines().size(), 1u);
        EXPECT_EQ(popup->GetToolTip().GetLines()[0], CString(k.text));
        EXPECT_TRUE(popup->GetToolTip().IsArmed());
        const Gdiplus::RectF r = button->GetRect();
        // The tooltip is tied to the button's rectangle, not to the pointer's position.
        EXPECT_EQ(popup->GetToolTip().GetTargetRect().left, LONG(r.X));
        EXPECT_EQ(popup->GetToolTip().GetTargetRect().bottom, LONG(r.GetBottom()));
        // Calling back() on an empty list is undefined, so the test stops here if no help text
        // came.
        ASSERT_FALSE(main.bodies.empty());
        EXPECT_EQ(main.bodies.back(), k.text);
        EXPECT_EQ(main.titles.back(), "");
        EXPECT_EQ(main.sources.back(), popup->GetSafeHwnd());
    }
    // Leaving sends one more help text with an empty body, which clears what the main window was
    // showing.
    popup->SendMessage(WM_MOUSELEAVE);
    for (const auto& b : popup->GetButtons()) EXPECT_FALSE(b->IsHover());
    EXPECT_FALSE(popup->GetToolTip().IsArmed());
    EXPECT_EQ(main.bodies.back(), "");

    // The plug-in has no main window: nothing is sent.
    window.SetMainWindow(nullptr);
    // The hover was cleared above, so the coming move is a real change of hover and would add an
    // entry if anything were sent.
    const std::size_t sent = main.bodies.size();
    SendTo(*popup, WM_MOUSEMOVE, CentreOf(*ButtonOfKind(*popup, GraphicsObjKindIOModifierAddBtn)));
    EXPECT_EQ(main.bodies.size(), sent);
    popup->Close();
    main.DestroyWindow();
}

TEST_F(CIOModifierWndTest, AClickCarriesTheChoiceOutAndCloses) {
    // A null action marks the rename, which records no command and opens the name box instead.
    const struct {
        int kind;
        ConnectorTypeId type;
        const char* action;
        bool repaints;
    } cases[] = {
        {GraphicsObjKindIOModifierConnectorBtn, kInt, "ChangeConnectorType", true},
        {GraphicsObjKindIOModifierAddBtn, 0, "AddConnector", true},
        {GraphicsObjKindIOModifierRemoveBtn, 0, "DeleteConnector", true},
        {GraphicsObjKindIOModifierMoveUpBtn, 0, "MoveConnector", true},
        {GraphicsObjKindIOModifierMoveDownBtn, 0, "MoveConnector", true},
        {GraphicsObjKindIOModifierRenameBtn, 0, nullptr, false},
    };
    RetypableComponent* c = AddRetypable(true, {kFloat, kInt});
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        // The component is shared by all rounds, so the record has to be emptied for recorded[0]
        // to belong to this click.
        recorded.clear();
        // Selected already: renaming a connector has no selection of its own to draw.
        Select({c});
        CIOModifierWnd* popup = Open(c, 1);
        ASSERT_NE(popup, nullptr);
        // The count is taken after the popup has opened, so that only redraws caused by the click
        // are measured.
        const int redraws = window.redraws;
        // The click deletes the popup. From here on the pointer is dead and only the schematic
        // window may be asked.
        ClickOn(*popup, CentreOf(*ButtonOfKind(*popup, k.kind, k.type)));
        EXPECT_EQ(window.GetConnectorEditor(), nullptr) << "destroyed and deleted";
        // Only whether a redraw happened is compared, not how many there were.
        EXPECT_EQ(window.redraws > redraws, k.repaints);
        if (k.action) {
            ASSERT_EQ(Names(), std::vector<std::string>{k.action});
            EXPECT_EQ(recorded[0].component, c);
            EXPECT_EQ(recorded[0].connector, 1);
        } else {
            EXPECT_TRUE(recorded.empty());
            EXPECT_TRUE(window.GetRenaming().IsOpen()) << "rename opens the box on the connector's name";
            EXPECT_EQ(window.GetRenaming().GetConnector(), 1);
            // The rename box outlives the popup, so it is closed here and not left open at the end
            // of the test.
            PressEscapeInBox();
        }
        if (k.kind == GraphicsObjKindIOModifierConnectorBtn) {
            EXPECT_EQ(recorded[0].type, kInt);
        }
        // Both moves record the same action name and differ only in the flag, which is true for up
        // and false for down.
        if (k.kind == GraphicsObjKindIOModifierMoveUpBtn || k.kind == GraphicsObjKindIOModifierMoveDownBtn) {
            EXPECT_EQ(recorded[0].newFlag, k.kind == GraphicsObjKindIOModifierMoveUpBtn);
        }
    }
}

TEST_F(CIOModifierWndTest, ThePresentTypesButtonChangesToTheSameType) {
    // The list starts empty because the present type can only be asked once the component exists.
    // It is filled in before the popup is opened.
    RetypableComponent* c = AddRetypable(false, {});
    const ConnectorTypeId present = InstHandle(c).GetConnectorType(0);
    c->allowed = {kTemplate, present, kStream};
    CIOModifierWnd* popup = Open(c, 0);
    // The button is found by the mark the popup itself has set, so the test does not depend on its
    // position.
    CGOButton* mine = nullptr;
    for (const auto& b : popup->GetButtons())
        if (b->IsPressed()) mine = b.get();
    ASSERT_NE(mine, nullptr) << "the present type is one of the allowed";
    ClickOn(*popup, CentreOf(*mine));
    // Choosing the type the connector already has is not filtered out: the command is still sent,
    // with that same type.
    ASSERT_EQ(Names(), std::vector<std::string>{"ChangeConnectorType"});
    EXPECT_EQ(recorded[0].type, present);
}

TEST_F(CIOModifierWndTest, KeysAndAPressOutsideCloseItWithoutACommand) {
    RetypableComponent* c = AddRetypable(true, {kFloat, kInt});
    // Each key needs a new popup, because the one before was deleted by its key.
    for (const UINT key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key);
        CIOModifierWnd* popup = Open(c, 0);
        popup->SendMessage(WM_KEYDOWN, key, 0);
        EXPECT_EQ(window.GetConnectorEditor(), nullptr);
    }
    CIOModifierWnd* popup = Open(c, 0);
    popup->SendMessage(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(window.GetConnectorEditor(), popup) << "other keys leave it open";
    // The x of -3 lies just left of the popup's client area.
    SendTo(*popup, WM_LBUTTONDOWN, POINT{-3, 10}, MK_LBUTTON);
    EXPECT_EQ(window.GetConnectorEditor(), nullptr) << "a press outside (the capture brings it here)";
    // The capture has to end with the popup, or later mouse messages would still be directed to a
    // window that is gone.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(recorded.empty());
}

// A command runs on the release and only over the button that was pressed. This test presses Add,
// drags over Delete and lets go over Rename, so none of the three may act.
TEST_F(CIOModifierWndTest, AReleaseOffThePressedButtonDoesNothingAndKeepsItOpen) {
    RetypableComponent* c = AddRetypable(true, {kFloat, kInt});
    CIOModifierWnd* popup = Open(c, 0);
    CGOButton* add = ButtonOfKind(*popup, GraphicsObjKindIOModifierAddBtn);
    SendTo(*popup, WM_LBUTTONDOWN, CentreOf(*add), MK_LBUTTON);
    EXPECT_EQ(popup->GetPressedButton(), add);
    EXPECT_TRUE(add->IsSelected()) << "the held look";
    SendTo(*popup, WM_MOUSEMOVE, CentreOf(*ButtonOfKind(*popup, GraphicsObjKindIOModifierRemoveBtn)), MK_LBUTTON);
    EXPECT_FALSE(ButtonOfKind(*popup, GraphicsObjKindIOModifierRemoveBtn)->IsHover()) << "no hover while a button is held";
    const POINT elsewhere = CentreOf(*ButtonOfKind(*popup, GraphicsObjKindIOModifierRenameBtn));
    // The release ends the hold and works out the hover afresh, so the popup is ready for another
    // press.
    SendTo(*popup, WM_LBUTTONUP, elsewhere);
    EXPECT_EQ(window.GetConnectorEditor(), popup);
    EXPECT_EQ(popup->GetPressedButton(), nullptr);
    EXPECT_FALSE(add->IsSelected());
    EXPECT_TRUE(ButtonOfKind(*popup, GraphicsObjKindIOModifierRenameBtn)->IsHover()) << "hover at the release point";
    EXPECT_TRUE(recorded.empty());
}

// The popup outlives the component it was opened for, so a click must notice that the component is
// gone before it sends anything.
TEST_F(CIOModifierWndTest, AComponentDeletedWhileItIsOpenClosesItWithoutACommand) {
    RetypableComponent* c = AddRetypable(true, {kFloat, kInt});
    CIOModifierWnd* popup = Open(c, 0);
    const POINT add = CentreOf(*ButtonOfKind(*popup, GraphicsObjKindIOModifierAddBtn));
    Select({c});
    window.DeleteSelection();
    // Emptied after the deletion, so that only what the click records is judged.
    recorded.clear();
    // It does not matter whether the press or the release closes the popup, since ClickOn checks
    // the handle in between.
    ClickOn(*popup, add);
    EXPECT_EQ(window.GetConnectorEditor(), nullptr);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(CIOModifierWndTest, ARightPressOnARetypableConnectorOpensIt) {
    RetypableComponent* c = AddRetypable(false, {kTemplate, kFloat, kStream});
    // The connector's place is in schematic coordinates and has to be turned into window
    // coordinates before it can serve as a mouse position.
    const Gdiplus::PointF at = window.GetModifier().SchematicToWindow(InstHandle(c).GetConnectorPoint(3, kZoom));
    const POINT press{LONG(at.X), LONG(at.Y)};
    Send(WM_RBUTTONDOWN, press, MK_RBUTTON);
    CIOModifierWnd* popup = window.GetConnectorEditor();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetConnector(), 3);
    // The press is given in client coordinates but the popup's placement is on the screen, so the
    // point is converted before the two are compared.
    POINT screenPoint = press;
    window.ClientToScreen(&screenPoint);
    EXPECT_EQ(popup->GetPlacement().left, screenPoint.x);
    EXPECT_EQ(popup->GetPlacement().top, screenPoint.y);
    EXPECT_TRUE(screen.GetShownMenus().empty());
    popup->Close();

    // The press is repeated at the same point, so the flag is the only thing that differs from the
    // first half.
    c->retypable = false;
    Send(WM_RBUTTONDOWN, press, MK_RBUTTON);
    EXPECT_EQ(window.GetConnectorEditor(), nullptr) << "a fixed type: the component's own menu instead";
}

TEST_F(CIOModifierWndTest, ItsPictureHasTheGroundLinesCommandColumnAndFrame) {
    RetypableComponent* c = AddRetypable(true, {kTemplate, kFloat, kStream});
    CIOModifierWnd popup(InstHandle(c), 0);
    // The three groups alone would need a height of 89, but the command column needs 119. That
    // leaves free ground below the last command button, which ends at 114, where the column's
    // colour can be read.
    const SIZE size = popup.GetPopupSize();
    ASSERT_EQ(popup.GetGroupLines(), (std::vector<float>{29, 58}));
    Gdiplus::Bitmap picture(size.cx, size.cy, Gdiplus::PixelFormat32bppPARGB);
    {
        // The graphics object lives in its own block so that it has finished with the bitmap
        // before any pixel is read.
        Gdiplus::Graphics graphics(&picture);
        popup.Paint(&graphics, size);
    }
    // Returns the colour as alpha, red, green and blue from the high byte down, so every expected
    // value starts with ff for opaque.
    const auto pixel = [&](int x, int y) {
        Gdiplus::Color colour;
        picture.GetPixel(x, y, &colour);
        return colour.GetValue();
    };
    EXPECT_EQ(pixel(0, 0), 0xff787878u) << "the frame";
    EXPECT_EQ(pixel(size.cx - 1, size.cy - 1), 0xff787878u);
    EXPECT_EQ(pixel(size.cx - 3, 20), 0xffe2e2e2u) << "the ground beside the buttons";
    EXPECT_EQ(pixel(2, size.cy - 3), 0xffe6e6e6u) << "the command column below its buttons";
    EXPECT_EQ(pixel(23, size.cy - 3), 0xffc8c8c8u) << "the column's edge";
    // The width is 27 + 22 + 5 = 54, so this reads x = 51, just right of the type buttons that end
    // at 49.
    EXPECT_EQ(pixel(size.cx - 3, 29), 0xffc8c8c8u) << "a group line";
    EXPECT_EQ(pixel(size.cx - 3, 58), 0xffc8c8c8u);
    EXPECT_EQ(pixel(10, 29), 0xffe6e6e6u) << "the lines start at the column";

    // Without commands the popup is 31 wide, and its two groups end at 55, which makes it 60 high.
    RetypableComponent* plain = AddRetypable(false, {kTemplate, kFloat});
    CIOModifierWnd narrow(InstHandle(plain), 0);
    const SIZE small = narrow.GetPopupSize();
    Gdiplus::Bitmap second(small.cx, small.cy, Gdiplus::PixelFormat32bppPARGB);
    {
        Gdiplus::Graphics graphics(&second);
        narrow.Paint(&graphics, small);
    }
    Gdiplus::Color colour;
    // The frame takes x = 0, so 1 is the first column in which a line can show.
    second.GetPixel(1, 29, &colour);
    EXPECT_EQ(colour.GetValue(), 0xffc8c8c8u) << "without commands the line starts at 1";
    second.GetPixel(2, small.cy - 3, &colour);
    EXPECT_EQ(colour.GetValue(), 0xffe2e2e2u) << "and there is no column";
}

}  // namespace
