// The link gestures and automatic linking, scripted as mouse and timer messages: what each
// release records, the component a link dropped with Ctrl makes, bending, and the proposals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/IEditActionFactory.h"
#include "modules/CInstCustom.h"
#include "support/ArchiveBytes.h"
#include "support/HeadlessWindowTest.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "window/KeyState.h"

namespace {

using Gdiplus::PointF;
using qm::test::InertAction;
using qm::test::RecordedAction;
using qm::test::RecordingActionFactory;
using qm::test::ScopedPreference;
using qm::test::ScopedRunMode;
namespace ct = connector_types;

// A type with a symbol: three inputs and one output.
constexpr std::int16_t kBodyType = 218;
// Pixels per grid unit. With the view offset at zero, a window point divided by 8 is a grid
// position: pixel (296, 200) is grid (37, 25).
constexpr float kZoom = 8;

// Runs a schematic window on an engine's root module and swaps in a factory whose actions are
// noted in `recorded` and leave the module as it is. A test therefore checks what a gesture asks
// for, and can repeat gestures on the same link.
class LinkGesturesTest : public HeadlessWindowTest {
protected:
    // The base fixture goes first, since the child window is created in its `host`. The recording
    // factory goes in last, before a test sends its first message.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        Show(Root());
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        window.GetRecording().SetFactory(std::make_unique<RecordingActionFactory>(recorded));
    }
    // The window lets go of the engine while both still exist, and before the base fixture takes
    // its own part down.
    void TearDown() override {
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }
    // Zoom and offset belong to the module, not the window, so a test that enters another module
    // must call this for it too, or its pixel coordinates no longer match the grid.
    static void Show(CInstCustom& module) {
        module.SetZoom(kZoom);
        module.SetViewOffset(PointF(0, 0));
    }
    // A body at (x, y) grid units whose connectors all have the type.
    ScriptedComponent* Body(int x, int y, ConnectorTypeId type, CInstCustom* module = nullptr) {
        CInstCustom& in = module ? *module : Root();
        // The module's contents take ownership. The raw pointer handed back stays good until the
        // component is removed or the engine goes.
        auto* c = static_cast<ScriptedComponent*>(
            in.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &in, kBodyType)));
        c->MoveBy(std::int16_t(x), std::int16_t(y));
        // Giving each connector the same type lets any output here feed any input of another body,
        // so a refused link in a test is not due to a type mismatch.
        for (std::size_t i = 0; i < c->GetInputCount(); ++i) c->SetInputType(WORD(i), type);
        for (std::size_t o = 0; o < c->GetOutputCount(); ++o) c->SetOutputType(WORD(o), type);
        return c;
    }
    // Connector numbers run through the inputs first and then the outputs. A body with three
    // inputs has its output at number 3.
    static int OutputNumber(CInst* c) { return int(c->GetInputCount()); }
    // Just inside the connector's square, where a press finds it.
    static POINT OnOutput(CInst* c) {
        // The connector point is on the outer edge, so the press is moved 0.4 of a unit back
        // towards the body: 3.2 pixels left at zoom 8, before truncation to whole pixels.
        const PointF p = InstHandle(c).GetConnectorPoint(OutputNumber(c), kZoom);
        return POINT{LONG(p.X - 0.4f * kZoom), LONG(p.Y)};
    }
    static POINT OnInput(CInst* c, int i = 0) {
        // An input faces left, so the same 3.2 pixels are added here instead of subtracted.
        const PointF p = InstHandle(c).GetConnectorPoint(i, kZoom);
        return POINT{LONG(p.X + 0.4f * kZoom), LONG(p.Y)};
    }
    void Send(UINT message, POINT p, WPARAM flags = 0) { window.SendMessage(message, flags, MakePointParam(p.x, p.y)); }
    // Press, one move per path point, then release at the last point. An empty path is a click in
    // place. The release goes without MK_LBUTTON, because Windows reports the buttons as they are
    // after the change. `flags` reaches the window only through the messages; the polled key state
    // is set separately with Hold.
    void Drag(POINT from, std::vector<POINT> path, WPARAM flags = 0) {
        Send(WM_LBUTTONDOWN, from, flags | MK_LBUTTON);
        for (POINT p : path) Send(WM_MOUSEMOVE, p, flags | MK_LBUTTON);
        Send(WM_LBUTTONUP, path.empty() ? from : path.back(), flags);
    }
    std::vector<std::string> Names() const { return qm::test::ActionNames(recorded); }
    // Reads the undo stack, whereas Names() reads what the factory was asked for. The two differ
    // while an action is applied but not yet recorded, and for actions that did not come from the
    // test factory: the cast gives null and they appear as "engine's own".
    std::vector<std::string> DoneNames() const {
        std::vector<std::string> names;
        for (const auto& action : window.GetRecording().GetUndoStack().GetDone()) {
            const auto* inert = dynamic_cast<const InertAction*>(action.get());
            names.push_back(inert ? inert->name : "engine's own");
        }
        return names;
    }

    // Declared first, so run mode 0 is in force before the engine is built and until after it is
    // destroyed. The window follows the engine for the same reason and is destroyed before it.
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    // Holds the factory's actions in the order they were requested. Tests clear it between
    // gestures to look at one gesture alone.
    std::vector<RecordedAction> recorded;
};

