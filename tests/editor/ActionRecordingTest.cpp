// The record of editing actions and the window's one entry for them: the stack's lists and save
// marker, replication into synchronised module copies, the steps after applying, the recovery
// save, and the action list's entries.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/frontpanel/CEditBaseStateData.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CLinkPoints.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "editor/IRecoverySaveHandler.h"
#include "editor/actions/CActionDropItems.h"
#include "modules/CInstCustom.h"
#include "support/CapturingMessageSink.h"
#include "support/HeadlessWindowTest.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedPreference.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

namespace {

using Gdiplus::PointF;
using qm::test::RecordedAction;
using qm::test::RecordingActionFactory;
using qm::test::ScopedRunMode;

// The type code of the component placed in each module. One test swaps in a component with another
// code, so that this copy no longer matches.
constexpr std::int16_t kBodyType = 218;

// Writes each of its steps into a shared log under its tag; its clones carry the copy's tag.
class LoggingAction : public CAction {
public:
    // The log is held by reference and shared with the clones, so one vector shows the order of
    // steps across the copies. It has to outlive the steps of the actions, which the stack owns.
    LoggingAction(CSchematicModifier* context, std::vector<std::string>& log, std::string tag, bool throws = false,
                  bool affectsStream = false)
        : CAction(context), m_log(log), m_tag(std::move(tag)), m_throws(throws), m_affectsStream(affectsStream) {}
    void Apply() override {
        // Thrown before the entry is written, so a refused action leaves nothing in the log.
        if (m_throws) throw std::runtime_error("refused");
        m_log.push_back("apply " + m_tag);
    }
    void Revert() override { m_log.push_back("revert " + m_tag); }
    // Returning null refuses the copy. Otherwise the label becomes the tag, so the clone for
    // module B logs "apply B". The clone takes the default for both flags and therefore does not
    // throw.
    std::unique_ptr<CAction> CloneForCopy(const InstHandle&, const InstHandle& copy) const override {
        if (copy.GetLabel().IsEmpty()) return nullptr;
        return std::make_unique<LoggingAction>(GetContext(), m_log, std::string(copy.GetLabel()));
    }
    bool AffectsStreamCode() const override { return m_affectsStream; }
    bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) override {
        m_log.push_back("wireless " + m_tag + Flags(applied, reapplied, reverted));
        return true;
    }
    void RefreshAfter(bool applied, bool reapplied, bool reverted) override {
        m_log.push_back("refresh " + m_tag + Flags(applied, reapplied, reverted));
    }

private:
    // Writes the three flags as digits in the order applied, reapplied, reverted: " 100" after a
    // first apply, " 010" after a redo and " 001" after an undo.
    static std::string Flags(bool a, bool b, bool c) { return std::string(" ") + char('0' + a) + char('0' + b) + char('0' + c); }
    std::vector<std::string>& m_log;
    std::string m_tag;
    bool m_throws, m_affectsStream;
};

TEST(UndoStack, PushAppliesAThrowingApplyChangesNeitherListAndTheMarkerDecidesModified) {
    std::vector<std::string> log;
    CUndoStack stack;
    EXPECT_FALSE(stack.IsModified());
    // A null action is ignored and not counted.
    stack.Push(nullptr);
    EXPECT_EQ(stack.GetCount(), 0u);

    stack.Push(std::make_unique<LoggingAction>(nullptr, log, "a"));
    stack.Push(std::make_unique<LoggingAction>(nullptr, log, "b"));
    EXPECT_TRUE(stack.GetDone().back()->IsDone());
    EXPECT_TRUE(stack.IsModified());
    ASSERT_TRUE(stack.Undo());
    EXPECT_EQ(stack.GetUndoneCount(), 1u);

    // Apply runs before either list is touched. At this point a is done and b undone, and both
    // stay so when c throws.
    EXPECT_THROW(stack.Push(std::make_unique<LoggingAction>(nullptr, log, "c", true)), std::runtime_error);
    EXPECT_EQ(stack.GetDoneCount(), 1u) << "the refused action is not kept";
    EXPECT_EQ(stack.GetUndoneCount(), 1u) << "nor does it drop what was undone";
    EXPECT_EQ(log, (std::vector<std::string>{"apply a", "apply b", "revert b"}));

    // With a taken back as well, the stack stands at its save marker again, so it reports no
    // modification although two actions wait for redo.
    ASSERT_TRUE(stack.Undo());
    EXPECT_FALSE(stack.IsModified()) << "back at the first action pushed";
    ASSERT_TRUE(stack.Redo());
    EXPECT_TRUE(stack.IsModified());
    // After the redo of a, b is still undone. Pushing d starts another course of edits, so b can
    // no longer be redone and is dropped.
    stack.Push(std::make_unique<LoggingAction>(nullptr, log, "d"));
    EXPECT_EQ(stack.GetUndoneCount(), 0u) << "a push drops the undone actions";
    stack.Clear();
    EXPECT_EQ(stack.GetCount(), 0u);
    EXPECT_FALSE(stack.IsModified());
}

