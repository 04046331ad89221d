/*
 * Exercises the commands that an InstHandle passes on to the module it wraps: size, view offset,
 * panel toggles, minimising, switching and the wireless outputs of the properties view. All tests
 * but the last build a ModuleRig, which puts one module into a synth's root, then act through a
 * handle and read the effect back from the handle, the module or the synth. The last one takes a
 * PropertyRig, because it has to see whether a panel's input is being served. Commands given to a
 * component that is no module are judged by its saved record, which must not change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CInstColor.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/ArchiveBytes.h"
#include "support/PropertyRig.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"

namespace {

using qm::test::ScopedPreference;

// Members are built in the order they are declared, so the run mode and the animation preference
// are set before the synth exists and are put back after it is destroyed. The constructor body
// runs last, which is why it can already use `root`.
struct ModuleRig {
    ModuleRig() {
        // The contents take ownership through the unique_ptr, and the rig keeps a plain pointer
        // that is valid as long as the component stays in the root.
        module = static_cast<CInstCustom*>(
            root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 20, 10)));
    }
    CInstModuleGui* UserGui(std::int16_t type) {
        return static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(type, &synth, module, 2, 2)));
    }
    qm::test::ScopedRunMode editor{0};
    ScopedPreference<bool> still{&CPreferences::m_animateModules, false};
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInstCustom* module = nullptr;
};

TEST(InstHandleModuleCommands, SizesAreAtLeastTwoByTwo) {
    ModuleRig r;
    const InstHandle handle(r.module);
    int width = 2, height = 2;
    handle.SetSize(width, height);
    const Gdiplus::Rect smallest = handle.GetBodyRect();
    // Growing first matters: shrinking straight from the minimum would pass even if ResizeBy did
    // nothing at all.
    handle.ResizeBy(30, 30);
    ASSERT_GT(handle.GetBodyRect().Width, smallest.Width);
    handle.ResizeBy(-100, -100);
    EXPECT_EQ(handle.GetBodyRect().Width, smallest.Width);
    EXPECT_EQ(handle.GetBodyRect().Height, smallest.Height);
    width = 1;
    height = -4;
    // Both arguments go in by reference. 1 and -4 are each raised to 2, and the caller's variables
    // show it afterwards.
    handle.SetSize(width, height);
    EXPECT_EQ(width, 2) << "the size used is written back";
    EXPECT_EQ(height, 2);
    EXPECT_EQ(handle.GetBodyRect().Width, smallest.Width);
    handle.SetViewOffset(-3, 40);
    EXPECT_EQ(handle.GetViewOffset().X, -3);
    EXPECT_EQ(handle.GetViewOffset().Y, 40);
}

TEST(InstHandleModuleCommands, TheAutomaticPanelsToggleBackAndForthOnlyWhereOffered) {
    ModuleRig r;
    const InstHandle handle(r.module);
    handle.ToggleFrontPanel();
    EXPECT_TRUE(handle.IsFrontPanelShown());
    handle.ToggleFrontPanel();
    EXPECT_FALSE(handle.IsFrontPanelShown());
    handle.TogglePropertiesPanel();
    EXPECT_TRUE(handle.IsPropertiesPanelShown());
    handle.TogglePropertiesPanel();
    EXPECT_FALSE(handle.IsPropertiesPanelShown());

    r.UserGui(CInstModuleGui::kFrontPanelTypeId);
    ASSERT_FALSE(handle.CanToggleFrontPanel());
    // The command checks the same condition as CanToggleFrontPanel, so a caller that skips the
    // query still gets no automatic panel.
    handle.ToggleFrontPanel();
    EXPECT_FALSE(handle.IsFrontPanelShown()) << "a user front panel takes the automatic one's place";
}

TEST(InstHandleModuleCommands, MinimisingAndRestoringShowsTheFrontPanelThatWasShown) {
    ModuleRig r;
    CInstModuleGui* first = r.UserGui(CInstModuleGui::kFrontPanelTypeId);
    CInstModuleGui* second = r.UserGui(CInstModuleGui::kFrontPanelTypeId);
    // The newest panel is displayed while the search finds the oldest. The test needs the two to
    // differ, or it could not tell which of them a restore goes by.
    ASSERT_EQ(r.module->GetDisplayedPanel(), second);
    ASSERT_EQ(r.module->FindFrontPanelGui(), first);
    const InstHandle handle(r.module);
    handle.ToggleMinimized();
    EXPECT_EQ(r.module->GetDisplayedPanel(), nullptr);
    handle.ToggleMinimized();
    EXPECT_EQ(r.module->GetDisplayedPanel(), second) << "the one shown before, not the first";
    handle.ToggleMinimized();
    // The remembered panel is removed while the module is minimised, so restoring must not reach
    // for it and falls back to the front panel that is left.
    r.module->GetContents().RemoveComponent(second);
    handle.ToggleMinimized();
    EXPECT_EQ(r.module->GetDisplayedPanel(), first) << "the one minimised is gone";
}

TEST(InstHandleModuleCommands, SwitchingToAModuleShowsIt) {
    ModuleRig r;
    EXPECT_TRUE(InstHandle(r.module).SwitchToModule());
    EXPECT_EQ(r.synth.GetCurrentModule(), r.module);
    EXPECT_FALSE(InstHandle(nullptr).SwitchToModule());
}

TEST(InstHandleModuleCommands, AComponentThatIsNoModuleIsLeftAsItWas) {
    ModuleRig r;
    constexpr std::int16_t kConverterType = 410;
    CInst* plain = r.root->GetContents().AddComponent(CreateComponent(kConverterType, &r.synth, r.root, 4, 4));
    const InstHandle handle(plain);
    const std::vector<std::function<void()>> commands = {
        [&] { handle.SetZoom(3); },
        [&] { handle.SetViewOffset(5, 5); },
        [&] { handle.ToggleFrontPanel(); },
        [&] { handle.TogglePropertiesPanel(); },
        [&] { handle.TogglePanelEditMode(); },
        [&] { handle.ToggleMinimized(); },
        [&] { handle.ToggleProperties(); },
        [&] { handle.SetPropertiesPinned(true); },
        [&] { handle.SetShownInParent(true); },
        [&] { handle.RematchAllWireless(); },
        [&] { handle.DisconnectPropertiesWireless(); },
        [&] { handle.RematchPropertiesWireless(); },
        [&] { handle.RebuildPropertyPanels(); },
        [&] { EXPECT_FALSE(handle.SwitchToModule()); },
        [&] { handle.RunExportVst(); },
        [&] { handle.RunExportExecutable(); },
    };
    // Saving the component to bytes compares everything its record holds at once, so a command
    // that alters any stored value is caught without a check of its own.
    const auto record = [&] { return qm::test::StoreToBytes([&](CArchive& ar) { plain->Save(ar); }); };
    const std::vector<std::uint8_t> before = record();
    CInstCustom* shown = r.synth.GetCurrentModule();
    for (std::size_t k = 0; k < commands.size(); ++k) {
        // The lambdas have no names, so the position in the list is what identifies a failing
        // command.
        SCOPED_TRACE(k);
        commands[k]();
        EXPECT_EQ(record(), before);
        EXPECT_EQ(r.synth.GetCurrentModule(), shown);
    }
    // There is nothing to compare here; the call passes by returning.
    InstHandle(nullptr).TogglePropertyPanel();
}

TEST(InstHandleModuleCommands, ThePropertiesViewOutputsAreDisconnectedAndMatchedAgain) {
    qm::test::PropertyRig rig;
    CInstColor* colour = rig.Add<CInstColor>(403);
    const InstHandle colourHandle(colour);
    colourHandle.TogglePropertyPanel();
    // The view input belongs to the property panel, so the panel has to be opened before it can be
    // looked up.
    CInstWirelessIn* view = qm::test::PropertyRig::PanelViewInput(*colour);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(rig.Serves(view));
    const InstHandle module(rig.module);
    module.DisconnectPropertiesWireless();
    EXPECT_FALSE(rig.Serves(view));
    module.RematchPropertiesWireless();
    EXPECT_TRUE(rig.Serves(view));
    colourHandle.TogglePropertyPanel();
    EXPECT_FALSE(colour->HasPropertiesPanel()) << "closed again";
}

}  // namespace
