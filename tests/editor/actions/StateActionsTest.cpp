/*
 * Runs the actions that change a component's state, a module's panels or a module's sync id, and
 * checks that undo gives back what was there. Some tests call Apply and Revert directly, others go
 * through a bare undo stack, and the last ones go through the window, whose recording does the
 * undo and redo. Results are read from the components, or from the saved bytes of the whole root
 * module. Cloned actions are checked by what they change in a second module.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineStateData.h"
#include "components/frontpanel/CEditBaseStateData.h"
#include "components/frontpanel/CInstEditBase.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/ActionRecording.h"
#include "editor/CUndoStack.h"
#include "editor/IEditActionFactory.h"
#include "editor/actions/CActionChangeCode.h"
#include "editor/actions/CActionChangeEdit.h"
#include "editor/actions/CActionChangeSync.h"
#include "editor/actions/CActionMakeProperty.h"
#include "editor/actions/CActionStateChange.h"
#include "editor/actions/CActionToggleAutoMGUI.h"
#include "editor/actions/CActionToggleAutoPGUI.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "modules/CModuleFrontPanel.h"
#include "modules/CModulePropertiesPanel.h"
#include "support/ArchiveBytes.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

using namespace connector_types;

namespace {

constexpr std::int16_t kEditType = 88;  // a String edit box

// Keeps the text of the last code snapshot and whether its property flag is on.
class StatefulComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Accepts two kinds of snapshot, so the same component serves the code, edit and state
    // actions. A null or another kind of state fails both casts and leaves the text as it was.
    void SetStateData(CStateData* state) override {
        if (const auto* code = dynamic_cast<const CMultiLineStateData*>(state)) text = code->text;
        if (const auto* edit = dynamic_cast<const CEditBaseStateData*>(state)) text = edit->text;
    }
    // Flips the flag instead of setting it, so an undo that calls this once more brings back the
    // earlier value.
    void TogglePanel() override { property = !property; }
    CString text;
    bool property = false;
};

// Makes a code snapshot owned by the caller. Two snapshots from here differ only in their text, as
// the first visible line is fixed.
std::unique_ptr<CMultiLineStateData> Code(const char* text) {
    auto state = std::make_unique<CMultiLineStateData>();
    state->text = text;
    state->firstVisibleLine = 2;
    return state;
}

class StateActions : public ::testing::Test {
protected:
    StateActions() {
        root = synth.GetRootModule();
        window.AttachSynth(&synth);
    }
    // Detaches the window while the synth still exists. The members go afterwards in reverse
    // order, the window before the synth.
    ~StateActions() override { window.AttachSynth(nullptr); }
    // Builds the component with this synth and the given module as its parent, then hands
    // ownership to the module's contents. The returned pointer does not own it, and the cast
    // relies on AddComponent returning the component it was given.
    template <typename T = StatefulComponent>
    T* Add(CInstCustom& module) {
        return static_cast<T*>(module.GetContents().AddComponent(std::make_unique<T>(&synth, &module)));
    }
    CInstCustom* Module(CInstCustom& parent) {
        return static_cast<CInstCustom*>(
            parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, 20, 10)));
    }
    CSchematicModifier* Context() { return &window.GetModifier(); }

    // The run mode and the preference are declared ahead of the synth and the window, so they are
    // in force while those are constructed and still are when they are destroyed.
    qm::test::ScopedRunMode editor{0};
    qm::test::ScopedPreference<bool> still{&CPreferences::m_animateModules, false};
    CSynth synth;
    CSchematicWnd window;
    CInstCustom* root = nullptr;
};

// Each action through a real stack: apply, undo, redo, undo, with what it changed read each time.
TEST_F(StateActions, EachEditUndoesAndRedoes) {
    StatefulComponent* stateful = Add(*root);
    stateful->text = "old";
    auto* edit = static_cast<CInstEditBase*>(root->GetContents().AddComponent(CreateComponent(kEditType, &synth, root, 4, 4)));
    // The snapshot is a temporary that is deleted at the end of this statement; the edit box is
    // only lent a raw pointer to it.
    edit->SetStateData(std::make_unique<CEditBaseStateData>(CString("before")).get());
    CInstCustom* module = Module(*root);
    const InstHandle moduleHandle(module);
    // Each case makes a fresh action and reads its effect as text, so one loop can compare edits,
    // flags and panels alike.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CAction>()> make;
        std::function<CString()> read;
        CString appliedValue, revertedValue;
    };
    // The code and state cases share one component. That works because each case ends undone: the
    // code case leaves "old", which is also the old value of the state case.
    const Case cases[] = {
        {"edit text",
         [&] { return std::make_unique<CActionChangeEdit>(Context(), InstHandle(edit), CString("before"), CString("after")); },
         [&] { return edit->GetText(); }, "after", "before"},
        {"code",
         [&] { return std::make_unique<CActionChangeCode>(Context(), InstHandle(stateful), Code("old"), Code("new")); },
         [&] { return stateful->text; }, "new", "old"},
        {"state",
         [&] {
             // An edit snapshot is used here, so the component takes it through the second cast in
             // SetStateData, while the code case goes through the first.
             return std::make_unique<CActionStateChange>(Context(), InstHandle(stateful),
                                                         std::make_unique<CEditBaseStateData>(CString("old")),
                                                         std::make_unique<CEditBaseStateData>(CString("set")));
         },
         [&] { return stateful->text; }, "set", "old"},
        {"make property", [&] { return std::make_unique<CActionMakeProperty>(Context(), InstHandle(stateful)); },
         [&] { return CString(stateful->property ? "on" : "off"); }, "on", "off"},
        {"front panel", [&] { return std::make_unique<CActionToggleAutoMGUI>(Context(), moduleHandle, false, true); },
         [&] { return CString(moduleHandle.IsFrontPanelShown() ? "shown" : "hidden"); }, "shown", "hidden"},
        {"properties panel", [&] { return std::make_unique<CActionToggleAutoPGUI>(Context(), moduleHandle, false, true); },
         [&] { return CString(moduleHandle.IsPropertiesPanelShown() ? "shown" : "hidden"); }, "shown", "hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUndoStack stack;
        // Push also applies the action: the new value is expected straight away, with no call to
        // Apply.
        stack.Push(c.make());
        EXPECT_EQ(c.read(), c.appliedValue);
        stack.Undo();
        EXPECT_EQ(c.read(), c.revertedValue);
        stack.Redo();
        EXPECT_EQ(c.read(), c.appliedValue);
        // The second undo shows that a redone action can be reverted again, and it leaves the
        // objects in their starting state for the next case.
        stack.Undo();
        EXPECT_EQ(c.read(), c.revertedValue);
    }
}

TEST_F(StateActions, TheAutomaticPropertiesPanelLeavesTheModuleShowingItsFrontPanel) {
    CInstCustom* module = Module(*root);
    const InstHandle handle(module);
    // The pair false, true describes a panel going from hidden to shown; the tests that switch a
    // panel off pass true, false.
    CActionToggleAutoPGUI toggle(Context(), handle, false, true);
    EXPECT_TRUE(toggle.TogglesPanel());
    toggle.Apply();
    // Without a properties panel the next check would pass for the wrong reason, so the test stops
    // here if there is none.
    ASSERT_TRUE(handle.IsPropertiesPanelShown());
    EXPECT_FALSE(handle.IsShowingProperties()) << "the display goes back to the front panel";
    EXPECT_TRUE(toggle.RestoreWirelessTypes(true, false, false));
}

TEST_F(StateActions, ChangingSyncRecordsEachModulesOldIdAndIsNeverCloned) {
    CInstCustom* plain = Module(*root);
    CInstCustom* synced = Module(*root);
    synced->SetSyncId(4);
    // The third handle is a plain component, not a module. It still gets an entry, 0, in the list
    // of old ids, so the ids stay in step with the handles.
    std::vector<InstHandle> modules{InstHandle(plain), InstHandle(synced), InstHandle(Add(*root))};
    // The constructor empties the vector it is given, so it needs a named one, and the modules are
    // reached through their own pointers from here on.
    CActionChangeSync change(Context(), modules, 9, true);
    EXPECT_TRUE(modules.empty()) << "taken over";
    EXPECT_EQ(change.GetOldIds(), (std::vector<std::int16_t>{0, 4, 0}));
    change.Apply();
    EXPECT_EQ(plain->GetSyncId(), 9);
    EXPECT_EQ(synced->GetSyncId(), 9);
    // Each module gets its own recorded id back, not a common one: both go from 9, one to 0 and
    // the other to 4.
    change.Revert();
    EXPECT_EQ(plain->GetSyncId(), 0);
    EXPECT_EQ(synced->GetSyncId(), 4);
    EXPECT_TRUE(change.KeepsSyncMode());
    EXPECT_FALSE(change.Replicates());
    EXPECT_EQ(change.CloneForCopy(InstHandle(plain), InstHandle(synced)), nullptr);
    std::vector<InstHandle> none;
    // The last argument decides whether the sync mode is kept: true above, false here. An empty
    // list of modules is accepted.
    EXPECT_FALSE(CActionChangeSync(Context(), none, 1, false).KeepsSyncMode());
}

// Two modules holding a stateful component each; a third holds a component of another type.
TEST_F(StateActions, ClonesActInTheCopyAndAStateNeedsTheSameType) {
    CInstCustom* source = Module(*root);
    CInstCustom* copy = Module(*root);
    CInstCustom* other = Module(*root);
    StatefulComponent* original = Add(*source);
    StatefulComponent* copied = Add(*copy);
    other->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, other, 15));

    // This action is never applied itself. It only serves as the source for clones, which is why
    // the original's text has to stay unchanged below.
    const CActionStateChange state(Context(), InstHandle(original), std::make_unique<CEditBaseStateData>(CString("a")),
                                   std::make_unique<CEditBaseStateData>(CString("b")));
    // The clone is aimed at the component in the copy that corresponds to the original in the
    // source. If the component found there has another type id, no clone is made and the result is
    // null.
    std::unique_ptr<CAction> clone = state.CloneForCopy(InstHandle(source), InstHandle(copy));
    ASSERT_NE(clone, nullptr);
    clone->Apply();
    EXPECT_EQ(copied->text, "b");
    EXPECT_EQ(original->text, "");
    EXPECT_EQ(state.CloneForCopy(InstHandle(source), InstHandle(other)), nullptr) << "another type id there";

    const CActionChangeCode code(Context(), InstHandle(original), Code("x"), Code("y"));
    clone = code.CloneForCopy(InstHandle(source), InstHandle(copy));
    ASSERT_NE(clone, nullptr);
    clone->Apply();
    EXPECT_EQ(copied->text, "y");
    EXPECT_TRUE(clone->AffectsStreamCode());

    const CActionChangeEdit edit(Context(), InstHandle(original), "p", "q");
    clone = edit.CloneForCopy(InstHandle(source), InstHandle(copy));
    ASSERT_NE(clone, nullptr);
    // The clone is reverted without having been applied, which shows that it carries the old text
    // "p" as well as the new one.
    clone->Revert();
    EXPECT_EQ(copied->text, "p");
}

TEST_F(StateActions, TheFactoryMakesEachStateAndPanelAction) {
    const std::unique_ptr<IEditActionFactory> factory = MakeEditActionFactory();
    const InstHandle component(Add(*root));
    const InstHandle module(Module(*root));
    // The action returned by the factory lives until the end of the full expression, so the cast
    // pointer may be compared with null here but must not be kept.
    EXPECT_NE(dynamic_cast<CActionChangeEdit*>(factory->ChangeEdit(Context(), component, "a", "b").get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionChangeCode*>(factory->ChangeCode(Context(), component, Code("a"), Code("b")).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CActionStateChange*>(factory
                                                    ->StateChange(Context(), component,
                                                                  std::make_unique<CEditBaseStateData>(CString("a")),
                                                                  std::make_unique<CEditBaseStateData>(CString("b")))
                                                    .get()),
              nullptr);
    EXPECT_NE(dynamic_cast<CActionMakeProperty*>(factory->MakeProperty(Context(), component).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionToggleAutoMGUI*>(factory->ToggleAutoMGUI(Context(), module, false, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionToggleAutoPGUI*>(factory->ToggleAutoPGUI(Context(), module, false, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<CActionChangeSync*>(factory->ChangeSync(Context(), {module}, 3, true).get()), nullptr);
}

// A source module and a copy of the same structure, the copy selected, the source the window's
// synchronise source.
TEST_F(StateActions, SynchronisingWithTheSourceGivesBothOneIdAndAgainTakesTheCopysAway) {
    CInstCustom* source = Module(*root);
    CInstCustom* copy = Module(*root);
    CSchematicModifier& view = window.GetModifier();
    view.SetSyncSource(InstHandle(source));
    view.SetSelection({InstHandle(copy)});
    // Nothing has been added to either module, so their structures match. The toggle below has an
    // effect only for modules that can sync.
    ASSERT_TRUE(InstHandle(source).CanSyncWith(InstHandle(copy)));
    window.ToggleSyncWithSource();
    EXPECT_GT(source->GetSyncId(), 0);
    EXPECT_EQ(copy->GetSyncId(), source->GetSyncId());
    EXPECT_EQ(view.GetSyncSource(), InstHandle(source)) << "the mode stays";
    // The same call now finds both modules with one id and sets only the copy's back to 0. The
    // source keeps its id, as other copies may share it.
    window.ToggleSyncWithSource();
    EXPECT_EQ(copy->GetSyncId(), 0);
    EXPECT_GT(source->GetSyncId(), 0);

    // Another action ends the mode.
    window.PerformAction(std::make_unique<CActionMakeProperty>(Context(), InstHandle(Add(*root))));
    EXPECT_TRUE(view.GetSyncSource().IsEmpty());
}

TEST_F(StateActions, SynchronisingNeedsTheSameStructure) {
    CInstCustom* source = Module(*root);
    CInstCustom* different = Module(*root);
    // One extra component is enough to make the structures differ.
    Add(*different);
    window.GetModifier().SetSyncSource(InstHandle(source));
    window.GetModifier().SetSelection({InstHandle(different)});
    window.ToggleSyncWithSource();
    EXPECT_EQ(different->GetSyncId(), 0);
    EXPECT_EQ(source->GetSyncId(), 0) << "no id is handed out for nothing";
}

// Links before and after the panels' parts, sub-modules whose panels nest in their module's one:
// switching a panel off and on by its action, then by undo and redo, gives the saved bytes and
// the wireless serving order of before.
TEST_F(StateActions, APanelSwitchedOffAndOnSavesTheSameBytesAndServesInTheSameOrder) {
    constexpr std::int16_t kBodyType = 218;
    // Adds two components and two links from the same output, to inputs 0 and 1. It is called
    // before and after the sub-modules are added, in the root and in the module, so links that do
    // not belong to a panel surround the panels' own ones in the saved order.
    const auto linked = [&](CInstCustom& module) {
        auto* a = static_cast<ScriptedComponent*>(
            module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &module, kBodyType)));
        auto* b = static_cast<ScriptedComponent*>(
            module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &module, kBodyType)));
        ConnectComponents(module, a->Out(0), b->In(0));
        ConnectComponents(module, a->Out(0), b->In(1));
    };
    linked(*root);
    CInstCustom* module = Module(*root);
    linked(*module);
    CInstCustom* first = Module(*module);
    CInstCustom* second = Module(*module);
    CInstCustom* third = Module(*module);
    linked(*module);
    linked(*root);
    const std::vector<CInstCustom*> modules{module, first, second, third};
    for (CInstCustom* m : modules) m->EnsureFrontPanel();
    module->EnsurePropertiesPanel();
    // The nested panels drawn in another order than the sub-modules are listed.
    first->GetAutoFrontPanel()->GetWirelessIn()->SetOrder(2);
    // Sorted by the orders 2, 0 and 1, the panels come as second, third, first. A switch that put
    // them back in the order of the list would therefore be noticed.
    second->GetAutoFrontPanel()->GetWirelessIn()->SetOrder(0);
    third->GetAutoFrontPanel()->GetWirelessIn()->SetOrder(1);
    // Matched again after the orders are set, so the serving lists read below already follow them.
    root->RematchAllWireless();
    window.GetRecording().SetFactory(MakeEditActionFactory());

    const auto saved = [&] { return qm::test::StoreToBytes([&](CArchive& ar) { root->Save(ar); }); };
    // Lists the served inputs and the sources by address, with a null after each group so that an
    // entry moving from one group to the next changes the result. It reads through the panels
    // without a null check, so it may be called only while they are on; with a panel off, the loop
    // compares bytes alone.
    const auto served = [&] {
        std::vector<const void*> order;
        for (CInstCustom* m : modules) {
            for (CInstWirelessIn* input : m->GetAutoFrontPanel()->GetWirelessOut()->GetServedInputs()) order.push_back(input);
            order.push_back(nullptr);
            for (CInstWirelessOut* source : m->GetAutoFrontPanel()->GetWirelessIn()->GetSources()) order.push_back(source);
            order.push_back(nullptr);
        }
        for (CInstWirelessIn* input : module->GetAutoPropertiesPanel()->GetWirelessOut()->GetServedInputs())
            order.push_back(input);
        return order;
    };
    // The three served inputs are those of the sub-modules' panels. With fewer there would be too
    // little order to compare.
    ASSERT_EQ(module->GetAutoFrontPanel()->GetWirelessOut()->GetServedInputs().size(), 3u)
        << "the sub-modules' panels nest in the module's";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CAction>()> make;
    };
    const Case cases[] = {
        {"the module's front panel",
         [&] { return std::make_unique<CActionToggleAutoMGUI>(Context(), InstHandle(module), true, false); }},
        {"the first sub-module's front panel",
         [&] { return std::make_unique<CActionToggleAutoMGUI>(Context(), InstHandle(first), true, false); }},
        {"the second sub-module's front panel",
         [&] { return std::make_unique<CActionToggleAutoMGUI>(Context(), InstHandle(second), true, false); }},
        {"the third sub-module's front panel",
         [&] { return std::make_unique<CActionToggleAutoMGUI>(Context(), InstHandle(third), true, false); }},
        {"the module's properties panel",
         [&] { return std::make_unique<CActionToggleAutoPGUI>(Context(), InstHandle(module), true, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> before = saved();
        const std::vector<const void*> order = served();
        window.PerformAction(c.make());
        const std::vector<std::uint8_t> off = saved();
        // If switching off left the bytes unchanged, the comparisons that follow would prove
        // nothing.
        ASSERT_NE(off, before);
        ASSERT_TRUE(window.GetRecording().UndoLast());
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(served(), order);
        ASSERT_TRUE(window.GetRecording().RedoLast());
        // The redo has to give exactly the bytes of the first switch-off, not merely remove the
        // panel again.
        EXPECT_EQ(saved(), off);
        ASSERT_TRUE(window.GetRecording().UndoLast());
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(served(), order);
        // Off and on again by two actions.
        window.PerformAction(c.make());
        // This action is made with the same arguments, true and false, as the one before, yet it
        // has to bring the panel back. Applying therefore flips the panel's present state instead
        // of setting the one named in the constructor.
        window.PerformAction(c.make());
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(served(), order);
    }
}

}  // namespace