TEST_F(LinkGesturesTest, ANewLinkIsRecordedOnAFreeInputAndNothingOnAnOutputOrAnExistingPair) {
    ScriptedComponent* source = Body(10, 10, ct::kFloat);
    ScriptedComponent* target = Body(40, 20, ct::kFloat);
    // Released on input 1 rather than 0, so that a target connector left at its default would be
    // noticed.
    Drag(OnOutput(source), {{200, 200}, OnInput(target, 1)});
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "CreateNewLink");
    EXPECT_EQ(recorded[0].component, source);
    EXPECT_EQ(recorded[0].connector, OutputNumber(source));
    EXPECT_EQ(recorded[0].target, target);
    EXPECT_EQ(recorded[0].targetConnector, 1);
    EXPECT_FALSE(recorded[0].oldFlag);
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);

    Drag(OnOutput(source), {OnOutput(target)});
    // The recorded action made no link, so the pair has to be connected directly before the next
    // drag can meet an existing one.
    ConnectComponents(Root(), source->Out(0), target->In(2));
    Drag(OnOutput(source), {OnInput(target, 2)});
    // One count covers both drags: it is still the single action of the first gesture.
    EXPECT_EQ(recorded.size(), 1u) << "on an output, and on an input the output already feeds";
}

// A press on an input that already has a link picks that link up instead of starting a new one.
// Where it is released decides the action, and in each case the action names the input the link
// was taken from.
TEST_F(LinkGesturesTest, APickedUpLinkIsDeletedMovedToTheFrontOrReRouted) {
    ScriptedComponent* source = Body(10, 10, ct::kFloat);
    ScriptedComponent* target = Body(40, 20, ct::kFloat);
    ScriptedComponent* other = Body(25, 28, ct::kFloat);
    ConnectComponents(Root(), source->Out(0), target->In(0));
    struct Case {
        POINT release;
        const char* action;
    };
    // Empty space deletes, the link's own input reorders it there, and a different input re-routes
    // it.
    const Case cases[] = {
        {{300, 40}, "DeleteTopLink"},
        {OnInput(target, 0), "MoveLinkPos"},
        {OnInput(other, 1), "MoveLink"},
    };
    // The recorded actions do not touch the module, so the link is still on input 0 for the next
    // case.
    for (const Case& c : cases) {
        recorded.clear();
        Drag(OnInput(target, 0), {{380, 20}, c.release});
        ASSERT_EQ(Names(), std::vector<std::string>{c.action});
        EXPECT_EQ(recorded[0].component, target);
        EXPECT_EQ(recorded[0].connector, 0);
    }
    recorded.clear();
    Drag(OnInput(target, 0), {{380, 20}, OnInput(target, 0)});
    // For MoveLinkPos the two deltas carry places in the input's link list and not distances: -1
    // stands for the last place and 0 for the first.
    EXPECT_EQ(recorded[0].dx, -1) << "from the last place";
    EXPECT_EQ(recorded[0].dy, 0) << "to the front";
    recorded.clear();
    Drag(OnInput(target, 0), {OnOutput(other)});
    EXPECT_TRUE(recorded.empty()) << "an output is no end for it";
}

