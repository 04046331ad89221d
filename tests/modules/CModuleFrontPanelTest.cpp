/*
 * Checks the front and properties panels that a module builds for itself when the user has placed
 * none. Such a panel is a GUI with its own wireless components and links, kept outside the
 * module's component and link lists. A GUI placed by the user switches it off, and removing that
 * GUI switches it on again. The remaining tests load hand-made records of several versions, save
 * and reload a nested module, and follow panels through the module tree for drawing, building and
 * wireless matching.
 */
#include "modules/CModuleFrontPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ScopeGuards.h"
#include "modules/GuiViewTransformChain.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "modules/CModulePropertiesPanel.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/ScriptedComponent.h"
#include "support/WirelessSchematic.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr ConnectorTypeId kView = 7;

// The base class is constructed first, so the root already exists when the module is created in
// it.
struct AutoPanelFixture : WirelessSchematic {
    AutoPanelFixture() : module(Module(*root)) {}
    CInstModuleGui* UserGui(std::int16_t type) {
        // Adding the GUI through the module's contents is what makes it count as placed by the
        // user, in contrast to the parts made by the Ensure calls. The cast holds only for type
        // ids that create a CInstModuleGui.
        return static_cast<CInstModuleGui*>(module->GetContents().AddComponent(CreateComponent(type, &synth, module, 2, 2)));
    }
    CInstCustom* module;
};

TEST(AutomaticPanels, EnsureBuildsPartsOutsideTheModuleLists) {
    AutoPanelFixture schematic;
    CInstCustom& module = *schematic.module;
    module.EnsureFrontPanel();
    module.EnsurePropertiesPanel();
    CModuleFrontPanel* front = module.GetAutoFrontPanel();
    CModulePropertiesPanel* properties = module.GetAutoPropertiesPanel();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(properties, nullptr);
    EXPECT_TRUE(front->IsOn());
    EXPECT_EQ(front->GetGui()->GetTypeId(), CInstModuleGui::kFrontPanelTypeId);
    EXPECT_EQ(front->GetGui()->m_mouseMovesDefault, 1);
    EXPECT_TRUE(front->GetGui()->AcceptsMouseMoves());
    EXPECT_EQ(front->GetWirelessIn()->GetTypeId(), 402);
    EXPECT_EQ(front->GetWirelessIn()->WirelessType(), kView);
    // The empty label keeps front panels connected among themselves, because labels have to match
    // exactly; the properties panel sends under "Properties" instead.
    EXPECT_EQ(front->GetWirelessIn()->GetLabel(), "");
    EXPECT_EQ(front->GetWirelessOut()->GetTypeId(), 401);
    EXPECT_EQ(front->GetWirelessOut()->WirelessType(), kView);
    // The links form a chain: the wireless input feeds input 0 of the GUI, and output 0 of the GUI
    // is the source of the outgoing link.
    EXPECT_EQ(front->GetLinkIn()->GetSource(), front->GetWirelessIn()->GetWirelessConnector());
    EXPECT_EQ(front->GetLinkIn()->GetTarget(), front->GetGui()->GetInputForLink(0));
    EXPECT_EQ(front->GetLinkOut()->GetSource(), front->GetGui()->GetOutputForLink(0));
    EXPECT_EQ(properties->GetGui()->GetTypeId(), CInstModuleGui::kPropertiesPanelTypeId);
    EXPECT_EQ(properties->GetWirelessOut()->GetLabel(), "Properties");
    EXPECT_EQ(properties->GetLink()->GetSource(), properties->GetGui()->GetOutputForLink(0));
    // The parts exist and are linked, yet the module's own lists stay empty, so code that walks
    // the contents does not meet them. GetGuis below does list both GUIs.
    EXPECT_EQ(module.GetContents().GetComponentCount(), 0);
    EXPECT_TRUE(module.GetContents().GetLinks().empty());
    EXPECT_EQ(module.GetDisplayedPanel(), front->GetGui());
    EXPECT_EQ(module.GetGuis().size(), 2u);
    EXPECT_TRUE(module.CanToggleFrontPanel());
}

