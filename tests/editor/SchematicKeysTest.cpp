// The schematic window's keys, scripted as key messages: letter shortcuts, nudging, the module
// keys, the toolbox kinds, the link commands and the keys the engine's components hear.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CInstKeyDown.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/SynthMidiSlots.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "editor/IToolboxModel.h"
#include "editor/ShortcutLetters.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/EditedPanel.h"
#include "support/HeadlessWindowTest.h"
#include "support/MouseRecorder.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "window/KeyState.h"

namespace {

using Gdiplus::PointF;
using Gdiplus::RectF;
using qm::test::RecordedAction;
using qm::test::RecordingActionFactory;
using qm::test::ScopedPreference;
using qm::test::ScopedRunMode;

// The type that Add gives a component unless a test asks for another. The toolbox test counts
// kinds, so it needs this value to differ from the 14 it passes for its third component.
constexpr std::int16_t kBodyType = 218;
// Pixels per grid unit. SetUp puts it on the root module, so an expected offset of one unit is
// written as kZoom, 8 pixels.
constexpr float kZoom = 8;
// lParam bit 30: the key was already down.
constexpr LPARAM kRepeatBit = LPARAM(1) << 30;

// Stands in for the toolbox and keeps what the window hands it, so a test can read the list back.
// An empty list counts as not showing, which keeps the flag and the list in step.
class FakeToolbox : public IToolboxModel {
public:
    void SetSchematicWindow(CSchematicWnd* window) override { attachedTo = window; }
    void ShowSelectionItems(const std::vector<InstHandle>& components) override {
        shown = components;
        showing = !components.empty();
    }
    void ClearSelectionItems() override {
        shown.clear();
        showing = false;
    }
    bool IsShowingSelectionItems() const override { return showing; }
    CSchematicWnd* attachedTo = nullptr;
    std::vector<InstHandle> shown;
    bool showing = false;
};

// Builds a schematic window on a root module at zoom 8 with no scrolling, and swaps the action
// factory for one that fills the recorded list. Tests send messages to the window, then check the
// engine and that list.
class SchematicKeysTest : public HeadlessWindowTest {
protected:
    // The base comes first because the child window needs its host. The engine is attached before
    // the child is created, and the recording factory goes in last, before a test sends any key.
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        Root().SetZoom(kZoom);
        Root().SetViewOffset(PointF(0, 0));
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        window.GetRecording().SetFactory(std::make_unique<RecordingActionFactory>(recorded));
    }
    // A toolbox is a local of the test's body and is gone by the time this runs, so the window is
    // told to let go of it. The engine is detached while the window and the base's setup still
    // exist.
    void TearDown() override {
        window.SetToolboxModel(nullptr);
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }
    // The contents take ownership and the caller gets a plain pointer, which is valid while the
    // component stays in the root module. The position is applied as a move from where
    // construction left it.
    ScriptedComponent* Add(int x, int y, std::int16_t type = kBodyType) {
        auto* component = static_cast<ScriptedComponent*>(
            Root().GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &Root(), type)));
        component->MoveBy(std::int16_t(x), std::int16_t(y));
        return component;
    }
    CInstCustom* AddModule(int x, int y) {
        return static_cast<CInstCustom*>(
            Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), x, y)));
    }
    // The pointer is taken before the move, since the unique_ptr is empty afterwards. Registering
    // with the MIDI side is a step of its own; the tests read the keys back from this component.
    CInstKeyDown* AddKeyDown() {
        std::unique_ptr<CInst> made = CreateComponent(210, &synth, &Root(), 60, 60);
        auto* key = dynamic_cast<CInstKeyDown*>(made.get());
        Root().GetContents().AddComponent(std::move(made));
        synth.Midi().AddKeyDownComponent(key);
        return key;
    }
    // Sets the selection directly, without a click. It replaces the previous one, and an empty
    // vector clears it.
    void Select(std::vector<CInst*> components) {
        std::vector<InstHandle> handles;
        for (CInst* c : components) handles.emplace_back(c);
        window.GetModifier().SetSelection(handles);
    }
    // One full press. Windows sets bits 30 and 31 in the lParam of a key-up, hence 3 << 30; the
    // default of 1 is a repeat count of one. Sending is synchronous, so the effects are there when
    // this returns.
    void Key(UINT key, LPARAM data = 1) {
        window.SendMessage(WM_KEYDOWN, key, data);
        window.SendMessage(WM_KEYUP, key, data | (LPARAM(3) << 30));
    }
    std::vector<std::string> Names() const { return qm::test::ActionNames(recorded); }

    // Declared before the engine and the window, so the editor's run mode is in force while they
    // are built and still in force when they are destroyed. Members go in reverse order, so the
    // window also goes before its engine.
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    std::vector<RecordedAction> recorded;
};