TEST_F(LinkGesturesTest, CtrlReleaseOnEmptySpaceMakesTheMatchingComponentAndLinksItsFirstInput) {
    ScriptedComponent* source = Body(10, 10, ct::kFloat);
    const std::size_t before = Root().GetContents().GetComponents().size();
    // The modifier is given both as polled key state and as a message flag, as it would be with a
    // real keyboard.
    Hold(VK_CONTROL, true);
    // The release at (296, 200) is grid (37, 25). The component lands at (37, 24), since its y is
    // taken one unit higher.
    Drag(OnOutput(source), {{200, 120}, {296, 200}}, MK_CONTROL);
    Hold(VK_CONTROL, false);
    // The component is in the module although the recorded DropItems does nothing, so the gesture
    // inserts it directly and the action only notes it.
    ASSERT_EQ(Root().GetContents().GetComponents().size(), before + 1);
    CInst* made = Root().GetContents().GetComponents().back().get();
    // The same 11 that the table in ConnectorTypesWithoutAComponentMakeNothingOnCtrlRelease gives
    // for connector type 2.
    EXPECT_EQ(made->GetTypeId(), 11);
    EXPECT_EQ(made->GetX(), 37);
    EXPECT_EQ(made->GetY(), 24) << "one unit above the release point";
    // The order matters for undo: the link is taken back first, while the component it ends on
    // still exists.
    ASSERT_EQ(Names(), (std::vector<std::string>{"DropItems", "CreateNewLink"}));
    EXPECT_EQ(recorded[1].target, made);
    EXPECT_EQ(recorded[1].targetConnector, 0);
}

TEST_F(LinkGesturesTest, CtrlShiftMakesAnOutputPortOfTheLinksTypeOnlyInsideAModule) {
    CInstCustom* module = static_cast<CInstCustom*>(
        Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 100, 100)));
    ScriptedComponent* atRoot = Body(10, 10, ct::kFloat);
    Hold(VK_CONTROL, true), Hold(VK_SHIFT, true);
    // At the root there is no enclosing module for a port to lead out to, so the same keys record
    // neither a component nor a link.
    Drag(OnOutput(atRoot), {{296, 200}}, MK_CONTROL | MK_SHIFT);
    EXPECT_TRUE(recorded.empty()) << "nothing at the root";

    // The module has its own zoom and offset, and the pixel positions of the second drag depend on
    // them.
    Show(*module);
    synth.SwitchToModule(module);
    ScriptedComponent* inside = Body(10, 10, ct::kFloat, module);
    // With the polled keys up, the second drag carries Ctrl and Shift in its message flags alone.
    Hold(VK_CONTROL, false), Hold(VK_SHIFT, false);
    // A move to the point the last one went to is not dispatched again.
    Drag(OnOutput(inside), {{250, 150}, {296, 200}}, MK_CONTROL | MK_SHIFT);
    ASSERT_EQ(Names(), (std::vector<std::string>{"DropItems", "CreateNewLink"}));
    CInst* port = module->GetContents().GetComponents().back().get();
    EXPECT_EQ(port->GetTypeId(), 139);
    // The new port takes its connector type from the dragged link.
    EXPECT_EQ(InstHandle(port).GetConnectorType(0), ct::kFloat);
}

