// The hover feedback of the schematic window: the cursor for each gesture and hover target, the
// help texts reported to the editing frame, and the tooltip, in the editor and in the plug-in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/HitRecord.h"
#include "editor/HelpTextsRecord.h"
#include "editor/HoverTexts.h"
#include "editor/IEditorFrame.h"
#include "editor/CToolTip.h"
#include "catalogue/ComponentCreation.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/EditingWindowRig.h"

namespace {

using qm::test::EditableComponent;
using qm::test::EditingWindowRig;

// The three values are those of the system cursors IDC_ARROW, IDC_SIZENWSE and IDC_SIZENESW,
// written as plain integers so that they compare directly with what ShownCursor returns.
constexpr int kArrow = 32512;
constexpr int kSizeNwse = 32642;
constexpr int kSizeNesw = 32643;

// Turns the current cursor handle into a number. The comparisons hold only as long as a handle's
// value is the cursor's resource id, as it is throughout these tests.
int ShownCursor() { return int(reinterpret_cast<std::uintptr_t>(GetCursor())); }

// Keeps only the latest report, and counts them all, so that a test can tell an unchanged text
// from a report that was never sent.
class RecordingFrame : public IEditorFrame {
public:
    // The texts are copied into std::string members, so they stay readable after the record passed
    // in is gone.
    void OnHelpTexts(const HelpTextsRecord& record) override {
        ++reports;
        title = record.title.GetString();
        body = record.body.GetString();
        source = record.source;
    }
    int reports = 0;
    std::string title, body;
    HWND source = nullptr;
};

// The window's tooltip, remembering what it was asked: shown means given a target since the last Hide.
class RecordingToolTip : public CToolTip {
public:
    using CToolTip::CToolTip;
    // The request is noted before it is forwarded, so the fields tell what the feedback asked for,
    // whatever the real tooltip then does with it.
    void ShowAt(const CString& shownText, const RECT& shownRect) override {
        shown = true;
        text = shownText.GetString();
        rect = shownRect;
        CToolTip::ShowAt(shownText, shownRect);
    }
    void Hide() override {
        shown = false;
        CToolTip::Hide();
    }
    bool shown = false;
    std::string text;
    RECT rect{};
};

// A component whose inner area answers with a cursor kind and a tooltip; a module where a test
// says so, so that the plug-in's hit test takes it.
class AnsweringComponent : public EditableComponent {
public:
    using EditableComponent::EditableComponent;
    // Ignores the coordinates: with answers set, any point tested hits the inner area. The pointer
    // returned is to the component's own record, so a test can change area and text between two
    // moves and the next hit test sees the new values.
    HitRecord* HitTest(float, float) override { return answers ? &record : nullptr; }
    bool IsEnterableModule() override { return enterable; }
    CString GetCaption() override { return "Mixer"; }
    CString GetDescription() override { return "Mixes"; }
    bool answers = false;
    bool enterable = false;
    HitRecord record;
};

// Puts a recording frame and a recording tooltip into the rig's window. The tests then drive it
// either with mouse messages, which take the window's own path, or by setting the gesture state
// and calling Update directly.
class HoverFeedbackTest : public EditingWindowRig {
protected:
    void SetUp() override {
        EditingWindowRig::SetUp();
        window.SetEditorFrame(&frame);
        auto tip = std::make_unique<RecordingToolTip>(&window);
        // The raw pointer has to be taken before the move, which leaves tip null. From then on the
        // hover feedback owns the tooltip, and toolTip only observes it.
        toolTip = tip.get();
        window.GetHoverFeedback().SetToolTip(std::move(tip));
    }
    // The frame is a member of this class and is destroyed before the rig's own members, so the
    // window must let go of it here. Gesture and button are reset as well, because a failed
    // assertion can leave a test in the middle of a press.
    void TearDown() override {
        window.SetEditorFrame(nullptr);
        window.GetGestures().SetState(CSchematicWnd::kIdle);
        window.GetPointer().leftButtonDown = false;
        EditingWindowRig::TearDown();
    }
    // The contents own the component, and the pointer returned is for the test's use only. The
    // cast is sound because the object handed over is created in the same expression.
    AnsweringComponent* AddAnswering(int x, int y) {
        auto* c = static_cast<AnsweringComponent*>(
            Root().GetContents().AddComponent(std::make_unique<AnsweringComponent>(&synth, &Root(), kPinsType)));
        c->MoveBy(std::int16_t(x), std::int16_t(y));
        return c;
    }
    // Gives the centre of the component's body in window pixels, cut to whole numbers: a body from
    // 80 to 121 across gives 100. The zoom must be the one the window draws with, or the point
    // misses the body.
    POINT Inside(CInst* c) {
        const Gdiplus::RectF r = window.GetModifier().SchematicToWindow(InstHandle(c).GetBodyRectScaled(kZoom));
        return POINT{LONG(r.X + r.Width / 2), LONG(r.Y + r.Height / 2)};
    }
    RecordingFrame frame;
    RecordingToolTip* toolTip = nullptr;
};

// States are set directly, without playing the gesture through, so each row tests only the choice
// of cursor from state, button and point.
TEST_F(HoverFeedbackTest, EachGestureShowsItsCursor) {
    struct Case {
        const char* name;
        CSchematicWnd::InteractionState state;
        bool leftDown;
        POINT point;
        int cursor;
    };
    // The two points differ only in x, so the row that uses outside turns on the horizontal
    // position alone.
    const POINT inside{200, 150}, outside{600, 150};
    // A move of the selection has three rows because the state does not settle its cursor: the
    // button must be down, and the point decides between the cursor inside the window and the one
    // outside.
    const Case cases[] = {
        {"panning", CSchematicWnd::kPanning, true, inside, 5005},
        {"moving, button down", CSchematicWnd::kMovingSelection, true, inside, 5012},
        {"moving, button up", CSchematicWnd::kMovingSelection, false, inside, kArrow},
        {"moving out of the window, no toolbox there", CSchematicWnd::kMovingSelection, true, outside, 5004},
        {"drawing a link to nowhere valid", CSchematicWnd::kLinkDrag, true, inside, 5009},
        {"bending a link", CSchematicWnd::kBendDrag, true, inside, 5001},
        {"moving panel items", CSchematicWnd::kPanelSelectionMove, true, inside, 5001},
        {"resizing the selection", CSchematicWnd::kResizingSelection, true, inside, kSizeNwse},
        {"panel rubber band", CSchematicWnd::kPanelRubberBand, true, inside, kArrow},
        {"resizing a panel item by a side corner", CSchematicWnd::kPanelItemResize, true, inside, kSizeNesw},
        {"idle over empty space", CSchematicWnd::kIdle, false, inside, kArrow},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        window.GetGestures().SetState(k.state);
        window.GetPointer().leftButtonDown = k.leftDown;
        window.GetHoverFeedback().Update(k.point);
        EXPECT_EQ(ShownCursor(), k.cursor);
    }
    // Idle with the button up again, whatever row the table ends with, so that the held key alone
    // accounts for the next cursor.
    window.GetGestures().SetState(CSchematicWnd::kIdle);
    window.GetPointer().leftButtonDown = false;
    // Windows reports a left Alt press under both the general and the left-hand key code, so both
    // are held here, and both are released afterwards to keep them out of later checks.
    Hold(VK_MENU, true);
    Hold(VK_LMENU, true);
    window.GetHoverFeedback().Update(inside);
    EXPECT_EQ(ShownCursor(), 5006) << "Left Alt in the editor: ready to pan";
    Hold(VK_LMENU, false);
    Hold(VK_MENU, false);
}

TEST_F(HoverFeedbackTest, OverAComponentTheCursorAndTooltipFollowWhatIsUnderThePointer) {
    AnsweringComponent* c = AddAnswering(10, 10);
    const POINT body = Inside(c);
    Send(WM_MOUSEMOVE, body);
    EXPECT_EQ(ShownCursor(), 5014);
    ASSERT_TRUE(toolTip->shown);
    EXPECT_EQ(toolTip->text, "Mixer\nMixes") << "caption and description";
    // The tooltip gets the body's rectangle in window pixels, rounded to the nearest pixel, while
    // Inside cuts its fractions off. The expected edges therefore need lround.
    const Gdiplus::RectF r = window.GetModifier().SchematicToWindow(InstHandle(c).GetBodyRectScaled(kZoom));
    EXPECT_EQ(toolTip->rect.left, std::lround(r.X));
    EXPECT_EQ(toolTip->rect.bottom, std::lround(r.Y + r.Height));

    // Only the button flag is set and no press is sent, so no gesture starts and the state stays
    // idle. The cursor changes because of the button alone.
    window.GetPointer().leftButtonDown = true;
    window.GetHoverFeedback().Update(body);
    EXPECT_EQ(ShownCursor(), 5012) << "a press about to move it";
    window.GetPointer().leftButtonDown = false;

    // From here the hit test answers, and the record's own text replaces caption and description
    // in the tooltip.
    c->answers = true;
    c->record.area = 2;
    c->record.text = "Drag me";
    // One pixel to the right, so that the message carries a new point and is not a repeat of the
    // last one.
    Send(WM_MOUSEMOVE, POINT{body.x + 1, body.y});
    EXPECT_EQ(ShownCursor(), CursorResourceForKind(2)) << "the inner area's cursor kind";
    EXPECT_EQ(toolTip->text, "Drag me");

    Send(WM_MOUSEMOVE, POINT{380, 280});
    EXPECT_EQ(ShownCursor(), kArrow);
    EXPECT_FALSE(toolTip->shown);
}

TEST_F(HoverFeedbackTest, OverALinkTheCursorSaysWhatAClickWouldDo) {
    EditableComponent* source = Add(5, 5);
    EditableComponent* target = Add(40, 25);
    CLink* link = ConnectComponents(Root(), source->Out(0), target->In(0));
    // Connector points are numbered with the inputs first, so the first output has the input count
    // as its number, while the target's first input is 0. The midpoint between the two lies on the
    // link as long as it has not been bent.
    const Gdiplus::PointF a = InstHandle(source).GetConnectorPoint(int(source->GetInputCount()), kZoom);
    const Gdiplus::PointF b = InstHandle(target).GetConnectorPoint(0, kZoom);
    const POINT middle{LONG((a.X + b.X) / 2), LONG((a.Y + b.Y) / 2)};

    Send(WM_MOUSEMOVE, middle);
    // Checked first, because the cursor and text below mean nothing if the midpoint missed the
    // link.
    ASSERT_FALSE(window.GetReadouts().GetHoveredLink().IsNull());
    EXPECT_EQ(ShownCursor(), 5003);
    EXPECT_EQ(frame.body, "Click and drag to bend the link; CTRL + click to delete; SHIFT + click to straighten");
    EXPECT_FALSE(toolTip->shown);

    Hold(VK_CONTROL, true);
    window.GetHoverFeedback().Update(middle);
    EXPECT_EQ(ShownCursor(), kArrow) << "Ctrl: a click deletes";
    Hold(VK_CONTROL, false);

    // The pointer stays where it is, so the tooltip that now appears can come only from the link's
    // changed flag.
    link->SetLimitFlag(true, false);
    window.GetHoverFeedback().Update(middle);
    ASSERT_TRUE(toolTip->shown) << "a frozen link explains itself";
    // A reverse search limited to position 0 can match only at the very start, so this is a prefix
    // check that leaves the rest of the text open.
    EXPECT_EQ(toolTip->text.rfind("Frozen Link\nLinks shown as dotted red lines", 0), 0u);
    // The target is a small square around the pointer and not the link's bounds: with the pointer
    // at x = 100 it runs from 97 to 103.
    EXPECT_EQ(toolTip->rect.left, middle.x - 3);
    EXPECT_EQ(toolTip->rect.top, middle.y - 3);
    EXPECT_EQ(toolTip->rect.right - toolTip->rect.left, 6);
    EXPECT_EQ(toolTip->rect.bottom - toolTip->rect.top, 6);
}

TEST_F(HoverFeedbackTest, WithNothingSpecialUnderThePointerTheSelectionGivesTheTexts) {
    EditableComponent* a = Add(10, 10);
    EditableComponent* b = Add(40, 10);
    const POINT empty{380, 280};

    // With several components selected the count goes into the body and the title is empty. A
    // single one puts its caption in the title and its description in the body.
    Select({a, b});
    window.GetHoverFeedback().Update(empty);
    EXPECT_EQ(frame.body, "2 Components Selected");
    EXPECT_EQ(frame.title, "");
    EXPECT_EQ(frame.source, window.m_hWnd);

    Select({a});
    window.GetHoverFeedback().Update(empty);
    EXPECT_EQ(frame.title, std::string("Selected Component: ") + a->GetCaption().GetString());
    EXPECT_EQ(frame.body, std::string(a->GetDescription().GetString()));

    // An empty selection still has to send a report, because the texts of the previous one would
    // otherwise remain in the frame.
    Select({});
    window.GetHoverFeedback().Update(empty);
    EXPECT_EQ(frame.title, "");
    EXPECT_EQ(frame.body, "");

    // The recorder outlives its detachment, so its counter can show that the update did not reach
    // it.
    window.SetEditorFrame(nullptr);
    const int reports = frame.reports;
    window.GetHoverFeedback().Update(empty);
    EXPECT_EQ(frame.reports, reports) << "without a frame nothing is sent";
}

TEST_F(HoverFeedbackTest, OneSelectedModuleReportsItsPanelSizeInPixelsAndGridSquares) {
    auto* module = static_cast<CInstCustom*>(Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 10, 10)));
    auto* gui = static_cast<CInstModuleGui*>(
        module->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 0, 0)));
    // The view rectangle is given in grid squares. At 8 pixels a square, 6 x 3 becomes the 48 x 24
    // pixels expected at the end.
    gui->SetViewRect(false, Gdiplus::RectF(0, 0, 6, 3));
    module->EnsureFrontPanel();
    ASSERT_TRUE(InstHandle(module).HasPanel());
    // Scale 1 yields the size in grid squares. Confirming it here separates a wrong panel from a
    // wrongly worded text.
    const Gdiplus::RectF units = InstHandle(module).GetPanelRectScaled(1);
    ASSERT_FLOAT_EQ(units.Width, 6);
    ASSERT_FLOAT_EQ(units.Height, 3);
    Select({module});
    window.GetHoverFeedback().Update(POINT{380, 280});
    EXPECT_EQ(frame.title, "1 Module Selected");
    EXPECT_EQ(frame.body, "48 x 24 pixels (6 x 3 grid squares)");
}

