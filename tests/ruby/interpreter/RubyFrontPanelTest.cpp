// A Ruby component on a front panel: its draw on the panel's graphics, the mouse, drag and drop,
// enter and leave, cursor and tooltip, and the GUI requests of its code (message box, drop list,
// in-place edit) with the answers that come back to its methods.
#include <gtest/gtest.h>

#include <ruby.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventQueue.h"
#include "core/FamilyServices.h"
#include "core/ISchematicControlParent.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstModuleGui.h"
#include "modules/CSchematicControlArea.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTimedEventCreateDropList.h"
#include "ruby/CTimedEventMessageBox.h"
#include "ruby/CVKGuiEditRuby.h"
#include "ruby/RubyEditRemoval.h"
#include "support/HeadlessWindowTest.h"
#include "support/RubyEditRecord.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/SynthDoubles.h"
#include "support/SyntheticInput.h"
#include "support/TimerHeldOff.h"
#include "support/ViewRig.h"
#include "window/CMenu.h"
#include "window/HeadlessDialogService.h"

namespace {

namespace ct = connector_types;
using qm::test::OnRubyThread;
using qm::test::RubyEvalIn;
using qm::test::ScopedPreference;
using qm::test::ViewRecorder;
using qm::test::ViewRig;

// The menus shown, one line an item ("text #id", " " deeper per submenu level, "|" before an item
// that starts a column, " grey", " check"), and the scripted choices, 0 when none is left.
class MenuHost : public ISchematicControlParent {
public:
    explicit MenuHost(CWnd* window = nullptr) : m_window(window) {}
    // Records the call and answers from the script. Points pile up over all menus while lines are
    // replaced, so after several menus lines describes the last one shown. A returned 0 stands for
    // a menu closed without a choice.
    UINT_PTR ShowContextMenu(POINT point, CMenu& menu) override {
        points.push_back(point);
        lines.clear();
        Describe(menu, "");
        // front() on an empty deque is undefined, so running out of scripted answers has to end
        // here, as a dismissed menu.
        if (answers.empty()) return 0;
        const UINT_PTR answer = answers.front();
        answers.pop_front();
        return answer;
    }
    CWnd* GetWnd() override { return m_window; }

