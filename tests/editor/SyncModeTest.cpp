// The synchronise mode through the window's own messages on the headless screen: started from the
// component menu on a module, each click on another module synchronises it with the source or
// takes it out again, and a click on the source or on empty space, a right press, Esc or another
// edit ends it.
#include <gtest/gtest.h>

#include <memory>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditingMenus.h"
#include "modules/CInstCustom.h"
#include "support/HeadlessWindowTest.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

namespace {

using qm::test::ScopedRunMode;

// Drives a schematic window with mouse and key messages, then reads sync ids, the undo count and
// the interaction state. The fixture places four modules and one plain component in the root, at
// zoom 8 with no view offset, so a component's body converts directly to a point to click.
// ChooseSynchronise enters the mode through the menu, Click acts on a component, and InMode and
// NoMode tell whether the mode is on. One module holds an extra component, so its structure
// differs from the source's.
constexpr std::int16_t kBodyType = 218;

// The members are public because the lambdas in a test's table reach them through a SyncModeTest&.
// A test body belongs to a derived class, which may not use protected members through a reference
// to the base.
class SyncModeTest : public HeadlessWindowTest {
public:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        Root().SetZoom(8);
        Root().SetViewOffset(Gdiplus::PointF(0, 0));
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        source = Module(4, 4);
        copy = Module(16, 4);
        other = Module(28, 4);
        different = Module(4, 20);
        different->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, different, kBodyType));
        // The contents take over the unique_ptr, and the fixture keeps only a plain pointer to the
        // component.
        plain = static_cast<ScriptedComponent*>(Root().GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &Root(), kBodyType)));
        plain->MoveBy(20, 20);
    }
    void TearDown() override {
        // The window lets go of the synth before the base class's own tear-down runs.
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }
    CInstCustom* Module(int x, int y) {
        auto* module = static_cast<CInstCustom*>(
            Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), WORD(x), WORD(y))));
        module->SetZoom(8);
        return module;
    }
    // The scale of 8 must match the root's zoom, and the view offset must stay at zero, or clicks
    // would miss. A body with X 128 and Width 24 gives x = 140.
    POINT Centre(CInst* component) {
        const Gdiplus::RectF b = InstHandle(component).GetBodyRectScaled(8);
        return POINT{LONG(b.X + b.Width / 2), LONG(b.Y + b.Height / 2)};
    }
    // The component menu on it, answered with the synchronise mode.
    void ChooseSynchronise(CInst* component) {
        // The answer has to be in place before the right click that opens the menu.
        screen.ScriptMenuAnswer(editing_menus::kSynchroniseCopies);
        window.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MakePointParam(Centre(component).x, Centre(component).y));
        window.SendMessage(WM_RBUTTONUP, 0, MakePointParam(Centre(component).x, Centre(component).y));
        // Lets messages still in the queue be handled before a test looks at the state.
        PumpPendingMessages();
    }
    void Click(POINT p) {
        window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(p.x, p.y));
        window.SendMessage(WM_LBUTTONUP, 0, MakePointParam(p.x, p.y));
        PumpPendingMessages();
    }
    bool InMode() { return window.GetInteractionState() == CSchematicWnd::kSynchronising; }
    // Both parts are needed: an idle window that still remembered its source would not have left
    // the mode fully.
    bool NoMode() { return window.GetInteractionState() == CSchematicWnd::kIdle && window.GetModifier().GetSyncSource().IsEmpty(); }

    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    CInstCustom* source = nullptr;
    CInstCustom* copy = nullptr;
    CInstCustom* other = nullptr;
    CInstCustom* different = nullptr;
    ScriptedComponent* plain = nullptr;
};