// An editor window on the headless screen at zoom 8 showing module "A", one of three modules
// synchronised under one id (each holding one component), a fourth under another id and a fifth
// under the first id that has no label (its clones are refused).
class ActionRecordingTest : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        CInstCustom* root = synth.GetRootModule();
        // The tests address the modules by this order: 0 is A, 1 is B, 2 is the one under another
        // id, 3 is C and 4 has no label. The same index in inner gives the component inside.
        for (const char* label : {"A", "B", "other", "C", ""}) {
            auto* module = static_cast<CInstCustom*>(
                root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 4, 4)));
            module->SetLabel(label);
            module->SetSyncId(CString(label) == "other" ? 6 : 5);
            module->SetZoom(8);
            module->SetViewOffset(PointF(0, 0));
            // The module's contents own the component; inner keeps a plain pointer that dangles
            // once a test destroys it.
            inner.push_back(module->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, module, kBodyType)));
            inner.back()->MoveBy(10, 10);
            modules.push_back(module);
        }
        window.AttachSynth(&synth);
        window.CreateChild(host, 200, 150);
        synth.SwitchToModule(modules[0]);
        // Replaces the factory so that tests can read from recorded which action a list entry
        // asked for.
        window.GetRecording().SetFactory(std::make_unique<RecordingActionFactory>(recorded));
    }
    void TearDown() override {
        // The window lets go of the synth before the base class takes its own part down.
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    // RunEntry takes a position in the action list, not a code, and the list depends on the
    // selection. Look the position up again after a change of selection; -1 means the action is
    // not offered.
    int IndexOfCode(int code) {
        const std::vector<int> list = window.GetModifier().GetActionList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == code) return int(i);
        return -1;
    }

    // Declared first, so the run mode is set before the synth and the window are built and
    // restored after both are destroyed.
    ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
    std::vector<CInstCustom*> modules;
    std::vector<CInst*> inner;
    std::vector<RecordedAction> recorded;
};

TEST_F(ActionRecordingTest, AnActionInASynchronisedModuleIsClonedIntoEachOtherCopyThenEveryStepRunsInOrder) {
    std::vector<std::string> log;
    window.PerformAction(std::make_unique<LoggingAction>(&window.GetModifier(), log, "A"));
    // The steps run in three rounds over the whole operation: every apply comes first, then the
    // wireless types, then the refreshes. A refresh thus sees the copies already changed.
    EXPECT_EQ(log, (std::vector<std::string>{"apply A", "apply B", "apply C", "wireless A 100", "wireless B 100",
                                             "wireless C 100", "refresh A 100", "refresh B 100", "refresh C 100"}))
        << "the module under another id and the copy that refuses get no clone";
    const auto& done = window.GetRecording().GetUndoStack().GetDone();
    ASSERT_EQ(done.size(), 3u);
    // The original and its two clones are separate entries on the stack. The grouped mark on a
    // clone ties it to the entry before it, which lets one undo take back all three.
    EXPECT_FALSE(done.front()->IsGrouped());
    EXPECT_TRUE(done.back()->IsGrouped());
    EXPECT_TRUE(synth.IsModified());
    EXPECT_FALSE(window.GetRecording().IsRecording());
    EXPECT_TRUE(window.GetRecoverySave().IsTimerRunning());
}