    std::deque<UINT_PTR> answers;
    std::vector<POINT> points;
    std::vector<std::string> lines;

private:
    // Walks the menu depth first, adding one space of indent per level, so a nested list reads top
    // to bottom as on screen. For "a" with a submenu holding "b" it gives "a >" and then " b
    // #64000".
    void Describe(const CMenu& menu, const std::string& indent) {
        for (const MenuItem& item : menu.GetItems()) {
            std::string line = indent + (item.BreaksColumn() ? "|" : "") + std::string(item.text.View());
            // A popup entry has no command of its own to choose, so its line ends in ">" and skips
            // the id, grey and check parts.
            if (item.popup) {
                lines.push_back(line + " >");
                Describe(*item.popup, indent + " ");
                continue;
            }
            line += " #" + std::to_string(item.id);
            if (item.IsGrey()) line += " grey";
            // MF_CHECKED is a single bit among the item's flags, so it is masked out rather than
            // compared with the whole value.
            if (item.flags & MF_CHECKED) line += " check";
            lines.push_back(line);
        }
    }
    CWnd* m_window;
};

// A Ruby component between the rig's root (View input "panel", view area 12 x 5 grid units) and a
// recorder on its View output; @log collects what its methods were called with.
class RubyFrontPanel : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        // These are the numbers a Ruby draw reads back as v.width and v.height, and x = 12 is the
        // edge the enter, leave and drag tests step over.
        rig.root->viewArea = Gdiplus::RectF(0, 0, 12, 5);
        // The fractions are deliberate input for the rounding checks: the drop list point comes
        // out as 30, 41, and the in-place edit's rectangle is derived from the same four values.
        windowArea.SetRect(Gdiplus::RectF(30.4f, 40.6f, 100.5f, 16.5f));
        windowArea.SetParent(&menus);
        windowArea.SetScale(1.5f);
        // The rig keeps plain pointers to windowArea and window, which this fixture owns; TearDown
        // has to clear both.
        rig.root->wndArea = &windowArea;
        rig.synth.Window().SetSchematicWindow(&window);
    }
    void TearDown() override {
        // Ownership passes to the removal object instead of the component being deleted here. The
        // check covers a test that stops at a fatal assertion before it reaches Make.
        if (owned) GetRubyEditRemoval().TakeForDelete(std::move(owned));
        // The Ruby thread gets two empty turns after the hand-over, before the window and area the
        // component worked with are unhooked.
        OnRubyThread([] {});
        OnRubyThread([] {});
        // window and windowArea are declared after rig and so are destroyed before it; without
        // these two resets the rig would hold dangling pointers during its own destruction.
        rig.synth.Window().SetSchematicWindow(nullptr);
        rig.root->wndArea = nullptr;
        HeadlessWindowTest::TearDown();
    }

    // The View input linked to the source, the rig's root when none is given.
    CInstRubyEdit& Make(const std::string& code, CConnectorOut* source = nullptr) {
        CInstCustom* module = rig.synth.GetRootModule();
        auto made = std::make_unique<CInstRubyEdit>(CInstRubyEdit::kTypeId, &rig.synth, module, 0, 0);
        // The raw pointer is taken before the move. It stays usable as long as owned holds the
        // component, that is until TearDown.
        component = made.get();
        owned = std::move(made);
        EXPECT_EQ(qm::test::LoadFromBytes(qm::test::RubyEditRecord("", {{ct::kView, "panel"}}, {{ct::kView, "top"}}).Get(),
                                          [&](CArchive& ar) { component->LoadData(ar, 160); }),
                  0u);
        // Set after the record, whose code text has a one-byte length.
        component->SetCodeText(CString(("@log = []\n" + code).c_str()));
        // The code runs before the View pins are linked, so top-level code in a test can't count
        // on a panel yet; methods called later can.
        component->PostRunRuby(true);
        ConnectComponents(*module, source ? *source : rig.root->Out(0),
                          *static_cast<CConnectorIn*>(component->GetInputForLink(0)));
        // The recorder belongs to the rig. It sits above the Ruby component, sees the draws passed
        // on, and can claim or take mouse messages first through its answers and handlesMouse
        // flags.
        top = rig.Add<ViewRecorder>();
        ConnectComponents(*module, *static_cast<CConnectorOut*>(component->GetOutputForLink(0)), top->In(0));
        return *component;
    }
    std::string Eval(const std::string& expression) { return RubyEvalIn(*component, expression); }
    // Eval gives the result as Ruby would inspect it, so a string arrives in quotes; these are cut
    // off, turning "up" with quotes into plain up. Anything shorter than two characters is
    // returned as it is, which keeps the length subtraction from wrapping.
    std::string Log() {
        const std::string shown = Eval("@log.join(' ')");
        return shown.size() >= 2 ? shown.substr(1, shown.size() - 2) : shown;
    }
    // The message sent at the point: "handled" or "-".
    std::string Send(std::int32_t code, float x, float y) {
        MouseMessage message(code, Gdiplus::PointF(x, y), 8);
        // Each message carries the file, whatever its code; it shows in a log when the called
        // method writes its files argument, as mouseDrop does.
        message.files = {CString("a.wav")};
        // The component writes its verdict into the message itself, so handled is read after the
        // call returns.
        component->L2R_MouseEvent(component->NextTriggerId(), &message, 0);
        return message.handled ? "handled" : "-";
    }
    // Runs the GUI events the component's code queued, in order.
    void RunGuiEvents() {
        // The time given is far ahead, so whatever is queued counts as due. The loop asks the
        // queue again after each event, so an event queued by an earlier one also runs. Each
        // executed event is then handed over by move, not deleted here.
        while (auto event = rig.synth.GetTimedEventQueue().PopDueGui(1e9)) {
            event->Execute();
            ReleaseTimedEventToRuby(std::move(event), false);
        }
    }

    // The run mode, timer hold and preferences are declared before rig, so they are in force
    // before its synth is built and are put back after it is gone.
    qm::test::ScopedRunMode editing{0};
    qm::test::TimerHeldOff timerOff;
    ScopedPreference<bool> rubyOn{&CPreferences::m_rubyInterpreterOn, true};
    ScopedPreference<std::int32_t> timeout{&CPreferences::m_rubyTimeout, 8000};
    ViewRig rig;
    FakeSchematicWindow window;
    CWnd panel;
    // Takes the address of panel, which is declared above it and so outlives it. The panel has no
    // window handle until a test creates one.
    MenuHost menus{&panel};
    CSchematicControlArea windowArea;
    std::unique_ptr<CInst> owned;
    CInstRubyEdit* component = nullptr;
    ViewRecorder* top = nullptr;
};