TEST_F(HoverFeedbackTest, ActionListPromptsSplitIntoBodyAndTitle) {
    EXPECT_EQ(std::string(GetActionListName(3).GetString()), "Make Module");
    EXPECT_EQ(std::string(GetActionListName(13).GetString()), "Focus Mode");
    // The codes run from 0 to 13, so 14 and -1 are the nearest values outside. Both lookups answer
    // such a code with an empty string.
    EXPECT_TRUE(GetActionListName(14).IsEmpty());
    EXPECT_TRUE(GetActionListPrompt(-1).IsEmpty());
    for (int code = 0; code <= 13; ++code) {
        CString body, title;
        SplitPrompt(GetActionListPrompt(code), body, title);
        EXPECT_FALSE(body.IsEmpty()) << code;
        EXPECT_EQ(title, GetActionListName(code)) << "our prompts end in the entry's name";
    }
    struct Case {
        const char* prompt;
        const char* body;
        const char* title;
    };
    // Only the first line break splits: "Two\nline\nbreaks" gives the body "Two", and the second
    // break stays inside the title.
    const Case cases[] = {
        {"Deletes it.\nDelete", "Deletes it.", "Delete"},
        {"No title here", "No title here", ""},
        {"Two\nline\nbreaks", "Two", "line\nbreaks"},
    };
    for (const Case& k : cases) {
        // Both start with old text, so a prompt without a break passes only if SplitPrompt clears
        // the title and does not merely leave it alone.
        CString body = "old", title = "old";
        SplitPrompt(k.prompt, body, title);
        EXPECT_EQ(std::string(body.GetString()), k.body) << k.prompt;
        EXPECT_EQ(std::string(title.GetString()), k.title) << k.prompt;
    }
}