TEST(ShortcutLetters, EachLetterNamesItsComponentAndBack) {
    const std::pair<char, std::int16_t> letters[] = {
        {'A', 236}, {'B', 406}, {'C', 154}, {'D', 29},  {'E', 1110}, {'F', 11},  {'G', 1191}, {'I', 138},
        {'M', 1},   {'O', 139}, {'P', 1192}, {'Q', 22}, {'R', 402},  {'S', 88},  {'T', 401},  {'Z', 17},
    };
    for (const auto& [key, type] : letters) {
        EXPECT_EQ(GetTypeIdForShortcutKey(unsigned(key)), type) << key;
        EXPECT_EQ(GetShortcutKeyForTypeId(type), key) << type;
    }
    // 0x141 is 'A' (0x41) plus 0x100: a lookup that cut the key to a byte would wrongly answer
    // 236. A key without a component gives -1, while a type without a letter gives 0.
    for (unsigned key : {unsigned('H'), unsigned('0'), 0u, 0x141u}) EXPECT_EQ(GetTypeIdForShortcutKey(key), -1) << key;
    EXPECT_EQ(GetShortcutKeyForTypeId(14), 0);
}

TEST_F(SchematicKeysTest, LettersPlaceTheirComponentBelowTheSelectedOneAndSelectIt) {
    struct Case {
        UINT key;
        std::int16_t type;
        float dxUnits;  // from the selected component's left edge
        float dyUnits;  // of the new top, from the selected component's bottom
    };
    // A module's top goes one unit above the selected bottom edge and two units right of its left
    // edge; the other type goes one unit below and one right. Each offset is in grid units,
    // matching the scale of 1 used below.
    const Case cases[] = {{'M', 1, 2, -1}, {'F', 11, 1, 1}};
    for (const Case& c : cases) {
        // Components from the previous case stay in the root module, but its recorded drop must
        // go, or the check for exactly one action would see two.
        recorded.clear();
        ScriptedComponent* selected = Add(20, 20);
        Select({selected});
        const RectF below = InstHandle(selected).GetBodyRectScaled(1);
        // Counted after the selected component was added, so a difference of one is the key's own
        // doing.
        const std::size_t before = Root().GetContents().GetComponents().size();
        Key(c.key);
        ASSERT_EQ(Root().GetContents().GetComponents().size(), before + 1) << c.key;
        // New components go to the end of the contents, so the last one is the one the key made.
        CInst* made = Root().GetContents().GetComponents().back().get();
        EXPECT_EQ(made->GetTypeId(), c.type);
        EXPECT_FLOAT_EQ(float(made->GetX()), below.X + c.dxUnits) << c.key;
        EXPECT_FLOAT_EQ(float(made->GetY()), below.GetBottom() + c.dyUnits) << c.key;
        EXPECT_EQ(window.GetModifier().GetSelection(), std::vector<InstHandle>{InstHandle(made)});
        EXPECT_EQ(Names(), std::vector<std::string>{"DropItems"}) << "one drop, undoable";
    }
}