TEST_F(RubyFrontPanel, DrawGetsAViewOnThePanelAndTheGraphicsComesBackAsItWas) {
    Make("def draw(v)\n @log << [v.gridStep, v.width, v.height].inspect\n v.setClip([0, 0, 1, 1])\n"
         " v.setSmoothingMode('off')\n v.drawRectangle(Brush.new(Color.new(255, 0, 0)), [1, 1, 2, 1])\n @kept = v\nend");
    Gdiplus::Bitmap image(64, 64, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&image);
    // A white ground makes an undrawn pixel read 0xFFFFFFFF, which tells it apart from the red
    // rectangle.
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    // Smoothing, text hint and clip are set to recognisable values first, so that the 'off' and
    // the small clip set by the Ruby code would show up afterwards if they leaked out of the draw.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    graphics.SetClip(Gdiplus::RectF(0, 0, 40, 40));
    const Gdiplus::RectF clip(0, 0, 40, 40);
    // Grid step 8 with offset (4, 8): the rectangle [1, 1, 2, 1] covers pixels 4 to 20 in x and 0
    // to 8 in y, while the Ruby clip [0, 0, 1, 1] ends at x = 4 and y = 0.
    component->L2R_Draw(7, &graphics, 8.0f, 4.0f, 8.0f, 0, &clip);
    EXPECT_EQ(Log(), "[8.0, 12.0, 5.0]");
    // The clip Ruby set stopped the rectangle at pixel 8 - 4 = 4 of x: nothing was drawn.
    Gdiplus::Color pixel;
    // Pixel (6, 2) lies inside the rectangle but outside the Ruby clip, so it must still be white.
    image.GetPixel(6, 2, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu);
    Gdiplus::Matrix transform;
    graphics.GetTransform(&transform);
    EXPECT_TRUE(transform.IsIdentity());
    EXPECT_EQ(graphics.GetSmoothingMode(), Gdiplus::SmoothingModeAntiAlias);
    EXPECT_EQ(graphics.GetTextRenderingHint(), Gdiplus::TextRenderingHintClearTypeGridFit);
    Gdiplus::RectF bounds;
    graphics.GetClipBounds(&bounds);
    EXPECT_EQ(bounds.Width, 40.0f);
    // The draw also went on to the component above, with the same offset and the very same clip
    // pointer, not the clip Ruby had set.
    ASSERT_EQ(top->draws.size(), 1u);
    EXPECT_EQ(top->draws[0].dx, 4.0f);
    EXPECT_EQ(top->draws[0].clip, &clip);
    // Without the clip the rectangle lands at grid (1, 1) less the offset.
    Eval("def draw(v)\n v.drawRectangle(Brush.new(Color.new(255, 0, 0)), [1, 1, 2, 1])\nend");
    component->L2R_Draw(8, &graphics, 8.0f, 4.0f, 8.0f, 0, &clip);
    // Now no Ruby clip applies, and (5, 1) falls within the rectangle's 4 to 20 by 0 to 8 pixels.
    image.GetPixel(5, 1, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFFF0000u);
    // @kept is the view of the first draw, since the redefined draw no longer stores one. After
    // its draw has ended it still knows its grid step, but drawing on it returns nil.
    EXPECT_EQ(Eval("[@kept.drawRectangle(Brush.new, [0, 0, 8, 8]), @kept.gridStep]"), "[nil, 8.0]");
}