TEST_F(SyncModeTest, ClicksSynchroniseModulesWithTheSourceAndTakeThemOutAgain) {
    ChooseSynchronise(source);
    ASSERT_TRUE(InMode());
    EXPECT_EQ(window.GetModifier().GetSyncSource(), InstHandle(source));

    Click(Centre(copy));
    EXPECT_GT(source->GetSyncId(), 0);
    EXPECT_EQ(copy->GetSyncId(), source->GetSyncId());
    EXPECT_TRUE(InMode()) << "the mode outlasts a click";
    Click(Centre(other));
    EXPECT_EQ(other->GetSyncId(), source->GetSyncId());
    // The count includes the source itself: source, copy and other.
    EXPECT_EQ(InstHandle(source).CountSyncedCopies(), 3);

    Click(Centre(different));
    EXPECT_EQ(different->GetSyncId(), 0) << "another structure does not follow";
    Click(Centre(plain));
    EXPECT_TRUE(InMode()) << "a component that is no module changes nothing";

    Click(Centre(copy));
    EXPECT_EQ(copy->GetSyncId(), 0) << "a second click takes it out";
    EXPECT_EQ(other->GetSyncId(), source->GetSyncId());
    // Copy in, other in, copy out. The clicks on the module of another structure and on the plain
    // component recorded nothing.
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 3u) << "one action per change";

    // The source itself ends it.
    Click(Centre(source));
    EXPECT_TRUE(NoMode());
    // Within the mode this click would have taken the module out, so an unchanged id shows that
    // the mode is over.
    Click(Centre(other));
    EXPECT_EQ(other->GetSyncId(), source->GetSyncId()) << "outside the mode a click only selects";
}

TEST_F(SyncModeTest, EmptySpaceARightPressEscAndAnotherEditEndTheMode) {
    struct Case {
        const char* what;
        // A lambda without captures converts to this plain function pointer, so each way of ending
        // the mode gets the fixture as its argument.
        void (*end)(SyncModeTest&);
    };
    const Case cases[] = {
        {"a click on empty space", [](SyncModeTest& t) { t.Click(POINT{390, 290}); }},
        {"a right press",
         [](SyncModeTest& t) {
             t.window.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MakePointParam(t.Centre(t.copy).x, t.Centre(t.copy).y));
             t.window.SendMessage(WM_RBUTTONUP, 0, MakePointParam(t.Centre(t.copy).x, t.Centre(t.copy).y));
         }},
        {"Esc", [](SyncModeTest& t) { t.window.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"another edit", [](SyncModeTest& t) { t.window.PerformAction(t.window.GetActionFactory().MakeProperty(&t.window.GetModifier(), InstHandle(t.plain))); }},
        {"an undo", [](SyncModeTest& t) { t.window.GetRecording().UndoLast(); }},
    };
    // All rows share one window and one undo stack, and each enters the mode afresh.
    for (const Case& c : cases) {
        ChooseSynchronise(source);
        ASSERT_TRUE(InMode()) << c.what;
        // Counted after the mode has started, since starting it opened a menu of its own. The
        // right press on a module must end the mode without adding another.
        const std::size_t menus = screen.GetShownMenus().size();
        c.end(*this);
        PumpPendingMessages();
        EXPECT_TRUE(NoMode()) << c.what;
        EXPECT_EQ(screen.GetShownMenus().size(), menus) << c.what << ": no menu opens";
    }
}

TEST_F(SyncModeTest, OnlyAModuleStartsTheMode) {
    ChooseSynchronise(plain);
    EXPECT_TRUE(NoMode());
    // Shows that the menu did open on the plain component, so the mode was refused and the click
    // did not simply miss.
    ASSERT_FALSE(screen.GetShownMenus().empty());
    window.GetModifier().SetSelection({InstHandle(source), InstHandle(copy)});
    window.StartSyncMode();
    EXPECT_TRUE(NoMode()) << "two selected";
    // Replaces the fixture's run mode 0 until the end of the test. A single module is selected
    // this time, so the selection is no longer a reason to refuse.
    ScopedRunMode plugin{2};
    window.GetModifier().SetSelection({InstHandle(source)});
    window.StartSyncMode();
    EXPECT_TRUE(NoMode()) << "outside the editor";
}

}  // namespace