TEST_F(HoverFeedbackTest, RestingOnAModuleShowsItsLabelAndWhatAModuleIs) {
    auto* module = static_cast<CInstCustom*>(
        Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 10, 10)));
    module->SetLabel("Filter");
    module->GetContents().AddComponent(std::make_unique<AnsweringComponent>(&synth, module, kPinsType));
    Send(WM_MOUSEMOVE, Inside(module));
    ASSERT_TRUE(toolTip->shown);
    EXPECT_EQ(toolTip->text,
              "Filter\nModule component - these are built from low-level primitives and other modules. Double-click to "
              "go inside");
    module->MarkErrorInside();
    Send(WM_MOUSEMOVE, POINT{Inside(module).x + 1, Inside(module).y});
    // Searches for the warning anywhere in the text, since the label and the module description
    // still precede it.
    EXPECT_NE(toolTip->text.find("\nWARNING: module contains one or more errors."), std::string::npos);
}

TEST_F(HoverFeedbackTest, ThePlugInShowsAModulesCursorKindAndTooltip) {
    AnsweringComponent* module = AddAnswering(10, 10);
    module->enterable = true;
    module->answers = true;
    module->record.area = 1;
    module->record.text = "Volume";
    // Set once the module is in place and lasting to the end of the test, so both moves below run
    // in this mode.
    qm::test::ScopedRunMode plugIn{2};

    Send(WM_MOUSEMOVE, Inside(module));
    EXPECT_EQ(ShownCursor(), CursorResourceForKind(1));
    ASSERT_TRUE(toolTip->shown);
    EXPECT_EQ(toolTip->text, "Volume");

    Send(WM_MOUSEMOVE, POINT{380, 280});
    EXPECT_EQ(ShownCursor(), kArrow);
    EXPECT_FALSE(toolTip->shown);
    // The recorder's body starts empty, so this holds whether an empty report was sent or none at
    // all.
    EXPECT_EQ(frame.body, "");
}

}  // namespace