TEST_F(LinkGesturesTest, ConnectorTypesWithoutAComponentMakeNothingOnCtrlRelease) {
    struct Case {
        ConnectorTypeId type;
        int code;
    };
    // Three kinds of answer: a positive code is a component type to create, 0 means there is none,
    // and a negative code is the connector type negated, as with 39 and -39, and stands for a
    // library module.
    const Case table[] = {{1, 88},   {2, 11},   {3, 29},    {4, 0},    {5, -5},   {6, -6},   {7, -7},   {8, 130},
                          {9, -9},   {15, 406}, {16, -16},  {23, 236}, {24, 236}, {33, 236}, {39, -39}, {51, -51},
                          {10, 0},   {20, 0}};
    for (const Case& c : table) EXPECT_EQ(ComponentInsertion::ComponentTypeForConnectorType(c.type), c.code) << c.type;

    ScriptedComponent* midi = Body(10, 10, ct::kMidi);
    const std::size_t before = Root().GetContents().GetComponents().size();
    Hold(VK_CONTROL, true);
    Drag(OnOutput(midi), {{296, 200}}, MK_CONTROL);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(Root().GetContents().GetComponents().size(), before);
    EXPECT_TRUE(recorded.empty());
    // The library modules need a toolbox to be found in.
    EXPECT_TRUE(window.GetInsertion().InsertComponentAt(PointF(80, 80), -39).IsEmpty());
}

// The window must not go on using a pressed component that was destroyed in mid-drag.
TEST_F(LinkGesturesTest, ALinkWhosePressedComponentGoesDuringTheDragEndsWithoutAnAction) {
    ScriptedComponent* source = Body(10, 10, ct::kFloat);
    ScriptedComponent* target = Body(40, 20, ct::kFloat);
    Send(WM_LBUTTONDOWN, OnOutput(source), MK_LBUTTON);
    ASSERT_EQ(window.GetInteractionState(), CSchematicWnd::kLinkDrag);
    // RemoveComponent hands ownership back and reset() destroys the component at once, so nothing
    // keeps it alive for the drag.
    Root().GetContents().RemoveComponent(source).reset();
    Send(WM_MOUSEMOVE, OnInput(target), MK_LBUTTON);
    // The drag is given up on the next move, not at the release. The button-up below then finds
    // the window idle.
    EXPECT_EQ(window.GetInteractionState(), CSchematicWnd::kIdle);
    Send(WM_LBUTTONUP, OnInput(target));
    EXPECT_TRUE(recorded.empty());
}

// The press position and modifier select the edit: Shift removes bend points, Ctrl deletes the
// link, and a plain drag adds or moves a bend point. The steps build on each other, since dragging
// changes the link itself even though the recorded action does nothing.
TEST_F(LinkGesturesTest, PressesOnALinkDeleteItStraightenItOrBendIt) {
    ScriptedComponent* source = Body(10, 10, ct::kFloat);
    ScriptedComponent* target = Body(50, 30, ct::kFloat);
    CLink* link = ConnectComponents(Root(), source->Out(0), target->In(0));
    const PointF a = InstHandle(source).GetConnectorPoint(OutputNumber(source), kZoom);
    const PointF b = InstHandle(target).GetConnectorPoint(0, kZoom);
    // Without bend points the link is a straight line, so the midpoint of its ends lies on it and
    // clear of both bodies.
    const POINT middle{LONG((a.X + b.X) / 2), LONG((a.Y + b.Y) / 2)};

    Drag(middle, {}, MK_SHIFT);
    EXPECT_TRUE(recorded.empty()) << "Shift: no bend points to remove";

    Drag(middle, {{middle.x + 40, middle.y - 60}});
    ASSERT_EQ(Names(), std::vector<std::string>{"ChangeLinkPoints"});
    EXPECT_TRUE(recorded[0].oldPoints.empty());
    ASSERT_EQ(recorded[0].newPoints.size(), 1u) << "a new bend point, dragged";
    const PointF bend = recorded[0].newPoints[0];
    // Bend points snap to whole grid units and are recorded in pixels. A pointer at x = 243 is
    // 30.375 units, which rounds to 30 and is recorded as 240.
    EXPECT_FLOAT_EQ(bend.X, std::round((middle.x + 40) / kZoom) * kZoom);
    EXPECT_FLOAT_EQ(bend.Y, std::round((middle.y - 60) / kZoom) * kZoom);

    recorded.clear();
    const POINT onBend{LONG(bend.X), LONG(bend.Y)};
    // 16 pixels are exactly two grid units, so snapping does not alter the expected position.
    Drag(onBend, {{onBend.x - 16, onBend.y}});
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_EQ(recorded[0].oldPoints.size(), 1u);
    EXPECT_FLOAT_EQ(recorded[0].oldPoints[0].X, bend.X);
    ASSERT_EQ(recorded[0].newPoints.size(), 1u) << "the existing point moved, none added";
    EXPECT_FLOAT_EQ(recorded[0].newPoints[0].X, bend.X - 16);
    EXPECT_FLOAT_EQ(recorded[0].newPoints[0].Y, bend.Y);

    recorded.clear();
    // The link now runs through the moved bend point, which makes that a sure place to hit it.
    Drag(POINT{LONG(bend.X - 16), LONG(bend.Y)}, {}, MK_CONTROL);
    ASSERT_EQ(Names(), std::vector<std::string>{"DeleteLink"});
    EXPECT_EQ(recorded[0].component, source);
    EXPECT_EQ(recorded[0].connector, OutputNumber(source));
    EXPECT_EQ(recorded[0].target, target);
    // The link still has its target because the recorded DeleteLink was not carried out, so `link`
    // is also still valid to read.
    EXPECT_EQ(LinkHandle(link).GetTargetInst().Get(), target);
}