TEST_F(ActionRecordingTest, UndoTakesBackAnOperationWithItsClonesAndRedoDoesItAgainInOrder) {
    std::vector<std::string> log;
    ActionRecording& recording = window.GetRecording();
    EXPECT_FALSE(recording.UndoLast()) << "nothing to undo";
    window.PerformAction(std::make_unique<LoggingAction>(&window.GetModifier(), log, "A"));
    log.clear();

    ASSERT_TRUE(recording.UndoLast());
    // Undo walks the entries backwards in each of the three rounds, so the original comes last.
    // Redo below uses the first order again.
    EXPECT_EQ(log, (std::vector<std::string>{"revert C", "revert B", "revert A", "wireless C 001", "wireless B 001",
                                             "wireless A 001", "refresh C 001", "refresh B 001", "refresh A 001"}));
    EXPECT_FALSE(synth.IsModified()) << "back where the record began";
    // One call emptied the done list, so a second undo finds nothing and returns false.
    EXPECT_FALSE(recording.CanUndo());
    EXPECT_FALSE(recording.UndoLast());
    log.clear();

    ASSERT_TRUE(recording.RedoLast());
    EXPECT_EQ(log, (std::vector<std::string>{"apply A", "apply B", "apply C", "wireless A 010", "wireless B 010",
                                             "wireless C 010", "refresh A 010", "refresh B 010", "refresh C 010"}));
    EXPECT_TRUE(synth.IsModified());
    EXPECT_FALSE(recording.CanRedo());
    EXPECT_FALSE(recording.IsRecording());
}

// A panel-item action, or one that keeps the stepping through synchronised copies.
class QueryAction : public LoggingAction {
public:
    // CloneForCopy is inherited, so the clones are plain LoggingActions and do not carry these two
    // answers.
    QueryAction(CSchematicModifier* context, std::vector<std::string>& log, std::string tag, bool panelItem, bool keepsSync)
        : LoggingAction(context, log, std::move(tag)), m_panelItem(panelItem), m_keepsSync(keepsSync) {}
    bool IsPanelItemAction() const override { return m_panelItem; }
    bool KeepsSyncMode() const override { return m_keepsSync; }

private:
    bool m_panelItem, m_keepsSync;
};

TEST_F(ActionRecordingTest, APanelItemActionReplicatesFromThePanelSelectionsModule) {
    // With the root shown, the shown module has no copies. The clones of the first action can come
    // about only through the module of the panel selection, here B.
    synth.SwitchToModule(synth.GetRootModule());
    window.GetGuiSelection().SetModule(InstHandle(modules[1]));
    ASSERT_EQ(window.GetGuiSelection().GetEditedModule(), modules[1]);
    std::vector<std::string> log;
    window.PerformAction(std::make_unique<QueryAction>(&window.GetModifier(), log, "B", true, false));
    window.PerformAction(std::make_unique<QueryAction>(&window.GetModifier(), log, "root", false, false));
    const std::vector<std::string> applied(log.begin(), log.begin() + 3);
    EXPECT_EQ(applied, (std::vector<std::string>{"apply B", "apply A", "apply C"}));
    // The first operation logs three rounds of three entries, at 0 to 8, so the second begins at
    // 9. It adds one entry to the stack, which makes four.
    EXPECT_EQ(log[9], "apply root") << "the shown root has no synchronised module: no clone";
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 4u);
}

TEST_F(ActionRecordingTest, AnActionThatDoesNotKeepSyncModeEndsTheSteppingThroughCopies) {
    synth.SwitchToModule(synth.GetRootModule());
    CSchematicModifier& view = window.GetModifier();
    std::vector<std::string> log;
    // Each pass starts the stepping anew through FocusNext. The ASSERT matters for the second
    // pass: without an active cycle, finding it inactive afterwards would prove nothing.
    for (const bool keeps : {true, false}) {
        view.SetSelection({InstHandle(modules[0])});
        view.FocusNext(InstHandle(nullptr));
        ASSERT_TRUE(view.IsSyncCycleActive());
        window.PerformAction(std::make_unique<QueryAction>(&view, log, "edit", false, keeps));
        EXPECT_EQ(view.IsSyncCycleActive(), keeps);
    }
}