TEST_F(RubyFrontPanel, MouseMethodsAcceptWithOneOrTrueOnlyAndNeedThePointClaimed) {
    Make("def isInMousePoint(c, x, y)\n @inside\nend\ndef mouseLDown(c, x, y)\n @log << \"down#{c + 0}:#{x}\"\n @answer\n"
         "end\ndef mouseLUpCaptured(c, x, y)\n @log << 'up'\n 1\nend\n"
         "def mouseWheel(c, x, y, d)\n @log << \"wheel#{d}\"\n true\nend");
    // The log below shows the method ran for all five answers; the answer decides just whether the
    // message counts as handled. 2 and 'yes' are true in a Ruby condition and are refused all the
    // same.
    const struct {
        const char* answer;
        const char* result;
    } answers[] = {{"1", "handled"}, {"true", "handled"}, {"2", "-"}, {"'yes'", "-"}, {"nil", "-"}};
    Eval("@inside = true");
    for (const auto& a : answers) {
        Eval(std::string("@answer = ") + a.answer);
        EXPECT_EQ(Send(MouseMessage::LeftDown, 2, 3), a.result) << a.answer;
    }
    EXPECT_EQ(Log(), "down0:2.0 down0:2.0 down0:2.0 down0:2.0 down0:2.0");
    // Not claimed: only the captured message arrives.
    Eval("@log.clear; @inside = false");
    EXPECT_EQ(Send(MouseMessage::LeftDown, 2, 3), "-");
    EXPECT_EQ(Send(MouseMessage::LeftUpCaptured, 2, 3), "handled");
    EXPECT_EQ(Send(MouseMessage::Wheel, 2, 3), "-");
    EXPECT_EQ(Log(), "up");
    // The claim is judged more loosely than an answer: 5 counts as inside here, while a mouse
    // method returning 2 does not accept.
    Eval("@inside = 5");
    EXPECT_EQ(Send(MouseMessage::Wheel, 2, 3), "handled");
    EXPECT_EQ(Log(), "up wheel0.0");
    // A component on top that takes the message keeps it from the Ruby component.
    top->handlesMouse = true;
    // The result is "handled" because of the recorder; the unchanged log shows that mouseWheel was
    // not called again.
    EXPECT_EQ(Send(MouseMessage::Wheel, 2, 3), "handled");
    EXPECT_EQ(Log(), "up wheel0.0");
}

TEST_F(RubyFrontPanel, WithoutIsInMousePointOnlyCapturedDragAndEnterLeaveArrive) {
    Make("def mouseLDown(c, x, y)\n @log << 'down'\n 1\nend\ndef mouseMove(c, x, y)\n @log << 'move'\nend\n"
         "def mouseMoveCaptured(c, x, y)\n @log << 'captured'\nend\ndef mouseEnter(c)\n @log << \"enter#{c + 0}\"\nend\n"
         "def mouseLeave(c)\n @log << 'leave'\nend\ndef mouseDrop(c, x, y, files)\n @log << files.join\n true\nend");
    EXPECT_EQ(Send(MouseMessage::LeftDown, 1, 1), "-");
    // The first move inside gives enter, the second adds nothing. The captured move at x = 13 is
    // past the width of 12, so leave is logged ahead of the captured call, and the move at 14
    // gives no second leave.
    Send(MouseMessage::Move, 1, 1);
    Send(MouseMessage::Move, 2, 1);
    Send(MouseMessage::MoveCaptured, 13, 1);
    Send(MouseMessage::Move, 14, 1);
    EXPECT_EQ(Send(MouseMessage::Drop, 3, 3), "handled");
    // x = 30 is outside the view area, so this drop is not offered to mouseDrop, which would have
    // accepted it.
    EXPECT_EQ(Send(MouseMessage::Drop, 30, 3), "-");
    EXPECT_EQ(Log(), "enter0 leave captured a.wav");
    // A top component that claims the point lets the uncaptured methods through.
    top->answers = true;
    Eval("@log.clear");
    EXPECT_EQ(Send(MouseMessage::LeftDown, 1, 1), "handled");
    EXPECT_EQ(Log(), "down");
}