// Each gesture takes a link that is not the last of the module's list away with the product's
// actions: undone, the module saves the same bytes as before, and so again after a redo and undo.
TEST_F(LinkGesturesTest, ALinkTakenAwayByAGestureIsUndoneToTheSameSavedBytes) {
    // This test needs actions that really change the module, so the recording factory is replaced.
    window.GetRecording().SetFactory(MakeEditActionFactory());
    ScriptedComponent* a = Body(10, 10, ct::kFloat);
    ScriptedComponent* b = Body(34, 10, ct::kFloat);
    ScriptedComponent* c = Body(30, 24, ct::kFloat);
    ScriptedComponent* d = Body(14, 30, ct::kFloat);
    // The order of these calls is the order in the link list. The last link, b to d, is not
    // touched by any gesture, so an undo that appended a restored link to the end would change the
    // saved bytes.
    ConnectComponents(Root(), a->Out(0), b->In(0));
    ConnectComponents(Root(), a->Out(0), c->In(0));
    ConnectComponents(Root(), a->Out(0), c->In(1));
    ConnectComponents(Root(), b->Out(0), d->In(1));
    const auto saved = [&] { return qm::test::StoreToBytes([&](CArchive& ar) { Root().Save(ar); }); };
    const PointF from = InstHandle(a).GetConnectorPoint(OutputNumber(a), kZoom);
    const PointF to = InstHandle(b).GetConnectorPoint(0, kZoom);
    const POINT onFirstLink{LONG((from.X + to.X) / 2), LONG((from.Y + to.Y) / 2)};
    struct Case {
        const char* name;
        std::function<void()> gesture;
    };
    // Each case ends undone, so the next one starts from the same module and the same four links.
    const Case cases[] = {
        {"picked up and dropped on empty space", [&] { Drag(OnInput(c, 0), {{380, 20}, {380, 280}}); }},
        {"picked up and dropped on another input", [&] { Drag(OnInput(c, 1), {{380, 20}, OnInput(d, 2)}); }},
        {"Ctrl+click", [&] { Drag(onFirstLink, {}, MK_CONTROL); }},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        const std::vector<std::uint8_t> before = saved();
        const std::size_t done = window.GetRecording().GetUndoStack().GetDoneCount();
        step.gesture();
        // A gesture must be a single undo step. With two, the one UndoLast below would restore
        // only half of it.
        ASSERT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), done + 1);
        const std::vector<std::uint8_t> after = saved();
        // Without this check a gesture that did nothing would pass the undo comparisons.
        ASSERT_NE(after, before);
        ASSERT_TRUE(window.GetRecording().UndoLast());
        EXPECT_EQ(saved(), before);
        ASSERT_TRUE(window.GetRecording().RedoLast());
        EXPECT_EQ(saved(), after);
        // The second undo checks that redo left the action able to revert again, and it restores
        // the module for the next case.
        ASSERT_TRUE(window.GetRecording().UndoLast());
        EXPECT_EQ(saved(), before);
    }
}