TEST(AutomaticPanels, AUserGuiSwitchesItOffAndDeletingTheGuiSwitchesItOn) {
    for (std::int16_t type : {CInstModuleGui::kFrontPanelTypeId, CInstModuleGui::kPropertiesPanelTypeId}) {
        AutoPanelFixture schematic;
        CInstCustom& module = *schematic.module;
        const bool properties = type == CInstModuleGui::kPropertiesPanelTypeId;
        if (properties)
            module.EnsurePropertiesPanel();
        else
            module.EnsureFrontPanel();
        // Lambdas instead of stored values, because the state is asked for again after each
        // change.
        const auto on = [&] { return properties ? module.GetAutoPropertiesPanel()->IsOn() : module.GetAutoFrontPanel()->IsOn(); };
        const auto autoOff = [&] {
            return properties ? module.GetAutoPropertiesPanel()->IsAutoOff() : module.GetAutoFrontPanel()->IsAutoOff();
        };
        CInstModuleGui* user = schematic.UserGui(type);
        EXPECT_FALSE(on()) << type;
        EXPECT_TRUE(autoOff()) << type;
        // The user's GUI takes the place of the automatic one in the list; the two are not listed
        // side by side.
        EXPECT_EQ(module.GetGuis().size(), 1u) << type;
        EXPECT_FALSE(properties ? module.CanTogglePropertiesPanel() : module.CanToggleFrontPanel());
        // Detaching the links is the step of a deletion that brings the automatic panel back. The
        // GUI object itself lives on, so reattaching below can play the undo and switch the panel
        // off again.
        user->DetachLinks();
        EXPECT_TRUE(on()) << type;
        EXPECT_FALSE(autoOff()) << type;
        EXPECT_TRUE(module.GetContents().GetLinks().empty());
        if (!properties) {
            EXPECT_EQ(module.GetDisplayedPanel(), module.GetAutoFrontPanel()->GetGui());
        }
        user->ReattachLinks();
        EXPECT_FALSE(on()) << type;
    }
}

TEST(AutomaticPanels, SwitchingOnTwiceKeepsTheLinksOffTheModuleList) {
    AutoPanelFixture schematic;
    CInstCustom& module = *schematic.module;
    module.EnsureFrontPanel();
    CModuleFrontPanel* front = module.GetAutoFrontPanel();
    // Switching off removes the GUI from the module's list and takes the link off the wireless
    // connector, but the panel object stays and can be switched on again.
    module.DisableFrontPanel();
    EXPECT_FALSE(front->IsOn());
    EXPECT_TRUE(module.GetGuis().empty());
    EXPECT_TRUE(front->GetWirelessIn()->GetWirelessConnector()->GetLinks().empty());
    front->SetOn(true);
    // Set by hand to get a panel that is on and still marked as switched off automatically. The
    // second SetOn must clear the mark without linking again: a repeated setup would show as two
    // links or two GUIs in the counts below.
    front->m_autoOff = 1;
    front->SetOn(true);
    EXPECT_FALSE(front->IsAutoOff());
    EXPECT_TRUE(module.GetContents().GetLinks().empty());
    EXPECT_EQ(front->GetWirelessIn()->GetWirelessConnector()->GetLinks().size(), 1u);
    EXPECT_EQ(module.GetGuis().size(), 1u);
}

// Record of a module with an automatic front panel, hand-made for the version: contents empty,
// panel mode 254, then the automatic-panel fields.
Bytes AutoFrontRecord(std::int16_t version, std::int16_t order) {
    ArchiveBytes bytes;
    bytes.F32(8).F32(0).F32(0).ShortString("auto");
    // The pair 3 and 4 takes one byte each before version 121 and two bytes each from then on.
    if (version < 121)
        bytes.U8(3).U8(4);
    else
        bytes.U16(3).U16(4);
    // No components follow. The record with a user GUI further down has a 1 here and one component
    // after it.
    bytes.U8(0);
    if (version >= 78) bytes.U16(0); else bytes.U8(0);
    bytes.I32(6).I32(3).U8(0).U8(254).U8(1);
    // The GUI record: view, size, (anchor byte), margin byte 0x0f, shown.
    bytes.F32(0).F32(0);
    // Before version 155 the size is two 32-bit integers; from 155 on it is two floats and one
    // more byte. A wrong branch would shift the reading of everything behind it.
    if (version < 155) bytes.I32(10).I32(6); else bytes.F32(10).F32(6).U8(0);
    bytes.U8(0x0f).U8(1);
    // Version 60 stores no order, so the loader has to supply one.
    if (version >= 61) bytes.U16(static_cast<std::uint16_t>(order));
    // The record of the panel's wireless output: type, flags and a path count of 0. It exists from
    // version 101 on.
    if (version >= 101) bytes.I32(kView).U8(0).I32(0);
    bytes.U8(0).U8(0);
    if (version >= 101) bytes.U8(0);
    return bytes.Get();
}