TEST_F(RubyFrontPanel, DragLeaveFollowsAnAcceptedDragOverInsideOnceAndAlwaysWhenTheDragLeaves) {
    Make("def mouseDragOver(c, x, y, f)\n @log << 'over'\n @accept\nend\n"
         "def mouseDragLeave(c, x, y, f)\n @log << 'leave'\n 1\nend");
    Eval("@accept = true");
    EXPECT_EQ(Send(MouseMessage::DragOver, 1, 1), "handled");
    // Leaving the area after an accepted drag calls mouseDragLeave, yet the message stays
    // unhandled although that method returns 1. The next move outside, at 21, does not call it
    // again.
    EXPECT_EQ(Send(MouseMessage::DragOver, 20, 1), "-");
    Send(MouseMessage::DragOver, 21, 1);
    // 2 is no acceptance, so the following step out to x = 20 logs no leave. The explicit
    // DragLeave message does call the method, and there its answer 1 counts.
    Eval("@accept = 2");
    EXPECT_EQ(Send(MouseMessage::DragOver, 1, 1), "-");
    Send(MouseMessage::DragOver, 20, 1);
    EXPECT_EQ(Send(MouseMessage::DragLeave, 20, 1), "handled");
    EXPECT_EQ(Log(), "over leave over leave");
}

TEST_F(RubyFrontPanel, RedrawsAskedWhileTheGuiThreadHoldsTheRedrawMutexReachItLater) {
    Make("def isInMousePoint(c, x, y)\n true\nend\ndef mouseLDown(c, x, y)\n redraw\n watch('x', 1)\n"
         " raise 'and the panel shows it'\nend");
    {
        // As the window holds it while it hands on a mouse action.
        CSingleLock held(&rig.synth.GetRuntime().m_redrawMutex, true);
        // The method asks for a redraw and then raises, all while the lock is held, so the root
        // must not have been redrawn by the time Send returns.
        Send(MouseMessage::LeftDown, 1, 1);
        EXPECT_EQ(rig.root->redraws, 0);
    }
    // An exception in a mouse method leaves its error text on the component but does not switch
    // the interpreter off.
    EXPECT_FALSE(component->IsInterpreterOff());
    EXPECT_NE(component->GetErrorText(), CString());
    RunGuiEvents();
    // Whatever the method asked for while the mutex was held ends up as one redraw of the root.
    EXPECT_EQ(rig.root->redraws, 1);
    // With the mutex free the redraw goes at once.
    Eval("redraw");
    EXPECT_EQ(rig.root->redraws, 2);
}

TEST_F(RubyFrontPanel, CursorAndTooltipComeWithThePointerQuery) {
    Make("def isInMousePoint(c, x, y)\n x < 6\nend\ndef mouseCursor(c, x, y)\n @cursor\nend\n"
         "def mouseTooltip(c, x, y)\n @tip\nend");
    // A cursor can be given as an integer or a name. Names are case-sensitive, three of them share
    // kind 14, and values that don't fit, such as 2.5 or 'HandPointer', fall back to 0 instead of
    // being rounded or matched loosely.
    const struct {
        const char* cursor;
        std::int32_t kind;
    } cases[] = {{"3", 3},          {"'handpointer'", 3}, {"'HandPointer'", 0}, {"'ibeam'", 1}, {"'deny'", 13},
                 {"'null'", 14},    {"'none'", 14},       {"'hidden'", 14},     {"2.5", 0},     {"nil", 0}};
    Gdiplus::PointF point(1, 1);
    for (const auto& c : cases) {
        Eval(std::string("@cursor = ") + c.cursor + "; @tip = 'gain'");
        MousePositionInfo* info = component->L2R_GetMousePositionInfo(component->NextTriggerId(), &point, 0);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->cursorKind, c.kind) << c.cursor;
        EXPECT_EQ(info->tooltip, "gain");
    }
    // A tooltip that isn't a string becomes an empty one; the query itself still returns an info.
    Eval("@tip = 5");
    EXPECT_EQ(component->L2R_GetMousePositionInfo(component->NextTriggerId(), &point, 0)->tooltip, "");
    // x = 7 fails the "x < 6" of isInMousePoint, and an unclaimed point gives no info at all, not
    // an empty one.
    Gdiplus::PointF outside(7, 1);
    EXPECT_EQ(component->L2R_GetMousePositionInfo(component->NextTriggerId(), &outside, 0), nullptr);
}

