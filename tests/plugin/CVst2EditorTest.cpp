#include "plugin/CVst2Editor.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/CSynth.h"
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
        auto* gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(std::make_unique<CInstModuleGui>(1191, &synth, module, 0, 0)));
        gui->m_placement = Gdiplus::RectF(4, 6, 300, 200);
    }
    CSynth synth;
    CInstCustom* module = nullptr;
};

HeadlessEditorWindow* Window(CVst2Editor& editor) { return static_cast<HeadlessEditorWindow*>(editor.GetWindow()); }

TEST(CVst2Editor, TheSizeIsThePanelTimesTheZoomAndTheWindowIsMadeHidden) {
    PanelRig rig;
    CVst2Editor editor(nullptr, &rig.synth, rig.module);
    ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 300);
    EXPECT_EQ(rect->right, 450);
    HeadlessEditorWindow* window = Window(editor);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetWidth(), 450);
    EXPECT_EQ(window->GetHeight(), 300);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetParentWindow(), nullptr);
    EXPECT_EQ(window->GetSynth(), &rig.synth);
    EXPECT_EQ(rig.synth.GetSchematicWindow(), window);
    EXPECT_FALSE(rig.synth.EditorOpen());
    EXPECT_FALSE(editor.isOpen());
    // The panel area lies at the window's corner.
    EXPECT_EQ(rig.module->GetViewOffset().X, (20 + 4) * 1.5f);
    EXPECT_EQ(rig.module->GetViewOffset().Y, (30 + 6) * 1.5f);
}

TEST(CVst2Editor, EachOpenCreatesTheWindowInTheNewParentAndTellsTheSchematic) {
    PanelRig rig;
    CVst2Editor editor(nullptr, &rig.synth, rig.module);
    HeadlessEditorWindow* window = Window(editor);
    int parents[2];
    for (int& parent : parents) {
        const int creations = window->GetCreations();
        EXPECT_TRUE(editor.open(&parent));
        EXPECT_EQ(window->GetCreations(), creations + 1);
        EXPECT_EQ(window->GetParentWindow(), &parent);
        EXPECT_TRUE(window->IsVisible());
        EXPECT_TRUE(window->IsTimerRunning());
        EXPECT_FALSE(window->refreshPending);
        EXPECT_TRUE(rig.synth.EditorOpen());
        EXPECT_TRUE(editor.isOpen());
        EXPECT_EQ(rig.synth.GetSchematicWindow(), window);
        editor.close();
        EXPECT_FALSE(window->IsVisible());
        EXPECT_EQ(window->GetParentWindow(), nullptr);
        EXPECT_TRUE(window->refreshPending);
        EXPECT_FALSE(rig.synth.EditorOpen());
        EXPECT_FALSE(editor.isOpen());
    }
    EXPECT_EQ(Window(editor), window);
}

TEST(CVst2Editor, KeysWheelAndKnobModeAreLeftToTheHost) {
    PanelRig rig;
    CVst2Editor editor(nullptr, &rig.synth, rig.module);
    VstKeyCode key{'a', 0, 0};
    EXPECT_FALSE(editor.onKeyDown(key));
    EXPECT_FALSE(editor.onKeyUp(key));
    EXPECT_FALSE(editor.onWheel(1.0f));
    EXPECT_FALSE(editor.setKnobMode(2));
}

TEST(CVst2Editor, GoingAwayTakesTheWindowFromTheEngine) {
    PanelRig rig;
    { CVst2Editor editor(nullptr, &rig.synth, rig.module); }
    EXPECT_EQ(rig.synth.GetSchematicWindow(), nullptr);
}

}  // namespace