// Adds three bodies laid out so that automatic linking has exactly two links to propose around the
// middle one. The preferences are members, so they are in force before SetUp runs.
class AutoLinkTest : public LinkGesturesTest {
protected:
    void SetUp() override {
        LinkGesturesTest::SetUp();
        // Three in a row, the middle one to be dragged: its input faces the left one's output and
        // its output the right one's input.
        left = Body(10, 20, ct::kFloat);
        // The width is read from the body, so the gap stays 3 units whatever size the symbol has.
        const int width = InstHandle(left).GetBodyRect().Width;
        // Proposals need the output's and the input's tops at one height.
        const int lift = int(InstHandle(left).GetConnectorRect(OutputNumber(left), 1).Y -
                             InstHandle(left).GetConnectorRect(0, 1).Y);
        // If an output's top is 2 units below an input's, lift is 2: moving the middle body down
        // by 2 brings its input level with the left output. The right body needs the same step
        // again, hence twice the lift.
        middle = Body(10 + width + 3, 20 + lift, ct::kFloat);
        right = Body(10 + 2 * (width + 3), 20 + 2 * lift, ct::kFloat);
    }
    // A press at the centre takes hold of the body and stays clear of the connectors at its sides.
    POINT Centre(CInst* c) {
        const Gdiplus::RectF r = InstHandle(c).GetBodyRectScaled(kZoom);
        return POINT{LONG(r.X + r.Width / 2), LONG(r.Y + r.Height / 2)};
    }
    ScopedPreference<bool> enable{&CPreferences::m_enableAutoLink, true};
    ScopedPreference<bool> complete{&CPreferences::m_autoComplete, false};
    ScopedPreference<std::int32_t> proximity{&CPreferences::m_autoLinkProximity, 10};
    ScriptedComponent* left = nullptr;
    ScriptedComponent* middle = nullptr;
    ScriptedComponent* right = nullptr;
};

TEST_F(AutoLinkTest, WithoutAutoCompleteProposalsShowAndOnlyARightPressMakesThem) {
    const POINT at = Centre(middle);
    Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
    Send(WM_MOUSEMOVE, POINT{at.x + 2, at.y}, MK_LBUTTON);
    // One proposal for each side: left to middle and middle to right.
    EXPECT_EQ(window.GetAutoLinking().GetProposals().size(), 2u);
    EXPECT_EQ(window.GetAutoLinking().GetTimer(), 0u) << "no automatic completion";
    Send(WM_LBUTTONUP, POINT{at.x + 2, at.y});
    EXPECT_TRUE(window.GetAutoLinking().GetProposals().empty()) << "the release drops them";
    const std::vector<std::string> names = Names();
    // Looks only for link actions, since other actions of the drag would be no failure here.
    EXPECT_EQ(std::count(names.begin(), names.end(), "CreateNewLink"), 0);

    recorded.clear();
    // Not the point of the last move, which would not be dispatched again.
    const POINT to{at.x + 3, at.y};
    Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
    Send(WM_MOUSEMOVE, to, MK_LBUTTON);
    // The right button goes down while the left still holds the body, so the proposals are
    // accepted in the middle of the drag.
    Send(WM_RBUTTONDOWN, to, MK_LBUTTON | MK_RBUTTON);
    ASSERT_EQ(Names(), (std::vector<std::string>{"CreateNewLink", "CreateNewLink"}));
    EXPECT_EQ(window.GetAutoLinking().GetPendingLinkCount(), 2u) << "applied, not yet recorded";
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(recorded[k].oldFlag, k > 0) << "replica after the first of the batch";
        EXPECT_TRUE(recorded[k].newFlag) << "an output index";
        // The number counts outputs alone here, hence 0, whereas a link drawn by hand is recorded
        // with the overall connector number, 3 for these bodies.
        EXPECT_EQ(recorded[k].connector, 0) << "the source's output 0";
    }
    EXPECT_EQ(recorded[0].component, left);
    EXPECT_EQ(recorded[1].target, right);
    Send(WM_RBUTTONUP, to, MK_LBUTTON);
    Send(WM_LBUTTONUP, to);
    // The first of the engine's own actions is from the earlier drag. In the second drag the move
    // goes below the links it led to, so undo takes the links away before moving the body back.
    EXPECT_EQ(DoneNames(), (std::vector<std::string>{"engine's own", "engine's own", "CreateNewLink", "CreateNewLink"}))
        << "each move's own action, then the links";
    EXPECT_EQ(window.GetAutoLinking().GetPendingLinkCount(), 0u);
    for (const auto& action : window.GetRecording().GetUndoStack().GetDone())
        if (const auto* link = dynamic_cast<const InertAction*>(action.get())) {
            // Applied at the right press, reverted at the release so that the move can be recorded
            // first, and applied again on being recorded: two applications and one reversal.
            EXPECT_EQ(link->reverted, 1) << "taken back before it was recorded";
            EXPECT_EQ(link->applied, 2);
        }
}