TEST(AutomaticPanels, RecordsOfEveryVersionLoadAndShowTheStoredPanel) {
    // The versions lie on both sides of the format changes at 61, 78, 101, 121 and 155: 60 comes
    // before them all, 100 has the first two, 154 lacks only the last, and 155 and 160 have them
    // all.
    for (std::int16_t version : {60, 100, 154, 155, 160}) {
        CSynth synth;
        CInstCustom module(1, &synth, synth.GetRootModule(), 0, 0);
        const Bytes record = AutoFrontRecord(version, 7);
        std::size_t left = 99;
        left = LoadFromBytes(record, [&](CArchive& ar) { module.Load(ar, version); });
        EXPECT_EQ(left, 0u) << version;
        ASSERT_NE(module.GetAutoFrontPanel(), nullptr) << version;
        EXPECT_TRUE(module.GetAutoFrontPanel()->IsOn());
        EXPECT_EQ(module.GetDisplayedPanel(), module.GetAutoFrontPanel()->GetGui()) << version;
        // The width is the 10 of the panel record, not the 6 that stands earlier in the module's
        // own data.
        EXPECT_EQ(module.GetWidth(), 10) << version;
        // Not loading a whole schematic: a pasted panel goes after those already there.
        EXPECT_EQ(module.GetAutoFrontPanel()->GetWirelessIn()->GetOrder(), version >= 61 ? 10007 : 30000) << version;
    }
}

TEST(AutomaticPanels, OurRecordsSaveByteIdentically) {
    AutoPanelFixture schematic;
    CInstCustom* child = schematic.Module(*schematic.module);
    schematic.module->EnsureFrontPanel();
    schematic.module->EnsurePropertiesPanel();
    child->EnsureFrontPanel();
    // Connects the module's panel with the child's, so that the saved record contains a real path
    // and not just an empty list.
    schematic.root->RematchAllWireless();
    ASSERT_EQ(schematic.module->GetAutoFrontPanel()->GetWirelessOut()->GetServedInputs().size(), 1u);
    const Bytes saved = StoreToBytes([&](CArchive& ar) { schematic.module->Save(ar); });
    CSynth other;
    CInstCustom copy(1, &other, other.GetRootModule(), 0, 0);
    {
        // Marks the load as that of a whole schematic. Without the flag the panel orders would be
        // moved up as in the test above, and the second save would differ from the first.
        LoadingFlagScope loading(&other, true);
        // Save puts two bytes in front that Load does not read, so they are cut off here. The
        // final comparison includes them again.
        const Bytes body(saved.begin() + 2, saved.end());
        EXPECT_EQ(LoadFromBytes(body, [&](CArchive& ar) { copy.Load(ar, 160); }), 0u);
    }
    ASSERT_NE(copy.GetAutoFrontPanel(), nullptr);
    ASSERT_NE(copy.GetAutoPropertiesPanel(), nullptr);
    // The paths can be followed only now that the child and its panel have been loaded too.
    copy.GetAutoFrontPanel()->GetWirelessOut()->ResolveServedPaths();
    EXPECT_EQ(copy.GetAutoFrontPanel()->GetWirelessOut()->GetServedInputs().size(), 1u);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { copy.Save(ar); }), saved);
}

TEST(AutomaticPanels, AStoredPanelBesideAUserGuiIsReadThenSwitchedOff) {
    CSynth synth;
    CInstCustom module(1, &synth, synth.GetRootModule(), 0, 0);
    ArchiveBytes bytes;
    bytes.F32(8).F32(0).F32(0).ShortString("both").U16(3).U16(4);
    // One component of type 1191, the user's GUI, with a size of 6 by 3. The automatic panel
    // further on is 30 by 9, so the checks can tell them apart.
    bytes.U8(1).U16(1191).U16(1).U16(1).ShortString("");
    bytes.F32(0).F32(0).F32(6).F32(3).U8(0).U8(0x0f).U8(1);
    bytes.U16(0).I32(6).I32(3).U8(0).U8(254).U8(1);
    bytes.F32(0).F32(0).F32(30).F32(9).U8(0).U8(0x0f).U8(1).U16(0).I32(kView).U8(0).I32(0);
    bytes.U8(0).U8(0).U8(0);
    EXPECT_EQ(LoadFromBytes(bytes.Get(), [&](CArchive& ar) { module.Load(ar, 160); }), 0u);
    CModuleFrontPanel* front = module.GetAutoFrontPanel();
    ASSERT_NE(front, nullptr);
    EXPECT_FALSE(front->IsOn());
    // The width of 30 shows that the record of the automatic panel was taken in, although the
    // panel ends up switched off.
    EXPECT_EQ(front->GetGui()->m_width, 30.0f);
    ASSERT_EQ(module.GetGuis().size(), 1u);
    EXPECT_EQ(module.GetDisplayedPanel(), module.GetGuis()[0]);
    EXPECT_NE(module.GetDisplayedPanel(), front->GetGui());
}