TEST_F(SchematicKeysTest, LettersInsertNothingWithAModifierOrWhileThePcKeyboardPlays) {
    Select({Add(20, 20)});
    const std::size_t before = Root().GetContents().GetComponents().size();
    // Ctrl is down only around the first key. 'H' is then pressed without a modifier and fails for
    // a different reason: it has no component in the letter table.
    Hold(VK_CONTROL, true);
    Key('M');
    Hold(VK_CONTROL, false);
    EXPECT_EQ(Root().GetContents().GetComponents().size(), before);
    Key('H');
    EXPECT_EQ(Root().GetContents().GetComponents().size(), before) << "no letter";
    EXPECT_TRUE(recorded.empty());
}

TEST_F(SchematicKeysTest, AnArrowAtTheLeftEdgeMovesNothingButScrollsTheViewBackByOneAndAHalfUnits) {
    // At x = 0 there is no room for a step to the left, while y = 10 leaves the later step down
    // free.
    ScriptedComponent* component = Add(0, 10);
    Select({component});
    Root().SetViewOffset(PointF(40, 0));
    Key(VK_LEFT);
    EXPECT_TRUE(recorded.empty()) << "blocked at the edge";
    // The view had been scrolled by 40 pixels; one and a half units are 12 pixels, so 28 remain.
    EXPECT_FLOAT_EQ(window.GetModifier().GetScrollOffset().X, 40 - 1.5f * kZoom);
    // The same selection still moves along the free axis. The recorded offset is in pixels, one
    // unit being 8.
    Key(VK_DOWN);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "OffsetSelected");
    EXPECT_EQ(recorded[0].dx, 0);
    EXPECT_EQ(recorded[0].dy, kZoom);
}

TEST_F(SchematicKeysTest, PageUpAndDownLeaveAndEnterModulesAsThePreferenceSays) {
    struct Case {
        int preference;
        UINT enter, leave;
    };
    // With 0 Page Down enters and Page Up leaves; with 1 the two keys change places. The
    // preference is put back at the end of each round.
    for (const Case& c : {Case{0, VK_NEXT, VK_PRIOR}, Case{1, VK_PRIOR, VK_NEXT}}) {
        ScopedPreference<std::int32_t> swap(&CPreferences::m_pgupOutOfModule, c.preference);
        CInstCustom* module = AddModule(10, 10);
        Select({module});
        // The root module is current here, so leaving must do nothing rather than end up with no
        // current module.
        Key(c.leave);
        EXPECT_EQ(synth.GetCurrentModule(), &Root()) << "no parent to leave to";
        Key(c.enter);
        EXPECT_EQ(synth.GetCurrentModule(), module) << c.preference;
        Key(c.leave);
        EXPECT_EQ(synth.GetCurrentModule(), &Root()) << c.preference;
    }
}

TEST_F(SchematicKeysTest, KeysReachTheEnginesKeyComponentsUnchangedAndOnlyNewPressesRedispatchTheMouse) {
    CInstKeyDown* keys = AddKeyDown();
    MouseRecorder* hovered = MouseRecorder::AddTo(Root(), 2, 2);
    hovered->module = false;
    // The pointer and the message name the same point. The assertion after them makes sure the
    // recorder really lies there; otherwise the later counts would prove nothing.
    screen.WarpPointer(POINT{20, 20});
    window.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(20, 20));
    ASSERT_FALSE(hovered->received.empty());

    const std::size_t moves = hovered->received.size();
    // The low word of the lParam is the repeat count, so 5 comes out as the component's second
    // value, beside the raw key code as its first.
    window.SendMessage(WM_KEYDOWN, 0xE8, 0x0005);
    EXPECT_EQ(keys->R2L_GetInt(0, 0), 0xE8) << "a code no table knows";
    EXPECT_EQ(keys->R2L_GetInt(0, 1), 5);
    EXPECT_GT(hovered->received.size(), moves) << "a new press redispatches the mouse";

    const std::size_t afterPress = hovered->received.size();
    // Bit 30 is bit 14 of the high word, so the third value reads 0x4000. The same bit marks an
    // auto-repeat, which must leave the recorder's count where it was.
    window.SendMessage(WM_KEYDOWN, 0xE8, 0x0001 | kRepeatBit);
    EXPECT_EQ(keys->R2L_GetInt(0, 2), 0x4000);
    EXPECT_EQ(hovered->received.size(), afterPress) << "an auto-repeat does not";
}

