// Questions asked of a module and the module tree below it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "modules/GuiViewTransformChain.h"
#include "modules/CInstCustom.h"
#include "support/AddedConnectors.h"
#include "support/PanelSchematic.h"
#include "support/ScriptedComponent.h"
#include "support/TestModule.h"

namespace {

// The parent's contents take ownership of the new module, and the returned pointer only borrows
// it, so it is good for as long as the module stays in the tree. The sync id defaults to 0, which
// the synchronisation test below shows to mean no synchronisation.
CInstCustom* AddModule(CInstCustom& parent, CSynth& synth, const char* label = "", std::int16_t syncId = 0) {
    auto* module = static_cast<CInstCustom*>(
        parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 20, 30)));
    module->SetLabel(label);
    module->SetSyncId(syncId);
    return module;
}

// Type 14 names no symbol: such a component counts as type 0.
CInst* AddPlain(CInstCustom& parent, CSynth& synth) {
    return parent.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &parent));
}

TEST(ModuleQueries, FindComponentByTypeComparesEachComponentBeforeSearchingItsInside) {
    CSynth synth;
    CInstCustom& top = *AddModule(*synth.GetRootModule(), synth);
    CInstCustom* sub = AddModule(top, synth);
    CInst* inner = AddPlain(*sub, synth);
    AddPlain(top, synth);
    // The components of top are sub and then a plain one. Both plain components count as type 0,
    // and inner wins because the inside of sub is searched before the search moves on to its
    // sibling.
    EXPECT_EQ(FindComponentByType(top, 0), inner);
    // top was itself built with type 1 yet is not the answer: the search starts with the
    // components below the module it is given.
    EXPECT_EQ(FindComponentByType(top, 1), sub);
    EXPECT_EQ(FindComponentByType(top, 170), nullptr);
}

TEST(ModuleQueries, SynchronisedCopiesAreCountedAcrossTheSchematicButNotInsideTheModule) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInstCustom* copy = AddModule(*root, synth, "", 7);
    // This copy sits one level deeper, inside a module without a sync id, so counting it takes a
    // walk through the whole tree and not just the root's direct components.
    CInstCustom* other = AddModule(*AddModule(*root, synth), synth, "", 7);
    // The count includes the asking module: copy and other make 2.
    EXPECT_EQ(copy->CountSyncedCopies(), 2);
    EXPECT_TRUE(copy->IsSynced());
    EXPECT_TRUE(copy->IsSyncedWith(root));
    // Dragging takes one module out of the count, 2 to 1, but copy still counts as synced. Further
    // down the same count of 1 without dragging means not synced, so the count alone does not
    // decide IsSynced.
    copy->SetDragging(true);
    EXPECT_EQ(copy->CountSyncedCopies(), 1);
    EXPECT_TRUE(copy->IsSynced());
    copy->SetDragging(false);

    // A copy nested inside the asking module is not another copy of it.
    other->SetSyncId(0);
    // With other back at id 0, the two modules with id 7 are copy and this one inside it. The
    // expected count of 1 is copy alone.
    AddModule(*copy, synth, "", 7);
    EXPECT_EQ(copy->CountSyncedCopies(), 1);
    EXPECT_FALSE(copy->IsSynced());

    // Zero and negative ids never synchronise: copy and other share the id here, yet the count is
    // 0, without even the asking module in it.
    for (std::int16_t id : {std::int16_t{0}, std::int16_t{-3}}) {
        copy->SetSyncId(id);
        other->SetSyncId(id);
        EXPECT_EQ(copy->CountSyncedCopies(), 0) << id;
        EXPECT_FALSE(copy->IsSynced()) << id;
        EXPECT_FALSE(copy->IsSyncedWith(root)) << id;
    }
}

