// Renaming labels and connector names in place, driven by presses, moves, keys and clicks in the
// rename box: what closing the box records, where Tab goes, the replayed click, the box and the mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor/IEditActionFactory.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/EditingWindowRig.h"
#include "support/FakeTextMeasurer.h"

namespace {

using qm::test::EditableComponent;
using qm::test::EditingWindowRig;
using qm::test::FakeTextMeasurer;

// Adds nothing to the rig and only gives these tests a suite name of their own.
class NameRenamingTest : public EditingWindowRig {};

// Opens the box on the same label four times and closes it in a different way each time. The rig
// only records the rename and leaves the label alone, which is why the box shows Gain again after
// a case that recorded Volume.
TEST_F(NameRenamingTest, APressOnALabelOpensTheBoxAndOnlyAChangedTextIsRecorded) {
    EditableComponent* c = Add(10, 10, "Gain");
    struct Case {
        const char* name;
        const char* typed;
        std::function<void()> close;
        bool recorded;
    };
    const Case cases[] = {
        {"Escape puts the old text back", "Volume", [this] { PressEscapeInBox(); }, false},
        {"Enter with the same text", "Gain", [this] { PressEnterInBox(); }, false},
        {"Enter with a new text", "Volume", [this] { PressEnterInBox(); }, true},
        {"the focus lost", "Volume", [this] { window.SetFocus(); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The list belongs to the fixture and would otherwise keep the action of the case before.
        recorded.clear();
        Click(OnLabel(c));
        ASSERT_TRUE(window.GetRenaming().IsOpen());
        EXPECT_EQ(Box()->GetStyle(), 0x50000080u);
        EXPECT_EQ(Box()->GetDlgCtrlID(), 2u);
        EXPECT_EQ(Box()->GetParent(), &window);
        EXPECT_EQ(BoxText(), CString("Gain"));
        EXPECT_EQ(CWnd::GetFocus(), Box()->GetSafeHwnd());
        EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle) << "a press on a label moves nothing";

        TypeInBox(k.typed);
        k.close();
        EXPECT_FALSE(window.GetRenaming().IsOpen());
        EXPECT_EQ(window.GetWindow(GW_CHILD), nullptr) << "the box's window is gone";
        if (k.recorded) {
            ASSERT_EQ(Names(), std::vector<std::string>{"RenameComponent"});
            EXPECT_EQ(recorded[0].component, c);
            EXPECT_EQ(recorded[0].newText, CString("Volume"));
        } else {
            EXPECT_TRUE(recorded.empty());
        }
        // The target is forgotten after each way of closing, with or without an action.
        EXPECT_TRUE(window.GetRenaming().GetTarget().IsEmpty());
    }
}

// Connector numbers run through the inputs first and then the outputs. This component has three
// inputs, so Out(0) is number 3 and In(0) is number 0.
TEST_F(NameRenamingTest, AConnectorNameOfASelectedComponentWithUserConnectorsIsRenamed) {
    EditableComponent* c = Add(30, 20);
    c->userConnectors = true;
    c->In(1).SetName("Left");
    c->Out(0).SetName("Sum");
    Select({c});

    Click(OnName(c, 3));
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    EXPECT_EQ(BoxText(), CString("Sum"));
    EXPECT_EQ(window.GetRenaming().GetConnector(), 3);
    TypeInBox("Mix");
    PressEnterInBox();
    // The action names the connector by the same running number, not by its place among the
    // outputs.
    ASSERT_EQ(Names(), std::vector<std::string>{"RenameConnector"});
    EXPECT_EQ(recorded[0].component, c);
    EXPECT_EQ(recorded[0].connector, 3);
    EXPECT_EQ(recorded[0].newText, CString("Mix"));
    EXPECT_FALSE(window.GetRenaming().IsMarked());

    // An unnamed connector counts only with Ctrl.
    Click(OnName(c, 0));
    EXPECT_FALSE(window.GetRenaming().IsOpen());
    // Names count on a selected component, so the selection is set again before the second try and
    // Ctrl is the only thing that differs.
    Select({c});
    // Ctrl is set both as key state and as the flag of the message, as a real press with the key
    // held would have it.
    Hold(VK_CONTROL, true);
    Click(OnName(c, 0), MK_CONTROL);
    EXPECT_TRUE(window.GetRenaming().IsOpen());
    EXPECT_EQ(window.GetRenaming().GetConnector(), 0);
    PressEscapeInBox();
    Hold(VK_CONTROL, false);
    // Still the one action from before: the box closed with Escape added none.
    EXPECT_EQ(Names(), std::vector<std::string>{"RenameConnector"});
}

// The second component is there to show that the box opens on the selected one and not just on any
// label.
TEST_F(NameRenamingTest, SetNameInTheActionListOpensTheSelectedLabel) {
    EditableComponent* a = Add(10, 10, "first");
    Add(30, 10, "second");
    Select({a});
    const std::vector<int> actions = window.GetModifier().GetActionList();
    const auto setName = std::find(actions.begin(), actions.end(), 1);
    ASSERT_NE(setName, actions.end());
    // RunEntry takes the position in the list, not the action's number, hence the distance from
    // the beginning.
    EXPECT_TRUE(window.GetRecording().RunEntry(int(setName - actions.begin())));
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    EXPECT_EQ(window.GetRenaming().GetTarget().Get(), a);
    EXPECT_EQ(BoxText(), CString("first"));
}

// Tab closes the box and opens the next one along the order, and past either end it closes for
// good. Connector names, in the next test, go round instead.
TEST_F(NameRenamingTest, TabThroughLabelsStopsAtTheEndsOfTheTabOrder) {
    EditableComponent* a = Add(10, 10, "a", kPlainType);
    EditableComponent* b = Add(30, 10, "b", kPlainType);
    Add(50, 10, "c", kPlainType);
    Click(OnLabel(a));
    std::vector<std::string> opened{BoxText().GetString()};
    // Ends only when Tab on the last label leaves no box open. The box is checked again after each
    // Tab, because its text can be read only while it exists.
    while (window.GetRenaming().IsOpen()) {
        PressTabInBox();
        if (window.GetRenaming().IsOpen()) opened.push_back(BoxText().GetString());
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(window.GetRenaming().GetTarget().IsEmpty());
    EXPECT_FALSE(window.GetRenaming().IsMarked());

    Hold(VK_SHIFT, true);
    // The connector -1 stands for the label itself. Setting the target and calling Start opens the
    // box without a click.
    window.GetRenaming().SetTarget(InstHandle(b), -1);
    window.GetRenaming().Start();
    PressTabInBox();
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    EXPECT_EQ(window.GetRenaming().GetTarget().Get(), a);
    PressTabInBox();
    EXPECT_FALSE(window.GetRenaming().IsOpen()) << "nothing before the first";
    Hold(VK_SHIFT, false);
    // Going through the labels with Tab records nothing as long as no text was changed.
    EXPECT_TRUE(recorded.empty());
}

TEST_F(NameRenamingTest, TabThroughConnectorNamesWrapsBothWays) {
    EditableComponent* c = Add(30, 20);
    c->userConnectors = true;
    // Number 3 is the last of the four connectors, so a single Tab already shows the wrap.
    window.GetRenaming().SetTarget(InstHandle(c), 3);
    window.GetRenaming().Start();
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    EXPECT_TRUE(window.GetModifier().IsSelected(InstHandle(c))) << "the component shows its names while one is edited";
    // A changed name is recorded when Tab leaves it. The two boxes closed after that are
    // unchanged, which is why the count at the end is still 1.
    TypeInBox("Out");
    PressTabInBox();
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    EXPECT_EQ(window.GetRenaming().GetConnector(), 0) << "after the last comes the first";
    ASSERT_EQ(Names(), std::vector<std::string>{"RenameConnector"});
    EXPECT_EQ(recorded[0].connector, 3);
    Hold(VK_SHIFT, true);
    PressTabInBox();
    EXPECT_EQ(window.GetRenaming().GetConnector(), 3) << "before the first comes the last";
    Hold(VK_SHIFT, false);
    PressEnterInBox();
    EXPECT_EQ(recorded.size(), 1u);
}

// Closing the box by a click records the text first, and the same click then works on whatever
// lies under the cursor.
TEST_F(NameRenamingTest, AClickOutsideTheBoxActsAsALeftPressAtTheCursor) {
    EditableComponent* a = Add(10, 10, "a");
    EditableComponent* b = Add(30, 20, "b");
    Click(OnLabel(a));
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    const Gdiplus::RectF body = InstHandle(b).GetBodyRectScaled(kZoom);
    // The middle of the other component's body, in client pixels, is turned into a screen point
    // for the cursor. ClickOutsideBox is given no position, so the replayed press can only take it
    // from there.
    POINT cursor{LONG(body.X + body.Width / 2), LONG(body.Y + body.Height / 2)};
    window.ClientToScreen(&cursor);
    SetCursorPos(cursor.x, cursor.y);

    TypeInBox("renamed");
    ClickOutsideBox();
    EXPECT_FALSE(window.GetRenaming().IsOpen());
    ASSERT_EQ(Names(), std::vector<std::string>{"RenameComponent"});
    ASSERT_EQ(window.GetModifier().GetSelection().size(), 1u);
    EXPECT_EQ(window.GetModifier().GetSelection()[0].Get(), b) << "the click selected the other component";
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kMovingSelection) << "and started moving it";
    // The replayed press starts the move without noting the button as down, yet the release below
    // still ends it.
    EXPECT_FALSE(window.GetPointer().leftButtonDown);
    POINT client = cursor;
    window.ScreenToClient(&client);
    Send(WM_LBUTTONUP, client);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
}

// The only action is the deletion itself. The open box must go with its component, or it would
// later name one that is no longer there.
TEST_F(NameRenamingTest, ATargetDeletedWhileTheBoxIsOpenClosesItWithoutAnAction) {
    EditableComponent* a = Add(10, 10, "a");
    Click(OnLabel(a));
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    Select({a});
    window.DeleteSelection();
    EXPECT_FALSE(window.GetRenaming().IsOpen());
    EXPECT_EQ(window.GetWindow(GW_CHILD), nullptr) << "the box's window is gone";
    EXPECT_EQ(Names(), std::vector<std::string>{"DeleteSelected"});
    EXPECT_TRUE(window.GetRenaming().GetTarget().IsEmpty());
}

// The box lies over the label's text line: the label box's top 0.3 of a line lower, "Dummy"'s
// height, shifted and trimmed by the zoom. With the fake measurer a line is 8 pixels and the
// ten-letter label 80 wide, so the label box is 84.8 wide, centred on the 6-unit body.
TEST_F(NameRenamingTest, TheBoxFollowsTheTextLineAtEveryZoom) {
    // Fixes the text size for this test, so the expected pixels do not depend on installed fonts.
    const FakeTextMeasurer measurer(1.0f);
    EditableComponent* c = Add(10, 10, "abcdefghij", kPlainType);
    struct Case {
        float zoom;
        RECT box;
    };
    // The text is not scaled with the zoom, so the box stays about the same size, 83 by 9, 83 by 9
    // and 80 by 8 pixels, while its place moves. At zoom 8 the body's middle is (10 + 3) x 8 = 104
    // and the label box runs from 61.6 to 146.4. The box, shifted to the right, runs from 66 to
    // 149.
    const Case cases[] = {
        {8, {66, 68, 149, 77}},
        {6, {39, 51, 122, 60}},
        {16, {163, 136, 243, 144}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.zoom);
        // Set before the box opens, because the box takes its place from the zoom at that moment.
        ShowAtZoom(k.zoom);
        window.GetRenaming().SetTarget(InstHandle(c), -1);
        window.GetRenaming().Start();
        ASSERT_TRUE(window.GetRenaming().IsOpen());
        const RECT box = Box()->GetPlacement();
        EXPECT_EQ(box.left, k.box.left);
        EXPECT_EQ(box.top, k.box.top);
        EXPECT_EQ(box.right, k.box.right);
        EXPECT_EQ(box.bottom, k.box.bottom);
        PressEscapeInBox();
    }
}

TEST_F(NameRenamingTest, AnEmptyLabelIsMarkedOnlyWhileCtrlIsHeld) {
    EditableComponent* empty = Add(10, 10, "");
    EditableComponent* named = Add(30, 10, "x");
    // An empty label has a place to point at but gives no mark without Ctrl, while a label with
    // text is marked by the move alone.
    Send(WM_MOUSEMOVE, OnLabel(empty));
    EXPECT_FALSE(window.GetRenaming().IsMarked());
    Send(WM_MOUSEMOVE, OnLabel(named));
    EXPECT_TRUE(window.GetRenaming().IsMarked());
    EXPECT_EQ(window.GetRenaming().GetTarget().Get(), named);
    EXPECT_EQ(window.GetRenaming().GetConnector(), -1);

    Hold(VK_CONTROL, true);
    Send(WM_MOUSEMOVE, OnLabel(empty), MK_CONTROL);
    EXPECT_TRUE(window.GetRenaming().IsMarked());
    EXPECT_EQ(window.GetRenaming().GetTarget().Get(), empty);
    Hold(VK_CONTROL, false);
    // A point away from both labels, so the mark has nothing to stay on.
    Send(WM_MOUSEMOVE, POINT{390, 290});
    EXPECT_FALSE(window.GetRenaming().IsMarked()) << "moving off takes the mark away";
}

// The mark drawn on black: 0x40404040 outlines, white while editing, 0x20ffffff for an empty
// label shown with Ctrl, and a connector name not being edited only as an open tab.
class NameMarkPixelsTest : public EditingWindowRig {
protected:
    static constexpr float kMarkZoom = 16;
    void SetUp() override {
        // The rig has to create the window before its zoom can be changed.
        EditingWindowRig::SetUp();
        ShowAtZoom(kMarkZoom);
    }
    // Rounds down, so a position anywhere within a pixel reads that pixel, also for label edges at
    // fractional coordinates.
    Gdiplus::ARGB Pixel(float x, float y) {
        Gdiplus::Color colour;
        picture.GetPixel(Gdiplus::INT(std::floor(x)), Gdiplus::INT(std::floor(y)), &colour);
        return colour.GetValue();
    }
    // Starts from opaque black each time, so what is read afterwards comes from this one drawing
    // alone.
    void Draw(bool editing) {
        Gdiplus::Graphics graphics(&picture);
        graphics.Clear(Gdiplus::Color(0xff000000));
        window.GetRenaming().DrawMark(&graphics, editing);
    }
    // The lowest byte is enough, because the marks are drawn in white and greys, where the colour
    // channels are equal.
    static int Grey(Gdiplus::ARGB pixel) { return int(pixel & 0xff); }

    FakeTextMeasurer measurer{1.0f};
    Gdiplus::Bitmap picture{400, 300, Gdiplus::PixelFormat32bppPARGB};
};

TEST_F(NameMarkPixelsTest, LabelsAreFilledByStateAndAlwaysOutlined) {
    EditableComponent* named = Add(6, 6, "abc", kPlainType);
    EditableComponent* empty = Add(14, 12, "", kPlainType);
    struct Case {
        EditableComponent* component;
        bool editing, ctrl;
        // The grey expected in the middle of the label: 0 for no fill, 0xff for the white one
        // while editing, and 0x20 for white at an alpha of 0x20 over black.
        int inside;
    };
    const Case cases[] = {
        {named, false, false, 0},
        {named, true, false, 0xff},
        {empty, false, true, 0x20},
        {empty, true, true, 0xff},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.component->GetLabel().GetString() << " editing " << k.editing);
        // An empty label is marked only with Ctrl, so each case holds or releases the key before
        // drawing and lets go of it at the end.
        Hold(VK_CONTROL, k.ctrl);
        window.GetRenaming().SetTarget(InstHandle(k.component), -1);
        Draw(k.editing);
        const Gdiplus::RectF r = window.GetModifier().GetLabelRect(InstHandle(k.component));
        EXPECT_NEAR(Grey(Pixel(r.X + r.Width / 2, r.Y + r.Height / 2)), k.inside, 2);
        // Read on the top edge of the rectangle. It must differ from black and also from the fill,
        // so a filled shape without an outline would not pass.
        const int edge = Grey(Pixel(r.X + r.Width / 2, r.Y));
        EXPECT_GT(edge, 0) << "the outline";
        EXPECT_GT(std::abs(edge - k.inside), 8) << "the outline";
        if (k.inside == 0) {
            // The pen's grey 0x40 at alpha 0x40 over black gives 64 x 64 / 255, about 16, which is
            // 0x10.
            EXPECT_EQ(edge, 0x10) << "0x40404040 wholly over black";
        }
        // A quarter unit is 4 pixels at zoom 16, and that far above the edge the picture must
        // still be untouched black.
        EXPECT_EQ(Pixel(r.X + r.Width / 2, r.Y - 0.25f * kMarkZoom), 0xff000000u) << "nothing beyond the pen";
        Hold(VK_CONTROL, false);
    }
}

// Number 0 is an input and 3 the first output, so the tab has to be mirrored: the input's is
// closed on the left and open on the right, the output's the other way round.
TEST_F(NameMarkPixelsTest, AConnectorNameNotEditedIsAnOpenTabClosedOnItsConnectorsSide) {
    EditableComponent* c = Add(12, 8, "", kPinsType);
    c->userConnectors = true;
    c->In(0).SetName("in");
    c->Out(0).SetName("out");
    Select({c});
    for (int connector : {0, 3}) {
        SCOPED_TRACE(connector);
        window.GetRenaming().SetTarget(InstHandle(c), connector);
        Draw(false);
        const Gdiplus::RectF r = window.GetModifier().GetConnectorLabelRect(InstHandle(c), connector);
        const float middle = r.Y + r.Height / 2;
        const bool input = connector == 0;
        EXPECT_EQ(Grey(Pixel(r.X + r.Width / 2, middle)), 0) << "not filled";
        // Read half a pixel inside the closed end and, on the next line, one and a half pixels
        // inside the open one, both at half height, so the straight edges at top and bottom do not
        // count.
        EXPECT_GT(Grey(Pixel(input ? r.X + 0.5f : r.GetRight() - 0.5f, middle)), 0) << "the closed end";
        EXPECT_EQ(Grey(Pixel(input ? r.GetRight() - 1.5f : r.X + 1.5f, middle)), 0) << "the open end";
        EXPECT_GT(Grey(Pixel(r.X + r.Width / 2, r.Y)), 0) << "the straight edges";

        Draw(true);
        EXPECT_EQ(Grey(Pixel(r.X + r.Width / 2, middle)), 0xff) << "filled white while edited";
    }
}

}  // namespace

namespace {

// With the window's own actions, as in the product: the label changes and the change is undoable.
TEST_F(NameRenamingTest, ALabelTypedIntoTheBoxRenamesTheComponent) {
    // Replaces the rig's recording factory, so that the actions change the component and land on
    // the undo stack. It must be in place before the box closes.
    window.GetRecording().SetFactory(MakeEditActionFactory());
    EditableComponent* c = Add(10, 10, "Gain");
    Click(OnLabel(c));
    TypeInBox("Volume");
    PressEnterInBox();
    EXPECT_EQ(c->GetLabel(), CString("Volume"));
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 1u);

    // Tab hands the text over once: the focus leaving the destroyed box adds nothing.
    Click(OnLabel(c));
    TypeInBox("Level");
    PressTabInBox();
    EXPECT_EQ(c->GetLabel(), CString("Level"));
    // One more than before, so the Tab and the loss of focus together made a single undo step.
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 2u);
}

}  // namespace