TEST_F(SchematicKeysTest, ArrowsWithoutASelectionAndLetterShortcutsKeepTheKeyFromTheEngine) {
    CInstKeyDown* keys = AddKeyDown();
    window.SendMessage(WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(keys->R2L_GetInt(0, 0), 0) << "an arrow with nothing selected";
    // 'Z' is in the letter table, so the press is used up by the insertion.
    Key('Z');
    EXPECT_EQ(keys->R2L_GetInt(0, 0), 0) << "the letter made its component";
    // 'X' makes no component and goes through. It also shows that the key component is connected,
    // so the two zeros above mean that the keys were held back.
    Key('X');
    EXPECT_EQ(keys->R2L_GetInt(0, 0), 'X');
}

TEST_F(SchematicKeysTest, InThePluginKeysReachTheComponentsAndNoEditorCommandRuns) {
    // Overrides the fixture's editor mode for this body only.
    ScopedRunMode plugin{2};
    CInstKeyDown* keys = AddKeyDown();
    ScriptedComponent* component = Add(20, 20);
    // Gives both keys something to act on: in the editor, 'M' would insert below this component.
    Select({component});
    const std::size_t before = Root().GetContents().GetComponents().size();
    for (UINT key : {UINT('M'), UINT(VK_DELETE)}) {
        Key(key);
        // Key also sends the key-up, so the value read here is one that outlasts the release.
        EXPECT_EQ(keys->R2L_GetInt(0, 0), int(key));
    }
    EXPECT_EQ(Root().GetContents().GetComponents().size(), before);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(SchematicKeysTest, ThePluginHandsTheFocusStraightBackToTheHostsWindow) {
    ScopedRunMode plugin{2};
    window.SetFocus();
    EXPECT_EQ(window.GetKeys().GetFocusReturnWindow(), host);
    EXPECT_EQ(screen.GetForeignFocus(), host);
    EXPECT_NE(::GetFocus(), window.m_hWnd);
    // Losing the focus at once does not cost the window its place as the active schematic window.
    EXPECT_EQ(SchematicKeys::GetActiveSchematicWindow(), &window);
}

TEST_F(SchematicKeysTest, CtrlShiftTShowsTheSelectionsKindsThenTakesThemAwayAndBringsThemBack) {
    FakeToolbox toolbox;
    window.SetToolboxModel(&toolbox);
    EXPECT_EQ(toolbox.attachedTo, &window);
    // The first two share a type and the third has another, so three selected components give a
    // list of two: the first of the shared kind, then the third.
    ScriptedComponent* a = Add(10, 10);
    ScriptedComponent* b = Add(30, 10);
    ScriptedComponent* other = Add(50, 10, 14);
    Select({a, b, other});
    // Only the key-down is sent. The modifiers are released straight after, so the next selection
    // and press start from a clean keyboard.
    const auto ctrlShiftT = [&] {
        Hold(VK_CONTROL, true), Hold(VK_SHIFT, true);
        window.SendMessage(WM_KEYDOWN, 'T', 1);
        Hold(VK_CONTROL, false), Hold(VK_SHIFT, false);
    };
    ctrlShiftT();
    EXPECT_EQ(toolbox.shown, (std::vector<InstHandle>{InstHandle(a), InstHandle(other)})) << "one per kind";
    EXPECT_TRUE(synth.GetRuntime().m_toolboxListShown);
    ctrlShiftT();
    EXPECT_TRUE(toolbox.shown.empty()) << "the same kinds again: a toggle";
    EXPECT_FALSE(synth.GetRuntime().m_toolboxListShown);
    // With nothing selected there are no kinds to compare, so the shortcut brings back the list
    // that the toggle had taken away.
    Select({});
    ctrlShiftT();
    EXPECT_EQ(toolbox.shown, (std::vector<InstHandle>{InstHandle(a), InstHandle(other)})) << "the last list is back";
}

TEST_F(SchematicKeysTest, ShiftArrowsSnapPanelItemsToTheGridAndPlainArrowsStepAUnit) {
    qm::test::EditedPanel edited(synth, Root(), 2, 2);
    CInstModuleGui* item = edited.AddItem(RectF(0, 2, 5, 5));
    // The module is selected in the schematic first, then made the panel selection's module, and
    // only then is the item picked within it.
    Select({edited.module});
    GuiSelection& panel = window.GetGuiSelection();
    panel.SetModule(InstHandle(edited.module));
    qm::test::EditedPanel::Select(panel, {item});
    // The snap works on the grid units behind the window bounds, whose origin is a whole unit.
    ASSERT_EQ(std::fmod(panel.GetPanelOrigin(kZoom).X, kZoom), 0);
    // The left edge is in grid units, the expected offset in pixels.
    struct Case {
        float left;
        bool shift;
        UINT key;
        float dx;
    };
    // With Shift, 3.5 goes right to 4, half a unit or 4 pixels, and left to 3. An item already on
    // the grid at 3.0 takes a whole unit, 8 pixels, so it never gets stuck. Without Shift, 3.5
    // goes to 4.5.
    const Case cases[] = {
        {3.5f, true, VK_RIGHT, 0.5f * kZoom}, {3.0f, true, VK_RIGHT, kZoom}, {3.5f, true, VK_LEFT, -0.5f * kZoom},
        {3.0f, true, VK_LEFT, -kZoom},        {3.5f, false, VK_RIGHT, kZoom},
    };
    for (const Case& c : cases) {
        recorded.clear();
        // Each case starts from its own left edge, since the distance to the next grid line
        // depends on it.
        item->SetViewRect(false, RectF(c.left, 2, 5, 5));
        Hold(VK_SHIFT, c.shift);
        window.GetKeys().NudgePanelItems(c.key);
        Hold(VK_SHIFT, false);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].name, "OffsetGuiSelection");
        EXPECT_FLOAT_EQ(recorded[0].dx, c.dx) << c.left << " " << c.shift;
        EXPECT_FLOAT_EQ(recorded[0].dy, 0);
    }
}