TEST_F(ActionRecordingTest, AMoveOfTheSelectionMovesTheSameComponentInEveryCopyThatHasIt) {
    window.GetModifier().SetSelection({InstHandle(inner[0])});
    // The offset is in pixels. At zoom 8, 16 and -8 are 2 and -1 grid units, which takes the
    // component from 10, 10 to 12, 9.
    window.PerformAction(window.GetActionFactory().OffsetSelected(&window.GetModifier(), 16, -8));
    for (int i : {0, 1, 3}) EXPECT_EQ(inner[std::size_t(i)]->GetX(), 12) << modules[std::size_t(i)]->GetLabel();
    for (int i : {0, 1, 3}) EXPECT_EQ(inner[std::size_t(i)]->GetY(), 9);
    EXPECT_EQ(inner[2]->GetX(), 10) << "another sync id";
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 4u) << "the unlabelled copy maps its component too";

    // A copy whose component is gone cannot map it.
    modules[1]->GetContents().RemoveComponent(inner[1]);
    window.PerformAction(window.GetActionFactory().OffsetSelected(&window.GetModifier(), 8, 0));
    // Four entries from the first move plus three from this one, for A, C and the unlabelled copy.
    // The component of B is gone, so B gets no clone and the others still move.
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 7u);
    EXPECT_EQ(inner[3]->GetX(), 13);
}

// A module dropped into one copy arrives in each other copy under the same id, and undo and redo
// take every one out and put it back.
TEST_F(ActionRecordingTest, ADropInASynchronisedModuleReachesEachCopyAndUndoesWithIt) {
    CSchematicModifier& view = window.GetModifier();
    auto* dropped = static_cast<CInstCustom*>(
        modules[0]->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, modules[0], 30, 30)));
    dropped->SetLabel("dropped");
    // RemoveComponents takes the module out of A and hands it to the action, so the drop itself
    // puts it back. The action is then performed with A shown, which makes the other copies
    // receive it.
    window.PerformAction(std::make_unique<CActionDropItems>(&view, PointF(0, 0), view.RemoveComponents({InstHandle(dropped)})));
    const auto counts = [&] {
        std::vector<int> n;
        for (CInstCustom* module : modules) n.push_back(module->GetContents().GetComponentCount());
        return n;
    };
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 1, 2, 2})) << "only the module under another id gets none";
    // These are the other three modules under id 5. Their own component sits at index 0, so the
    // drop is at index 1, and it must be a separate object with the same label and position.
    for (int i : {1, 3, 4}) {
        const InstHandle copy(modules[std::size_t(i)]->GetContents().GetComponent(1));
        EXPECT_NE(copy.Get(), dropped);
        EXPECT_EQ(copy.GetLabel(), CString("dropped"));
        EXPECT_EQ(copy.Get()->GetX(), dropped->GetX());
    }
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 4u);
    ASSERT_TRUE(window.GetRecording().UndoLast());
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
    ASSERT_TRUE(window.GetRecording().RedoLast());
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 1, 2, 2}));
}