TEST_F(AutoLinkTest, LinkSelectedBlinksThreeTimesThenRecordsEachLinkAndTimersWithoutAnEngineDoNothing) {
    // Only left and middle are selected, so just the link between them is proposed.
    window.GetModifier().SetSelection({InstHandle(left), InstHandle(middle)});
    const std::vector<int> actions = window.GetModifier().GetActionList();
    // The action is found by its id 4, but the button rectangle and RunEntry take its position in
    // the list, which depends on the selection.
    const auto it = std::find(actions.begin(), actions.end(), 4);
    ASSERT_NE(it, actions.end());
    const int index = int(it - actions.begin());
    const Gdiplus::RectF button = window.GetModifier().SchematicToWindow(window.GetModifier().GetActionButtonRect(index));
    // Hovering over the entry is what brings up the proposal that RunEntry then carries out. One
    // pixel in from the corner is inside the button.
    window.GetRecording().UpdateHover(POINT{LONG(button.X + 1), LONG(button.Y + 1)});
    ASSERT_EQ(window.GetAutoLinking().GetProposals().size(), 1u);
    ASSERT_TRUE(window.GetRecording().RunEntry(index));
    EXPECT_FALSE(window.GetAutoLinking().IsPending());
    EXPECT_EQ(window.GetAutoLinking().GetBlinkCount(), 2);
    EXPECT_EQ(window.GetAutoLinking().GetTimer(), AutoLinking::kBlinkTimer);
    // The count starts at 2 and each tick adds one. At 5 the blink timer gives way to the create
    // timer, and still no link has been made.
    for (int blink = 3; blink <= 5; ++blink) {
        window.SendMessage(WM_TIMER, window.GetAutoLinking().GetTimer(), 0);
        EXPECT_EQ(window.GetAutoLinking().GetBlinkCount(), blink);
    }
    EXPECT_EQ(window.GetAutoLinking().GetTimer(), AutoLinking::kCreateTimer);
    EXPECT_TRUE(recorded.empty());
    window.SendMessage(WM_TIMER, AutoLinking::kCreateTimer, 0);
    // With no drag in progress there is no move to wait for, so the link goes straight onto the
    // undo stack.
    EXPECT_EQ(DoneNames(), std::vector<std::string>{"CreateNewLink"}) << "recorded at once";
    EXPECT_TRUE(window.GetAutoLinking().IsPending()) << "back to pending after the batch";

    recorded.clear();
    const POINT at = Centre(middle);
    window.GetModifier().SetSelection({});
    // With proposals shown the entry stays hovered until the pointer leaves it.
    Send(WM_MOUSEMOVE, at);
    Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
    ASSERT_FALSE(window.GetAutoLinking().GetProposals().empty());
    // Proposals are showing when the engine is detached, so a timer that went ahead regardless
    // would have something to create. TearDown detaches again, so a repeated null must be
    // accepted.
    window.AttachSynth(nullptr);
    for (UINT_PTR id : {AutoLinking::kDelayTimer, AutoLinking::kBlinkTimer, AutoLinking::kCreateTimer})
        window.SendMessage(WM_TIMER, id, 0);
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(window.GetAutoLinking().GetTimer(), 0u);
}

}  // namespace