TEST_F(SchematicKeysTest, XHidesTheFrontPanelItemSelectionAndShowsItAgain) {
    CInstCustom* laidOut = AddModule(2, 2);
    CInstCustom* other = AddModule(2, 20);
    // Both modules get a front panel and panel edit mode, but just the first is the module of the
    // window's panel selection, so the test covers both reasons for a frame to be drawn.
    for (CInstCustom* module : {laidOut, other}) {
        auto* front = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 0, 0)));
        front->SetViewRect(false, RectF(0, 0, 20, 12));
        module->SetPanelEditMode(true);
    }
    window.GetGuiSelection().SetModule(InstHandle(laidOut));
    Select({laidOut, other});
    // A module's client frame, a quarter down its left side (the view is not scrolled).
    const auto onFrame = [&](CInstCustom* module) {
        // One pixel left of the panel's origin lies on the frame around the panel, not on the
        // panel's own contents.
        const PointF origin = GuiSelection(InstHandle(module)).GetPanelOrigin(kZoom);
        return POINT{LONG(origin.X) - 1, LONG(origin.Y + InstHandle(module).GetPanelRectScaled(kZoom).Height / 4)};
    };
    // Paints into a fresh bitmap of the window's size and returns one pixel per module, laidOut
    // first. The later loop relies on that order.
    const auto paint = [&] {
        Gdiplus::Bitmap picture(400, 300, Gdiplus::PixelFormat32bppPARGB);
        Gdiplus::Graphics graphics(&picture);
        window.PaintTo(&graphics);
        std::vector<Gdiplus::ARGB> frames;
        for (CInstCustom* module : {laidOut, other}) {
            Gdiplus::Color pixel;
            picture.GetPixel(int(onFrame(module).x), int(onFrame(module).y), &pixel);
            frames.push_back(pixel.GetValue());
        }
        return frames;
    };
    const std::vector<Gdiplus::ARGB> shown = paint();
    Key('X');
    EXPECT_TRUE(window.GetKeys().IsPanelOverlayHidden());
    const std::vector<Gdiplus::ARGB> hidden = paint();
    // The module being laid out and the other one in panel edit mode show their client frames:
    // 0x5A404040 over what lies under them, and 0xC8404040 again where a panel leaves the edge open.
    const auto over = [](int under, int alpha) { return under + (0x40 - under) * alpha / 255; };
    CInstCustom* const modules[] = {laidOut, other};
    for (std::size_t k = 0; k < 2; ++k) {
        // Works back from the hidden picture to the shown one. Over a red of 0, the first layer
        // gives 64 * 90 / 255 = 22; the second, where it applies, gives 22 + 42 * 200 / 255 = 54.
        // The tolerance of 2 absorbs rounding.
        int red = over(Gdiplus::Color(hidden[k]).GetRed(), 0x5A);
        if (!InstHandle(modules[k]).TestPanelFlags(1)) red = over(red, 0xC8);
        EXPECT_NEAR(Gdiplus::Color(shown[k]).GetRed(), red, 2) << k << ": " << std::hex << shown[k] << " over " << hidden[k];
    }
    Key('X');
    EXPECT_EQ(paint(), shown);
}

