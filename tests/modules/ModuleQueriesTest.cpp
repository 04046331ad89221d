// Questions asked of a module and the module tree below it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/AddedConnectors.h"
#include "support/ScriptedComponent.h"
#include "support/TestModule.h"

namespace {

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
    EXPECT_EQ(FindComponentByType(top, 0), inner);
    EXPECT_EQ(FindComponentByType(top, 1), sub);
    EXPECT_EQ(FindComponentByType(top, 170), nullptr);
}

TEST(ModuleQueries, SynchronisedCopiesAreCountedAcrossTheSchematicButNotInsideTheModule) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    CInstCustom* copy = AddModule(*root, synth, "", 7);
    CInstCustom* other = AddModule(*AddModule(*root, synth), synth, "", 7);
    EXPECT_EQ(copy->CountSyncedCopies(), 2);
    EXPECT_TRUE(copy->IsSynced());
    EXPECT_TRUE(copy->IsSyncedWith(root));
    copy->SetDragging(true);
    EXPECT_EQ(copy->CountSyncedCopies(), 1);
    EXPECT_TRUE(copy->IsSynced());
    copy->SetDragging(false);

    // A copy nested inside the asking module is not another copy of it.
    other->SetSyncId(0);
    AddModule(*copy, synth, "", 7);
    EXPECT_EQ(copy->CountSyncedCopies(), 1);
    EXPECT_FALSE(copy->IsSynced());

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
    CInstCustom* d = AddModule(top, synth, "group (t)");
    AddPlain(*d, synth);
    std::vector<CInst*> list;
    top.CollectExpandedComponents(list);
    EXPECT_EQ(list, (std::vector<CInst*>{a, b, c, d}));
}

struct PinCase {
    std::vector<ConnectorTypeId> inputs;
    std::vector<ConnectorTypeId> outputs;
    bool plugin;
    bool instrument;
};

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
        AddedConnectors<TestModule> module(&synth);
        for (ConnectorTypeId type : c.inputs) module.AddIn(type);
        for (ConnectorTypeId type : c.outputs) module.AddOut(type);
        EXPECT_EQ(module.HasPluginConnectors(), c.plugin) << c.inputs.size() << " in, " << c.outputs.size() << " out";
        EXPECT_EQ(module.HasInstrumentPins(), c.instrument) << c.inputs.size() << " in, " << c.outputs.size() << " out";
    }
}

}  // namespace