TEST(ModuleQueries, ExpandedComponentsReplaceModulesMarkedTByTheirInside) {
    CSynth synth;
    CInstCustom& top = *AddModule(*synth.GetRootModule(), synth);
    CInst* a = AddPlain(top, synth);
    CInstCustom* transparent = AddModule(top, synth, "group (T)");
    CInst* b = AddPlain(*transparent, synth);
    CInst* c = AddPlain(*transparent, synth);
    // The mark is case-sensitive: with a lower-case (t) the module is listed itself and its inside
    // is left out.
    CInstCustom* d = AddModule(top, synth, "group (t)");
    AddPlain(*d, synth);
    std::vector<CInst*> list;
    top.CollectExpandedComponents(list);
    // Order matters in this comparison: b and c stand where their module stood, between a and d,
    // and the module marked (T) is not listed.
    EXPECT_EQ(list, (std::vector<CInst*>{a, b, c, d}));
}

// Connector types are listed in the order they are added; the two flags are the expected answers
// of HasPluginConnectors and HasInstrumentPins.
struct PinCase {
    std::vector<ConnectorTypeId> inputs;
    std::vector<ConnectorTypeId> outputs;
    bool plugin;
    bool instrument;
};

// A side without connectors, an input of type 2 or 5, or an output of type 2 rules out a plugin.
// The instrument rows are plugin rows with a single input of type 4 and two outputs, at least one
// of type 39: {6, 39} is enough, while {6, 6, 6} is not.
const PinCase kPinCases[] = {
    {{}, {39, 39}, false, false},
    {{4}, {}, false, false},
    {{4}, {39, 39}, true, true},
    {{4}, {6, 39}, true, true},
    {{4, 4}, {6, 6}, true, false},
    {{6, 6}, {6, 6}, true, false},
    {{4}, {6, 6, 6}, true, false},
    {{4}, {6, 2}, false, false},
    {{2}, {6, 6}, false, false},
    {{5}, {6, 6}, false, false},
};

TEST(ModuleQueries, PluginConnectorsAndInstrumentPins) {
    CSynth synth;
    for (const PinCase& c : kPinCases) {
        // Connectors add up on a module, so each row gets a fresh one.
        AddedConnectors<TestModule> module(&synth);
        for (ConnectorTypeId type : c.inputs) module.AddIn(type);
        for (ConnectorTypeId type : c.outputs) module.AddOut(type);
        EXPECT_EQ(module.HasPluginConnectors(), c.plugin) << c.inputs.size() << " in, " << c.outputs.size() << " out";
        EXPECT_EQ(module.HasInstrumentPins(), c.instrument) << c.inputs.size() << " in, " << c.outputs.size() << " out";
    }
}

// --- Panels: the module GUI fixture of support/PanelSchematic.h

bool SameRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b) { return a.Equals(b) != FALSE; }

// Keeps the order of the chains and drops the rest of each item, so the comparisons below check
// which GUIs were found and in what order, not their transforms.
std::vector<CInstModuleGui*> GuisOf(const std::vector<GuiViewTransformChain>& items) {
    std::vector<CInstModuleGui*> guis;
    for (const GuiViewTransformChain& item : items) guis.push_back(item.gui);
    return guis;
}

TEST(ModuleQueries, PanelRectanglesAndTheFrontPanelSwitch) {
    PanelSchematic s;
    struct Case {
        const char* name;
        CInstCustom* module;
        Gdiplus::RectF panelRect;
        bool shownInParent;
    };
    const Case cases[] = {
        {"user front panel", s.framed, {1, 1, 8, 4}, true},
        {"automatic front panel", s.child, {1, 1, 5, 2}, true},
        {"no panel", s.plain, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameRect(c.module->GetPanelRect(), c.panelRect));
        EXPECT_EQ(c.module->IsFrontPanelShownInParent(), c.shownInParent);
        c.module->SetFrontPanelShownInParent(false);
        EXPECT_FALSE(c.module->IsFrontPanelShownInParent());
        // For the module without a panel the answer stays false even after switching on: the
        // getter needs a panel as well as the switch.
        c.module->SetFrontPanelShownInParent(true);
        EXPECT_EQ(c.module->IsFrontPanelShownInParent(), c.shownInParent);
    }
    EXPECT_FALSE(s.plain->PanelHasMarginFlag(RectEdgeBool::All));

    // The view fills the framed panel up to its margins; moved in, it touches the left and top.
    EXPECT_TRUE(s.framed->PanelHasMarginFlag(RectEdgeBool::Right));
    // The 1.4 reads back as 1 below, and the same rectangle appears in the front panel's
    // m_placement, so the setter changes the panel component itself.
    s.framed->SetPanelRect(Gdiplus::RectF(1.4f, 1, 4, 2));
    EXPECT_TRUE(SameRect(s.framed->GetPanelRect(), Gdiplus::RectF(1, 1, 4, 2)));
    EXPECT_TRUE(SameRect(s.front->m_placement, Gdiplus::RectF(1, 1, 4, 2)));
    // One matching edge is enough: the view now touches the left but not the right, and the
    // combined question is still true.
    EXPECT_TRUE(s.framed->PanelHasMarginFlag(RectEdgeBool::Left | RectEdgeBool::Right));
    EXPECT_FALSE(s.framed->PanelHasMarginFlag(RectEdgeBool::Right | RectEdgeBool::Bottom));
    // Without a panel there is nothing to place, so the rectangle is dropped and the getter still
    // gives an empty one.
    s.plain->SetPanelRect(Gdiplus::RectF(1, 1, 4, 2));
    EXPECT_TRUE(SameRect(s.plain->GetPanelRect(), Gdiplus::RectF()));
}