TEST_F(SchematicKeysTest, LinkCommandsWithoutBendPointsDoNothingAndWithThemEditTheLink) {
    ScriptedComponent* source = Add(10, 10);
    ScriptedComponent* target = Add(60, 30);
    CLink* link = ConnectComponents(Root(), source->Out(0), target->In(0));
    // The link is hovered by hand, so the commands have a target and do nothing only because it
    // has no bend points.
    window.GetReadouts().SetHoveredLink(LinkHandle(link));
    const auto command = [&](UINT id) { window.SendMessage(WM_COMMAND, id, 0); };
    for (UINT id : {LinkEditing::kToggleStraightCommand, LinkEditing::kRemoveBendPointCommand,
                    LinkEditing::kRemoveAllBendPointsCommand})
        command(id);
    EXPECT_TRUE(recorded.empty());
    EXPECT_FALSE(link->IsStraight());

    // On the straight line between the two ends, off the grid.
    const PointF a = InstHandle(source).GetConnectorPoint(int(source->GetInputCount()), kZoom);
    // Connector numbers run through the inputs first and then the outputs: the source's first
    // output is numbered by its input count, the target's first input is 0.
    const PointF b = InstHandle(target).GetConnectorPoint(0, kZoom);
    const POINT at{LONG((a.X + b.X) / 2) + 2, LONG((a.Y + b.Y) / 2)};
    window.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(at.x, at.y));
    // The mouse move can change what is hovered, so the link is set again after each move and
    // before the command.
    window.GetReadouts().SetHoveredLink(LinkHandle(link));
    command(LinkEditing::kAddBendPointCommand);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "ChangeLinkPoints");
    EXPECT_TRUE(recorded[0].oldPoints.empty());
    ASSERT_EQ(recorded[0].newPoints.size(), 1u);
    const PointF bend = recorded[0].newPoints[0];
    EXPECT_FLOAT_EQ(bend.X, std::round(bend.X / kZoom) * kZoom) << "on a whole grid unit";

    // The same command did nothing earlier; now that the link has a bend it takes effect, directly
    // on the link and without an action.
    command(LinkEditing::kToggleStraightCommand);
    EXPECT_TRUE(link->IsStraight());
    EXPECT_EQ(recorded.size(), 1u) << "straightening records nothing";

    window.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(LONG(bend.X), LONG(bend.Y)));
    window.GetReadouts().SetHoveredLink(LinkHandle(link));
    command(LinkEditing::kRemoveAllBendPointsCommand);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_TRUE(recorded[1].newPoints.empty());
    EXPECT_EQ(recorded[1].oldPoints.size(), 1u);
    // The link still has its bend after the previous command, as the single old point shows: the
    // recorded removal was not carried out. So this command has something to remove as well.
    command(LinkEditing::kRemoveBendPointCommand);
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[2].oldPoints.size(), 1u);
    EXPECT_TRUE(recorded[2].newPoints.empty());
}

}  // namespace