// A paste of linked components: each copy gets the components with the link among them, its
// connectors and bend point as dropped, and undo and redo take them out and back together.
TEST_F(ActionRecordingTest, LinkedComponentsDroppedInASynchronisedModuleReachEachCopyLinked) {
    CSchematicModifier& view = window.GetModifier();
    CInst* from = modules[0]->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, modules[0], kBodyType));
    CInst* to = modules[0]->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, modules[0], kBodyType));
    to->MoveBy(30, 20);
    // Joins output 0 of one component to input 2 of the other. An input other than the first shows
    // that the copies keep the index and do not just take the first connector.
    CLink* link = modules[0]->AddLink(static_cast<CConnectorOut*>(from->GetOutputForLink(0)), AsInput(to->GetInputForLink(2)));
    link->MakePoints().Add(15, 25);
    window.PerformAction(
        std::make_unique<CActionDropItems>(&view, PointF(0, 0), view.RemoveComponents({InstHandle(from), InstHandle(to)})));
    // Compares the ends of the link with the components of this same module, at index 1 and 2
    // after the original one. A clone still linked to the components in A would fail. The counts
    // are tested first because GetLinks()[0] needs a link to exist.
    const auto linked = [&](CInstCustom* module) {
        const CModuleContents& contents = module->GetContents();
        if (contents.GetComponentCount() != 3 || contents.GetLinkCount() != 1) return false;
        const CLink* made = contents.GetLinks()[0];
        return made->GetSource()->GetOwner() == contents.GetComponent(1) && made->GetTargetOwner() == contents.GetComponent(2) &&
               made->GetTargetIndex() == 2 && made->GetPoints() && made->GetPoints()->GetCount() == 1 &&
               made->GetPoints()->GetX(0) == 15 && made->GetPoints()->GetY(0) == 25;
    };
    for (int i : {0, 1, 3, 4}) EXPECT_TRUE(linked(modules[std::size_t(i)])) << "module " << i;
    EXPECT_EQ(modules[2]->GetContents().GetComponentCount(), 1) << "another id";
    ASSERT_TRUE(window.GetRecording().UndoLast());
    // Undo must remove the link along with its components, which leaves each module with the one
    // it started with.
    for (CInstCustom* module : modules) {
        EXPECT_EQ(module->GetContents().GetComponentCount(), 1);
        EXPECT_EQ(module->GetContents().GetLinkCount(), 0);
    }
    ASSERT_TRUE(window.GetRecording().RedoLast());
    for (int i : {0, 1, 3, 4}) EXPECT_TRUE(linked(modules[std::size_t(i)])) << "module " << i << " after redo";
}

// The engine's own actions: a state goes into every copy whose component has the same type, a
// change of sync ids into none.
TEST_F(ActionRecordingTest, AStateReachesOnlyCopiesOfTheSameTypeAndASyncChangeNoCopy) {
    // This test needs the real actions, since their own rules decide which copies get a clone.
    window.GetRecording().SetFactory(MakeEditActionFactory());
    // The removed component is kept alive in replaced because inner[3] still points to it. Its
    // successor stands at the same position and differs in type, so the type alone must exclude C.
    const std::unique_ptr<CInst> replaced = modules[3]->GetContents().RemoveComponent(inner[3]);
    modules[3]->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, modules[3], 14))->MoveBy(10, 10);
    CSchematicModifier& view = window.GetModifier();
    window.PerformAction(window.GetActionFactory().StateChange(&view, InstHandle(inner[0]),
                                                                std::make_unique<CEditBaseStateData>(CString("a")),
                                                                std::make_unique<CEditBaseStateData>(CString("b"))));
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 3u) << "A, B and the unlabelled copy; not C";

    window.PerformAction(window.GetActionFactory().ChangeSync(&view, {InstHandle(modules[2])}, 5, true));
    // One more entry on top of the three: the change of id is recorded for the selected module
    // alone, although A, the module shown, has copies.
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 4u) << "never cloned";
    EXPECT_EQ(modules[2]->GetSyncId(), 5);
}

TEST_F(ActionRecordingTest, NullAndRefusedActionsLeaveTheRecordAsItWas) {
    CapturingMessageSink messages;
    std::vector<std::string> log;
    window.PerformAction(nullptr);
    // The exception must not leave PerformAction. It ends in one message box, and the record, the
    // modified mark and the recovery timer stay untouched.
    window.PerformAction(std::make_unique<LoggingAction>(&window.GetModifier(), log, "A", true));
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetCount(), 0u);
    EXPECT_TRUE(log.empty()) << "no step runs after a refused apply";
    EXPECT_EQ(messages.MessageBoxes().size(), 1u);
    EXPECT_FALSE(synth.IsModified());
    EXPECT_FALSE(window.GetRecoverySave().IsTimerRunning());
}

// Performs an action from inside the recovery save.
class SaveThatEdits : public IRecoverySaveHandler {
public:
    SaveThatEdits(CSchematicWnd& window, std::vector<std::string>& log) : m_window(window), m_log(log) {}
    bool Save() override {
        // PerformAction returns before the action is applied, because a save is running. That is
        // why "saved" comes ahead of "apply queued" in the log.
        m_window.PerformAction(std::make_unique<LoggingAction>(nullptr, m_log, "queued"));
        m_log.push_back("saved");
        return true;
    }
    void Stop() override {}

private:
    CSchematicWnd& m_window;
    std::vector<std::string>& m_log;
};

