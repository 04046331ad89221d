/*
 * Drives CVst2Editor over a headless window and checks its size, its opening and closing, and what
 * the engine and the host are told. The first tests use PanelRig, a synth holding one module with
 * a panel of known place and size, and talk to the editor directly. The last one loads a plug-in
 * instance, gives it a panel and an editor, and goes through the AEffect record, including a
 * resize that must reach both window and host. The editor refers to the rig's synth and module, so
 * the rig is declared first and outlives it.
 */
#include "plugin/CVst2Editor.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/CSynth.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "plugin/HeadlessEditorWindow.h"
#include "support/PluginRig.h"

using namespace qm::test;
namespace build = qm::pluginbuild;

namespace {

// A module with a 300 x 200 front panel in a root at zoom 1.5.
struct PanelRig {
    PanelRig() {
        synth.GetRootModule()->SetZoom(1.5f);
        module = static_cast<CInstCustom*>(build::AddComponent(*synth.GetRootModule(), build::kUserModule, 20, 30));
        // The module's contents own the panel; gui is only borrowed to set its placement.
        auto* gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(std::make_unique<CInstModuleGui>(1191, &synth, module, 0, 0)));
        gui->m_placement = Gdiplus::RectF(4, 6, 300, 200);
    }
    CSynth synth;
    CInstCustom* module = nullptr;
};

// The cast is unchecked, so these tests depend on the editor having made a HeadlessEditorWindow.
HeadlessEditorWindow* Window(CVst2Editor& editor) { return static_cast<HeadlessEditorWindow*>(editor.GetWindow()); }

TEST(CVst2Editor, TheSizeIsThePanelTimesTheZoomAndTheWindowIsMadeHidden) {
    PanelRig rig;
    CVst2Editor editor(nullptr, &rig.synth, rig.module);
    ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    // The panel is 300 x 200 at zoom 1.5: 200 * 1.5 = 300 high and 300 * 1.5 = 450 wide.
    EXPECT_EQ(rect->bottom, 300);
    EXPECT_EQ(rect->right, 450);
    HeadlessEditorWindow* window = Window(editor);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWidth(), 450);
    EXPECT_EQ(window->GetHeight(), 300);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetParentWindow(), nullptr);
    EXPECT_EQ(window->GetSynth(), &rig.synth);
    // The engine knows the window as soon as the editor exists, although the session does not
    // count as open until open() is called.
    EXPECT_EQ(rig.synth.Window().GetSchematicWindow(), window);
    EXPECT_FALSE(rig.synth.Session().IsEditorOpen());
    EXPECT_FALSE(editor.isOpen());
    // The shown module, the one that contains the top module, puts the panel at the window's corner.
    EXPECT_EQ(rig.synth.GetRootModule()->GetViewOffset().X, (20 + 4) * 1.5f);
    // The module's position and the panel's position inside it add up before the zoom: (30 + 6) *
    // 1.5 = 54, and 36 for X above.
    EXPECT_EQ(rig.synth.GetRootModule()->GetViewOffset().Y, (30 + 6) * 1.5f);
    EXPECT_EQ(rig.module->GetViewOffset().X, 0.0f) << "the top module's own view stays";
}

TEST(CVst2Editor, EachOpenCreatesTheWindowInTheNewParentAndTellsTheSchematic) {
    PanelRig rig;
    CVst2Editor editor(nullptr, &rig.synth, rig.module);
    HeadlessEditorWindow* window = Window(editor);
    // Only the addresses matter, as two distinct parent handles; the values are never read.
    int parents[2];
    for (int& parent : parents) {
        // Taken anew in each round, so the check holds whatever number of creations came before.
        const int creations = window->GetCreations();
        EXPECT_TRUE(editor.open(&parent));
        EXPECT_EQ(window->GetCreations(), creations + 1);
        EXPECT_EQ(window->GetParentWindow(), &parent);
        EXPECT_TRUE(window->IsVisible());
        EXPECT_TRUE(window->IsTimerRunning());
        EXPECT_FALSE(window->refreshPending);
        EXPECT_TRUE(rig.synth.Session().IsEditorOpen());
        EXPECT_TRUE(editor.isOpen());
        EXPECT_EQ(rig.synth.Window().GetSchematicWindow(), window);
        editor.close();
        EXPECT_FALSE(window->IsVisible());
        EXPECT_EQ(window->GetParentWindow(), nullptr);
        // Closing raises the flag again, so the second round shows that open() really clears it.
        EXPECT_TRUE(window->refreshPending);
        EXPECT_FALSE(rig.synth.Session().IsEditorOpen());
        EXPECT_FALSE(editor.isOpen());
    }
    // Reopening reuses the same window object; only its creation in a parent is repeated.
    EXPECT_EQ(Window(editor), window);
}