TEST_F(RubyFrontPanel, MessageBoxAnswersComeBackAsWords) {
    Make("def messageBoxFinished(id, answer)\n @log << \"#{id}:#{answer}\"\nend");
    auto& dialogs = GetHeadlessDialogService();
    // The dialog service is reached through a global getter, so it is reset before and after to
    // keep scripted answers and recorded requests from crossing between tests.
    dialogs.Reset();
    for (const int answer : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, 11}) {
        dialogs.ScriptMessageBox(answer);
        CTimedEventMessageBox box(component);
        // The box's id is set to the button code, so each log entry pairs a code with its word. 11
        // has no word among the known ones and comes back as an empty text, though the method is
        // still called.
        box.id = answer;
        box.text = "Sure?";
        box.component = component;
        box.Execute();
    }
    EXPECT_EQ(Log(), "1:ok 2:cancel 3:abort 4:retry 5:ignore 6:yes 7:no 11:");
    EXPECT_EQ(dialogs.GetRequests().back().text, "Sure?");
    dialogs.Reset();
}

TEST_F(RubyFrontPanel, DropListsShowNestedItemsAndReportTheChosenIndexAndText) {
    Make("def dropListFinished(id, index, text)\n @log << \"#{id}:#{index}:#{text}\"\nend\n"
         "def dropListCanceled(id)\n @log << \"#{id}:none\"\nend");
    // Item ids start at 64000 and the reported index is the id less that base, so 64001 is index
    // 1. Only items that can be chosen are numbered: "a" opens a submenu and gets none, leaving b,
    // c and d as 0, 1 and 2.
    menus.answers = {64000, 64001, 64002, 0};
    // The calls just queue four requests; the menus open in RunGuiEvents, each taking the next
    // scripted answer. The final 0 arrives as dropListCanceled.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Eval("createDropList(0, 9, [1, 2], 'a,<<,b,c,>>,d', 1, '', [2])"), "true");
    RunGuiEvents();
    EXPECT_EQ(Log(), "9:0:b 9:1:c 9:2:d 9:none");
    EXPECT_EQ(menus.lines, (std::vector<std::string>{"a >", " b #64000", " c #64001 check", "d #64002 grey"}));
    ASSERT_FALSE(menus.points.empty());
    // The menu opens at the window area's corner rounded to whole pixels, 30.4 to 30 and 40.6 to
    // 41.
    EXPECT_EQ(menus.points.back().x, 30);
    EXPECT_EQ(menus.points.back().y, 41);
    EXPECT_EQ(rig.root->askedAreas.back().X, 1.0f);

    // Two lists are queued but lines keeps the second, where a "<<" without its ">>" still gives a
    // complete submenu.
    Eval("createDropList(0, 3, [0, 0], (1..12).to_a.join(','), -1, '5'); createDropList(0, 4, [0, 0], 'a,<<,b', -1, 'Scroll')");
    RunGuiEvents();
    EXPECT_EQ(menus.lines, (std::vector<std::string>{"a >", " b #64000"}));
    Eval("createDropList(0, 3, [0, 0], (1..12).to_a.join(','), -1, '5')");
    RunGuiEvents();
    std::vector<std::string> breaks;
    for (const std::string& line : menus.lines)
        if (line[0] == '|') breaks.push_back(line);
    // With '5' the list breaks after every five items: the sixth, id 64000 + 5, and the eleventh,
    // id 64000 + 10, start new columns.
    EXPECT_EQ(breaks, (std::vector<std::string>{"|6 #64005", "|11 #64010"}));
    // Without a window area nothing is shown and nothing reported.
    rig.root->wndArea = nullptr;
    Eval("@log.clear; createDropList(0, 5, [0, 0], 'a')");
    RunGuiEvents();
    EXPECT_EQ(Log(), "");
}