TEST_F(ActionRecordingTest, AnEditDuringTheRecoverySaveIsPerformedWhenTheSaveEnds) {
    qm::test::ScopedPreference<bool> recovery(&CPreferences::m_enableAutoRecovery, true);
    std::vector<std::string> log;
    SaveThatEdits handler(window, log);
    window.GetRecoverySave().SetHandler(&handler);
    // The root has no synchronised copies, so each action logs exactly three entries, which the
    // indices below rely on.
    synth.SwitchToModule(synth.GetRootModule());
    window.PerformAction(std::make_unique<LoggingAction>(nullptr, log, "first"));
    // Sends the timer message directly instead of waiting for the timer that the first action
    // started.
    window.SendMessage(WM_TIMER, RecoverySave::kTimer, 0);
    // Three entries of the first action, then "saved", then three of the queued one.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[3], "saved");
    EXPECT_EQ(log[4], "apply queued") << "applied after the save, not lost";
    EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 2u);
    // The handler is a local that is destroyed before the window, so the window must not keep a
    // pointer to it.
    window.GetRecoverySave().SetHandler(nullptr);
}

TEST_F(ActionRecordingTest, ActionListEntriesRecordTheirActionsAndPassFocusModeOn) {
    // Stands in for the main window and notes the WM_COMMAND messages it gets, so the test can see
    // what the editor passes on.
    class MainWindow : public CWnd {
    public:
        std::vector<WPARAM> commands;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_COMMAND) commands.push_back(wParam);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } main;
    main.CreateEx(0, nullptr, "main", WS_CHILD, 0, 0, 10, 10, host);
    window.SetMainWindow(&main);
    synth.SwitchToModule(synth.GetRootModule());
    CSchematicModifier& view = window.GetModifier();

    view.SetSelection({InstHandle(modules[2])});
    ASSERT_TRUE(window.GetRecording().RunEntry(IndexOfCode(6)));
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].name, "ToggleAutoPGUI");
    EXPECT_EQ(recorded[0].component, modules[2]);
    EXPECT_NE(recorded[0].oldFlag, recorded[0].newFlag);

    // The panel has to exist before the position is looked up, as the list depends on what the
    // selected module offers.
    modules[2]->EnsureFrontPanel();
    const int focus = IndexOfCode(13);
    ASSERT_GE(focus, 0);
    EXPECT_TRUE(window.GetRecording().RunEntry(focus));
    EXPECT_EQ(main.commands, std::vector<WPARAM>{ActionRecording::kFocusModeCommand});

    // Toggle Minimize switches between the front panel and the plain body.
    const bool panelShown = modules[2]->GetDisplayedPanel() != nullptr;
    const int minimize = IndexOfCode(8);
    ASSERT_GE(minimize, 0);
    // Two runs, the first to the opposite state and the second back, so the test works whichever
    // state the module starts in.
    for (const bool shown : {!panelShown, panelShown}) {
        EXPECT_TRUE(window.GetRecording().RunEntry(minimize));
        EXPECT_EQ(modules[2]->GetDisplayedPanel() != nullptr, shown);
    }
    view.SetSelection({InstHandle(modules[3])});
    EXPECT_LT(IndexOfCode(8), 0) << "a module without a front panel is offered no Toggle Minimize";
    view.SetSelection({InstHandle(modules[2])});

    // Here 0 is the code of the delete action, looked up while the module is still selected.
    ASSERT_TRUE(window.GetRecording().RunEntry(IndexOfCode(0)));
    EXPECT_EQ(recorded.back().name, "DeleteSelected");
    EXPECT_FALSE(synth.GetRootModule()->GetContents().Contains(modules[2]));
    EXPECT_TRUE(view.GetSelection().empty());
    // This 0 is a position, not a code. After the delete nothing is selected, the entry there has
    // no code, and RunEntry reports that nothing was run.
    EXPECT_FALSE(window.GetRecording().RunEntry(0)) << "an index without a code";
    // The main window is a local of this test and is destroyed before the editor window, so the
    // pointer is cleared first.
    window.SetMainWindow(nullptr);
}

}  // namespace