TEST(ModuleQueries, PanelItemsAndWirelessTargetsOfTheChosenPanel) {
    PanelSchematic s;
    // The two flags choose the panel: both false asks for the displayed one. The partner is the
    // wireless output found for that panel, and the targets are the inputs it serves.
    struct Case {
        const char* name;
        CInstCustom* module;
        bool front, properties;
        std::vector<CInstModuleGui*> items;
        CInstWirelessOut* partner;
        std::vector<CInstWirelessIn*> targets;
    };
    const Case cases[] = {
        {"displayed front panel", s.framed, false, false, {s.childGui}, s.viewOut, {s.childIn}},
        {"first front panel", s.framed, true, false, {s.childGui}, s.viewOut, {s.childIn}},
        // Front wins when both are asked for.
        {"front over properties", s.framed, true, true, {s.childGui}, s.viewOut, {s.childIn}},
        {"properties panel feeding nothing", s.framed, false, true, {}, nullptr, {}},
        // The automatic panel's own wireless output is its one partner, serving nobody.
        {"automatic panel", s.child, false, false, {}, s.child->GetAutoFrontPanel()->GetWirelessOut(), {}},
        {"no panel", s.plain, false, false, {}, nullptr, {}},
        {"no front panel", s.plain, true, false, {}, nullptr, {}},
        {"no properties panel", s.child, false, true, {}, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GuiViewTransformChain> items;
        EXPECT_EQ(c.module->CollectPanelGuiItems(items, c.front, c.properties), !c.items.empty());
        EXPECT_EQ(GuisOf(items), c.items);
        std::vector<CInstWirelessIn*> targets;
        CInstWirelessOut* partner = nullptr;
        // The return value follows the targets, not the partner: the automatic panel yields a
        // partner but no targets, and so returns false.
        EXPECT_EQ(c.module->CollectPanelWirelessTargets(targets, partner, c.front, c.properties), !c.targets.empty());
        EXPECT_EQ(partner, c.partner);
        EXPECT_EQ(targets, c.targets);
    }
}

TEST(ModuleQueries, OutwardWirelessOutputsDirectlyInTheModule) {
    PanelSchematic s;
    std::vector<CInstWirelessOut*> outputs;
    EXPECT_TRUE(s.framed->HasOutwardWirelessOut());
    s.framed->CollectOutwardWirelessOuts(outputs);
    EXPECT_EQ(outputs, std::vector<CInstWirelessOut*>{s.outward});
    // Neither the framed module's parent nor a module below it holds one of its own.
    for (CInstCustom* module : {s.root, s.child, s.plain}) {
        // The list still holds the framed module's output on the first pass; emptying it lets the
        // check below speak for this module alone.
        outputs.clear();
        EXPECT_FALSE(module->HasOutwardWirelessOut());
        module->CollectOutwardWirelessOuts(outputs);
        EXPECT_TRUE(outputs.empty());
    }
}

}  // namespace