TEST_F(RubyFrontPanel, AnInPlaceEditOpensOverTheAreaAndReportsUnderItsOwnId) {
    // The edit is a child window, so the panel needs a real handle before the request runs.
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
    Make("def editChanged(id, text)\n @log << \"#{id}~#{text}\"\nend\n"
         "def editFinished(id, text)\n @log << \"#{id}=#{text}\"\nend");
    EXPECT_EQ(Eval("createEdit(0, 4, [1, 2, 12, 2], 'x', Font.new('Arial', 1, 1), Color.new(10, 20, 30), "
                   "Color.new(255, 1, 2, 3))"),
              "true");
    RunGuiEvents();
    CVKGuiEditRuby* edit = component->GetView().GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->GetSafeHwnd(), nullptr);
    // The id given to createEdit doubles as the control id of the window.
    EXPECT_EQ(edit->GetDlgCtrlID(), 4u);
    EXPECT_EQ(edit->GetStyle() & ~WS_VISIBLE, WS_CHILD | ES_AUTOHSCROLL);
    RECT rect, parent;
    edit->GetWindowRect(&rect);
    panel.GetWindowRect(&parent);
    // The expected edges fit the area's edges rounded and then pulled in by one pixel: left 30.4
    // to 30 to 31, right 30.4 + 100.5 = 130.9 to 131 to 130.
    EXPECT_EQ(rect.left - parent.left, 31);
    EXPECT_EQ(rect.top - parent.top, 42);
    EXPECT_EQ(rect.right - parent.left, 130);
    EXPECT_EQ(rect.bottom - parent.top, 56);
    EXPECT_EQ(edit->GetTextColour(), RGB(10, 20, 30));
    // With four arguments the first colour value is alpha, which the edit's background leaves out.
    EXPECT_EQ(edit->GetBackgroundColour(), RGB(1, 2, 3));
    EXPECT_EQ(rig.root->askedAreas.back().Width, 12.0f);
    // A second request while it is open: refused, and the open edit keeps its id.
    EXPECT_EQ(Eval("createEdit(0, 5, [1, 2, 12, 2])"), "false");
    RunGuiEvents();
    // Each typed character reports the whole text so far through editChanged; Return closes the
    // edit and reports once through editFinished, still under id 4.
    qm::test::TypeText("ab");
    qm::test::PressKey(VK_RETURN);
    EXPECT_EQ(edit->GetSafeHwnd(), nullptr);
    EXPECT_EQ(Log(), "4~a 4~ab 4=ab");
    // Closed, the next request opens it again under its own id.
    EXPECT_EQ(Eval("@log.clear; createEdit(0, 6, [1, 2, 12, 2], '', nil, nil, nil, true)"), "true");
    RunGuiEvents();
    // The pointer from the first opening is used again: closing destroys the window, not the edit
    // object.
    ASSERT_NE(edit->GetSafeHwnd(), nullptr);
    // The last argument, true, selects the multi-line styles in place of the single-line one.
    EXPECT_EQ(edit->GetStyle() & ~WS_VISIBLE, WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL);
    // Escape closes the edit as well and still calls editFinished, here with the empty starting
    // text.
    qm::test::PressKey(VK_ESCAPE);
    EXPECT_EQ(Log(), "6=");
}

TEST_F(RubyFrontPanel, ViewSizeAndShowInParentGoToTheModuleGuiBehindTheInput) {
    CInstCustom* module = rig.synth.GetRootModule();
    // The module's contents own the GUI component; gui is a plain pointer into them. It has to
    // exist before Make, which links its View output to the Ruby component in place of the rig's
    // root.
    auto* gui = static_cast<CInstModuleGui*>(module->GetContents().AddComponent(
        std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, &rig.synth, module, 0, 0)));
    gui->SetViewRect(false, Gdiplus::RectF(3, 4, 10, 5));
    Make("", static_cast<CConnectorOut*>(gui->GetOutputForLink(0)));
    Eval("setViewSize([20, 7]); showInParent(false)");
    RunGuiEvents();
    const Gdiplus::RectF rect = gui->GetViewRect();
    // setViewSize changes width and height alone; the position 3, 4 set above must survive.
    EXPECT_EQ(rect.X, 3.0f);
    EXPECT_EQ(rect.Y, 4.0f);
    EXPECT_EQ(rect.Width, 20.0f);
    EXPECT_EQ(rect.Height, 7.0f);
    EXPECT_EQ(gui->m_shownInParent, 0);
}

TEST_F(RubyFrontPanel, ShowCursorHidesAndShowsThePointerOnTheGuiThread) {
    Make("");
    // The script call returns with the pointer still shown, as the change is carried out by an
    // event that RunGuiEvents runs.
    Eval("showCursor(false)");
    EXPECT_TRUE(screen.IsPointerShown()) << "not before the GUI queue runs";
    RunGuiEvents();
    EXPECT_FALSE(screen.IsPointerShown());
    Eval("showCursor(true)");
    RunGuiEvents();
    EXPECT_TRUE(screen.IsPointerShown());
}

}  // namespace