TEST(CVst2Editor, KeysWheelAndKnobModeAreLeftToTheHost) {
    PanelRig rig;
    CVst2Editor editor(nullptr, &rig.synth, rig.module);
    VstKeyCode key{'a', 0, 0};
    // False tells the host that the editor did not use the key, so the host may handle it itself.
    EXPECT_FALSE(editor.onKeyDown(key));
    EXPECT_FALSE(editor.onKeyUp(key));
    EXPECT_FALSE(editor.onWheel(1.0f));
    EXPECT_FALSE(editor.setKnobMode(2));
}

TEST(CVst2Editor, GoingAwayTakesTheWindowFromTheEngine) {
    PanelRig rig;
    { CVst2Editor editor(nullptr, &rig.synth, rig.module); }
    // The synth outlives the editor here, so a pointer left behind would lead to a destroyed
    // window.
    EXPECT_EQ(rig.synth.Window().GetSchematicWindow(), nullptr);
}

}  // namespace

namespace {

// Through the plug-in's record: a panel given to a loaded instance and its editor.
TEST(CVst2Editor, TheHostReachesTheEditorThroughTheRecordAndHearsOfResizes) {
    PluginRig rig;
    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    CVst2Synth* plugin = PluginRig::Plugin(effect);
    // The instance starts without an editor: the flag is down and effEditOpen is answered with 0.
    EXPECT_EQ(effect->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effEditOpen), 0);
    CInstCustom* top = plugin->GetTopModule();
    auto* gui = static_cast<CInstModuleGui*>(
        top->GetContents().AddComponent(std::make_unique<CInstModuleGui>(1191, plugin->GetSynth(), top, 0, 0)));
    gui->m_placement = Gdiplus::RectF(0, 0, 120, 80);
    // The plug-in takes ownership of the editor, and the flag the host looks at goes up with it.
    plugin->setEditor(std::make_unique<CVst2Editor>(plugin, plugin->GetSynth(), top));
    EXPECT_NE(effect->flags & effFlagsHasEditor, 0);

    // The zoom of the header: the editing root's, which held the exported module.
    const float zoom = plugin->GetSynth()->GetRootModule()->GetZoom();
    EXPECT_EQ(zoom, rig.schematic.synth.GetRootModule()->GetZoom());
    ERect* rect = nullptr;
    ASSERT_EQ(VstTestHost::Dispatch(effect, effEditGetRect, 0, 0, &rect), 1);
    // The scaled size is cut to whole pixels, not rounded.
    EXPECT_EQ(rect->right, static_cast<int>(120 * zoom));
    EXPECT_EQ(rect->bottom, static_cast<int>(80 * zoom));
    int parent = 0;
    EXPECT_EQ(VstTestHost::Dispatch(effect, effEditOpen, 0, 0, &parent), 1);
    EXPECT_TRUE(plugin->GetSynth()->Session().IsEditorOpen());
    EXPECT_EQ(VstTestHost::Dispatch(effect, effEditKeyDown, 'a', 65), 0);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effSetEditKnobMode, 0, 2), 0);

    gui->m_placement = Gdiplus::RectF(0, 0, 200, 100);
    // Changing the placement notifies nobody; this call is what carries the new size to the window
    // and the host.
    plugin->GetSynth()->HostWrapper().OnModuleGuiResized(gui);
    const int width = static_cast<int>(200 * zoom);
    const int height = static_cast<int>(100 * zoom);
    // Exactly one request in the list also shows that attaching and opening the editor did not ask
    // the host for a resize.
    EXPECT_EQ(rig.host.sizeWindows, (std::vector<std::pair<VstInt32, VstIntPtr>>{{width, height}}));
    auto* window = static_cast<HeadlessEditorWindow*>(static_cast<CVst2Editor*>(plugin->getEditor())->GetWindow());
    EXPECT_EQ(window->GetWidth(), width);
    EXPECT_EQ(window->GetHeight(), height);
    VstTestHost::Dispatch(effect, effEditClose);
    EXPECT_FALSE(plugin->GetSynth()->Session().IsEditorOpen());
}

}  // namespace