TEST(AutomaticPanels, NestedModulesDrawInsideTheEnclosingAutomaticPanel) {
    AutoPanelFixture schematic;
    CInstCustom* child = schematic.Module(*schematic.module);
    schematic.module->EnsureFrontPanel();
    child->EnsureFrontPanel();
    schematic.root->RematchAllWireless();
    CModuleFrontPanel* outer = schematic.module->GetAutoFrontPanel();
    CModuleFrontPanel* inner = child->GetAutoFrontPanel();
    // A reference to the live list, so the size check after the second rematch sees the new state
    // without fetching it again.
    const auto& served = outer->GetWirelessOut()->GetServedInputs();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0], inner->GetWirelessIn());
    // The child's own panel carries the views further down: the outer panel goes no deeper.
    CInstWirelessIn* deeper = schematic.In(*schematic.Module(*child), kView);
    schematic.root->RematchAllWireless();
    EXPECT_EQ(served.size(), 1u);
    // The new input is in scope of both panels' outputs and goes to the nearer one, by the same
    // rule as for outputs placed by hand.
    EXPECT_EQ(deeper->GetSources(), std::vector<CInstWirelessOut*>{inner->GetWirelessOut()});
    std::vector<GuiViewTransformChain> items;
    EXPECT_TRUE(outer->GetGui()->GetGuiItems(items));
    // The outer panel hands out one item, the child's GUI; what lies deeper is left to that GUI.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].gui, inner->GetGui());
}

// Counts the build and drop calls, so a test can see which components a walk through the tree has
// reached.
class PanelOwner : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool HasPropertiesPanel() override { return true; }
    void CreatePanelModule() override { ++built; }
    void DeletePanelModule() override { ++dropped; }
    int built = 0;
    int dropped = 0;
    bool flagSeen = false;
};

TEST(AutomaticPanels, PropertyPanelsAreBuiltAndDroppedThroughTheModuleTree) {
    AutoPanelFixture schematic;
    // The module takes over ownership, and the raw pointer stays valid while the component remains
    // in it. The cast fits because the object was created as a PanelOwner.
    auto* direct = static_cast<PanelOwner*>(schematic.module->GetContents().AddComponent(
        std::make_unique<PanelOwner>(&schematic.synth, schematic.module)));
    CInstCustom* plain = schematic.Module(*schematic.module);
    auto* nested = static_cast<PanelOwner*>(
        plain->GetContents().AddComponent(std::make_unique<PanelOwner>(&schematic.synth, plain)));
    CInstCustom* paneled = schematic.Module(*schematic.module);
    // Both panels are needed because the two walks stop for different reasons: building at a
    // module that shows a panel, dropping at one with a properties GUI.
    paneled->EnsureFrontPanel();
    paneled->EnsurePropertiesPanel();
    auto* hidden = static_cast<PanelOwner*>(
        paneled->GetContents().AddComponent(std::make_unique<PanelOwner>(&schematic.synth, paneled)));
    schematic.module->CreatePropertyPanels();
    EXPECT_EQ(direct->built, 1);
    EXPECT_EQ(nested->built, 1);
    EXPECT_EQ(hidden->built, 0);  // its module shows a panel
    EXPECT_FALSE(schematic.synth.GetRuntime().m_propertyPanelFlag);
    schematic.module->DestroyPropertyPanels();
    EXPECT_EQ(direct->dropped, 1);
    EXPECT_EQ(nested->dropped, 1);
    EXPECT_EQ(hidden->dropped, 0);  // its module has a properties GUI
}

TEST(AutomaticPanels, RematchPropertiesWirelessComparesTheLabelExactly) {
    AutoPanelFixture schematic;
    CInstCustom* child = schematic.Module(*schematic.module);
    CInstWirelessIn* target = schematic.In(*child, kView, "Properties");
    schematic.In(*child, kView, "properties");
    CInstWirelessOut* exact = schematic.Out(*schematic.module, kView, "Properties");
    CInstWirelessOut* other = schematic.Out(*schematic.module, kView, "properties");
    // Both outputs start without connections, so whatever they serve afterwards comes from
    // RematchPropertiesWireless.
    exact->DisconnectAll();
    other->DisconnectAll();
    schematic.module->RematchPropertiesWireless();
    EXPECT_EQ(exact->GetServedInputs(), std::vector<CInstWirelessIn*>{target});
    // The lower-case output and input would match each other by key, but this rematch handles only
    // the exact label "Properties" and leaves them unconnected.
    EXPECT_TRUE(other->GetServedInputs().empty());
}

}  // namespace
