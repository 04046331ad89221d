/*
 * Exercises the handle through which the editor changes a component: inserting, removing,
 * restoring and moving connectors, sending mouse messages, and setting labels, sizes and zoom.
 * Connectors are addressed by one running number, inputs first and outputs after them, while each
 * connector's own index counts within its list. Small recording components stand in for real ones
 * and note what the handle told them, so the tests can check the order and moment of a call as
 * well as its result. Removed connectors are handed to the caller as unique pointers, and giving
 * one back restores it with its links.
 */
#include "editor/InstHandle.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CModulePropertiesLink.h"
#include "components/generic/CInstAllTeachingGoal.h"
#include "modules/CInstCustom.h"
#include "modules/CInstPortBase.h"
#include "support/MouseRecorder.h"
#include "support/ScriptedComponent.h"

using namespace connector_types;

namespace {

// Records the edit notices and the connector count each one saw.
class EditedComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Only the connectors a test adds, whatever the type's symbol declares.
    void ClearConnectors() {
        // Some types come with connectors from their symbol, which would shift the indices and
        // offsets the tests calculate.
        m_inputs.clear();
        m_outputs.clear();
    }
    void OnInputInserted(WORD index) override { notices.push_back({'+', index, GetInputCount()}); }
    void OnInputDeleted(WORD index) override { notices.push_back({'-', index, GetInputCount()}); }
    void OnOutputInserted(WORD index) override { notices.push_back({'>', index, GetOutputCount()}); }
    void OnOutputDeleted(WORD index) override { notices.push_back({'<', index, GetOutputCount()}); }
    void OnInputMoved(WORD index, bool up) override { notices.push_back({up ? '^' : 'v', index, GetInputCount()}); }
    // countThen is the length of the list at the moment of the notice. It shows whether the
    // component was told before or after the change: a '+' with count 3 on a list that ends up
    // with 4 came before.
    struct Notice {
        char kind;
        WORD index;
        std::size_t countThen;
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> notices;
};

// Sets up component with inputs 0 to 2 (Trigger, Float, String) and output 3 (Int), and other with
// input 0 (Int) and output 1 (String). The numbers in the tests below depend on this layout. Both
// pointers refer to components owned by the root module's contents.
class InstHandleTest : public ::testing::Test {
protected:
    InstHandleTest() {
        component = Add<EditedComponent>();
        other = Add<ScriptedComponent>();
        for (ConnectorTypeId type : {kTrigger, kFloat, kString}) component->AddInput(type);
        component->AddOutput(kInt);
        other->AddOutput(kString);
        other->AddInput(kInt);
    }
    template <typename T>
    T* Add() {
        return static_cast<T*>(synth.GetRootModule()->GetContents().AddComponent(
            std::make_unique<T>(&synth, synth.GetRootModule())));
    }
    CSynth synth;
    EditedComponent* component = nullptr;
    ScriptedComponent* other = nullptr;
};

TEST_F(InstHandleTest, AnInsertedInputTakesItsModelsTypeAndEveryInputIsPlacedByItsIndex) {
    struct Case {
        std::int16_t typeId;
        std::int16_t firstY;
    };
    // The two types differ in where their first input sits, at 3 or at 1; further inputs follow at
    // a distance of 2.
    for (const Case c : {Case{14, 3}, Case{1110, 1}}) {
        SCOPED_TRACE(c.typeId);
        auto* edited = static_cast<EditedComponent*>(synth.GetRootModule()->GetContents().AddComponent(
            std::make_unique<EditedComponent>(&synth, synth.GetRootModule(), c.typeId)));
        edited->ClearConnectors();
        for (ConnectorTypeId type : {kTrigger, kFloat, kString}) edited->AddInput(type);
        const InstHandle handle(edited);
        // Inserts after number 2, the last input, so the new one gets index 3 and copies the
        // String type of input 2. Its offset is firstY + 2 * 3, which makes 9 for the first type
        // and 7 for the second.
        CConnectorIn* made = handle.InsertInputConnector(2);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made, &edited->In(3));
        EXPECT_EQ(made->GetIndex(), 3);
        EXPECT_EQ(made->GetYOffset(), c.firstY + 6);
        EXPECT_EQ(made->GetXOffset(), 0);
        EXPECT_EQ(made->GetType(), kString);
        const std::unique_ptr<CConnectorIn> removed = handle.DeleteInputConnector(0);
        ASSERT_NE(removed, nullptr);
        // With the first input gone, the three left must be renumbered from 0 and moved up, or
        // their offsets would still start one step too low.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(edited->In(k).GetIndex(), k);
            EXPECT_EQ(edited->In(k).GetYOffset(), c.firstY + 2 * k);
        }
        // Three inputs existed when the insertion was announced and four when the removal was, so
        // both notices precede the change to the list.
        EXPECT_EQ(edited->notices, (std::vector<EditedComponent::Notice>{{'+', 3, 3}, {'-', 0, 4}}))
            << "told before the change";
    }
}

TEST_F(InstHandleTest, ANewConnectorIsTypedAfterItsNeighbourOrAsStringInAnEmptyList) {
    const InstHandle handle(other);
    other->Out(0).SetType(kFloat);
    // other has a single input, so its input count, 1, is also the number of its first output. The
    // new output goes after that one and takes its Float type.
    CConnectorOut* after = handle.InsertOutputConnector(handle.GetInputCount());
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetType(), kFloat);
    // Outputs sit at the right edge, 2 units inside the body's width, whereas inputs have an x
    // offset of 0.
    EXPECT_EQ(after->GetXOffset(), handle.GetBodyRect().Width - 2);
    // At the front of a list that is not empty: the type of the connector it goes before.
    other->Out(0).SetType(kInt);
    // For an insertion at the front, outputs use -2 and inputs use -1. Two values are needed
    // because an insertion goes after the given number, and the number before the first output
    // would be an input's.
    EXPECT_EQ(handle.InsertOutputConnector(-2)->GetType(), kInt);
    EXPECT_EQ(handle.InsertInputConnector(-1)->GetType(), kInt);

    auto* bare = Add<ScriptedComponent>();
    const InstHandle empty(bare);
    EXPECT_EQ(empty.InsertOutputConnector(-2)->GetType(), kString);
    EXPECT_EQ(empty.InsertInputConnector(-1)->GetType(), kString);
    // The index counts within the output list, so it stays 0 although an input has been added and
    // now comes first in the running numbers.
    EXPECT_EQ(bare->Out(0).GetIndex(), 0);
}

TEST_F(InstHandleTest, InvalidNumbersInsertAndRemoveNothing) {
    // Each call below names a connector of the other kind, a place past the end, or the front
    // marker that belongs to another operation. For example, -1 puts an input at the front but is
    // refused for inserting an output.
    const InstHandle handle(component);  // three inputs (0..2), one output (3)
    EXPECT_EQ(handle.InsertInputConnector(3), nullptr) << "an output's number";
    EXPECT_EQ(handle.InsertInputConnector(-2), nullptr);
    EXPECT_EQ(handle.InsertOutputConnector(0), nullptr) << "an input's number";
    EXPECT_EQ(handle.InsertOutputConnector(-1), nullptr);
    EXPECT_EQ(handle.InsertOutputConnector(4), nullptr);
    EXPECT_EQ(handle.DeleteInputConnector(3), nullptr);
    EXPECT_EQ(handle.DeleteInputConnector(-1), nullptr);
    EXPECT_EQ(handle.DeleteOutputConnector(2), nullptr);
    EXPECT_EQ(handle.DeleteOutputConnector(-2), nullptr);
    EXPECT_EQ(InstHandle(nullptr).InsertInputConnector(-1), nullptr);
    EXPECT_EQ(InstHandle(nullptr).DeleteOutputConnector(-1), nullptr);
    EXPECT_FALSE(handle.ReinsertInputConnector(nullptr));
    // The removal really takes component's only output away, and the temporary pointer then owns
    // it. Since other refuses it, it is destroyed there and not added, which is why the checks
    // below count component's inputs and other's outputs.
    EXPECT_FALSE(InstHandle(other).ReinsertOutputConnector(InstHandle(component).DeleteOutputConnector(3)))
        << "another component's connector is refused (and freed)";
    EXPECT_EQ(component->GetInputCount(), 3u);
    EXPECT_EQ(other->GetOutputCount(), 1u);
}

TEST_F(InstHandleTest, ARemovedConnectorKeepsItsLinksAndComesBackAsItWas) {
    CModuleContents& contents = synth.GetRootModule()->GetContents();
    // One link enters component at input 1 and one leaves it from its output, so both directions
    // of removal and return are covered.
    ConnectComponents(*synth.GetRootModule(), other->Out(0), component->In(1));
    ConnectComponents(*synth.GetRootModule(), component->Out(0), other->In(0));
    // The link pointers are taken now because the lists at the far ends are empty once the
    // connectors are removed. Comparing them later shows that the same link objects return, not
    // new ones.
    CLink* in = other->Out(0).GetLinks().at(0);
    CLink* out = other->In(0).GetLinks().at(0);
    const InstHandle handle(component);
    CConnectorIn* input = &component->In(1);

    std::unique_ptr<CConnectorIn> removedIn = handle.DeleteInputConnector(1);
    // For a removal, -1 means the first output. It is number 2 at this moment, as one input has
    // already gone, and the marker saves working that out.
    std::unique_ptr<CConnectorOut> removedOut = handle.DeleteOutputConnector(-1);
    ASSERT_EQ(removedIn.get(), input);
    EXPECT_EQ(removedIn->GetLinks(), std::vector<CLink*>{in}) << "the connector still holds its link";
    EXPECT_TRUE(other->Out(0).GetLinks().empty());
    EXPECT_TRUE(other->In(0).GetLinks().empty());
    EXPECT_TRUE(contents.GetLinks().empty());
    // The String input has moved up from 2 to 1 to close the gap.
    EXPECT_EQ(component->In(1).GetType(), kString);

    // Neither call is given a position: the connector goes back to the index it had in its own
    // list. The inputs and outputs are separate lists, so the two can return in either order.
    EXPECT_TRUE(handle.ReinsertOutputConnector(std::move(removedOut)));
    EXPECT_TRUE(handle.ReinsertInputConnector(std::move(removedIn)));
    ASSERT_EQ(&component->In(1), input);
    EXPECT_EQ(input->GetIndex(), 1);
    // The same place as before the removal: 3 + 2 * 1.
    EXPECT_EQ(input->GetYOffset(), 5);
    EXPECT_EQ(input->GetType(), kFloat);
    EXPECT_EQ(component->In(2).GetType(), kString);
    EXPECT_EQ(other->Out(0).GetLinks(), std::vector<CLink*>{in});
    EXPECT_EQ(other->In(0).GetLinks(), std::vector<CLink*>{out});
    EXPECT_EQ(contents.GetLinks().size(), 2u);
    // Outputs are reported with index 0 in their own list, not with the running number. The counts
    // are those before each step: 3 inputs before the removal and 2 before the return.
    EXPECT_EQ(component->notices, (std::vector<EditedComponent::Notice>{
                                      {'-', 1, 3}, {'<', 0, 1}, {'>', 0, 0}, {'+', 1, 2}}));
}

TEST_F(InstHandleTest, ARemovedConnectorThatIsNeverPutBackFreesItsLinks) {
    ConnectComponents(*synth.GetRootModule(), other->Out(0), component->In(1));
    // Destroying the detached connector must free the link it still holds, without leaving a
    // pointer to it at the far end or in the module's link list.
    InstHandle(component).DeleteInputConnector(1).reset();
    EXPECT_TRUE(other->Out(0).GetLinks().empty());
    EXPECT_TRUE(synth.GetRootModule()->GetContents().GetLinks().empty());
}

// An undo step can rely on this rule at the front markers too: an output inserted at -2 is removed
// with -1, and an input inserted at -1 is removed with 0.
TEST_F(InstHandleTest, AnInsertionAfterNIsUndoneByRemovingNPlusOne) {
    const InstHandle handle(component);
    struct Case {
        bool input;
        int after;
        int undo;
    };
    for (const Case c : {Case{true, -1, 0}, Case{true, 1, 2}, Case{false, -2, -1}, Case{false, 3, 4}}) {
        SCOPED_TRACE(c.after);
        const std::vector<ConnectorTypeId> before{kTrigger, kFloat, kString, kInt};
        // The two calls return different pointer types, so one branch is cast to the common base
        // for the conditional to compile.
        CConnectorBase* made = c.input ? static_cast<CConnectorBase*>(handle.InsertInputConnector(c.after))
                                       : handle.InsertOutputConnector(c.after);
        ASSERT_NE(made, nullptr);
        const std::unique_ptr<CConnectorBase> removed =
            c.input ? std::unique_ptr<CConnectorBase>(handle.DeleteInputConnector(c.undo))
                    : std::unique_ptr<CConnectorBase>(handle.DeleteOutputConnector(c.undo));
        // Comparing the addresses shows that the new connector itself was taken out. The type list
        // alone could not tell it from its neighbour, whose type it copies.
        EXPECT_EQ(removed.get(), made);
        std::vector<ConnectorTypeId> after;
        for (int n = 0; n < handle.GetConnectorCount(); ++n) after.push_back(handle.GetConnectorType(n));
        EXPECT_EQ(after, before);
        // The offsets must also be back at 3, 5 and 7, which they would not be if only the list
        // were restored.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(component->In(k).GetYOffset(), 2 * k + 3);
    }
}

TEST_F(InstHandleTest, MovingAConnectorSwapsItWithItsNeighbourWhereThereIsOne) {
    const InstHandle handle(component);  // inputs Trigger, Float, String; output Int
    // Holding the address shows that the connector object itself changes place, rather than two
    // connectors exchanging their contents.
    CConnectorIn* first = &component->In(0);
    // The flag is true for up and false for down. Going down takes the connector from index 0 to
    // 1, and its offset from 3 to 5.
    EXPECT_TRUE(handle.MoveConnector(0, false));
    EXPECT_EQ(&component->In(1), first);
    EXPECT_EQ(first->GetIndex(), 1);
    EXPECT_EQ(first->GetYOffset(), 5);
    EXPECT_TRUE(handle.MoveConnector(1, true));
    EXPECT_EQ(&component->In(0), first);
    EXPECT_FALSE(handle.MoveConnector(0, true));
    // Input 2 is the last input. Number 3 follows it but is an output, and a move does not cross
    // from one list into the other.
    EXPECT_FALSE(handle.MoveConnector(2, false));
    EXPECT_FALSE(handle.MoveConnector(3, true)) << "the only output";
    EXPECT_FALSE(handle.MoveConnector(4, true));
    EXPECT_EQ(component->In(0).GetType(), kTrigger);
    handle.SetConnectorName(3, "result");
    // Number 7 does not exist, so the call has to be ignored and must not overwrite the name just
    // set on the output.
    handle.SetConnectorName(7, "none");
    EXPECT_EQ(component->Out(0).GetName(), "result");
}

}  // namespace

namespace {

TEST(InstHandleMouseTest, EachSenderDeliversItsCodeAtThePointOverTheZoomAndAnswersHandled) {
    CSynth synth;
    MouseRecorder* recorder = MouseRecorder::AddTo(*synth.GetRootModule(), 0, 0);
    const InstHandle handle(recorder);
    const std::vector<CString> files{"/a.png", "/b.txt"};
    // The senders divide the point by the zoom of 8 they are given, so (80, 40) arrives as (10,
    // 5).
    const Gdiplus::PointF p(80, 40);
    using Sender = bool (*)(const InstHandle&, Gdiplus::PointF, const std::vector<CString>&);
    // The position in this array is the message code the recorder must receive, so the order of
    // the entries is part of the test. None of the lambdas captures anything, which lets them
    // convert to the plain function pointer type.
    const Sender senders[] = {
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendLDown(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendLUp(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendLUpCaptured(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendMove(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendMoveCaptured(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendRDown(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendRUp(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendLDouble(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendRDouble(at, 8); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendWheel(at, 8, -1.5f); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>&) { return h.SendWheelCaptured(at, 8, 2); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>& f) { return h.SendDragOver(at, 8, f); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>& f) { return h.SendDragLeave(at, 8, f); },
        [](const InstHandle& h, Gdiplus::PointF at, const std::vector<CString>& f) { return h.SendDrop(at, 8, f); },
    };
    // The recorder claims only these two, codes 1 and 11, so the result of a sender can be seen to
    // come from the receiving component.
    recorder->handles = {MouseMessage::LeftUp, MouseMessage::DragOver};
    for (std::int32_t code = 0; code < 14; ++code) {
        SCOPED_TRACE(code);
        const bool handled = senders[code](handle, p, files);
        // Exactly one message more per turn: a sender that delivered twice or not at all would be
        // caught here, before back() is read.
        ASSERT_EQ(recorder->received.size(), std::size_t(code + 1));
        const MouseRecorder::Received& r = recorder->received.back();
        EXPECT_EQ(r.code, code);
        EXPECT_FLOAT_EQ(r.x, 10);
        EXPECT_FLOAT_EQ(r.y, 5);
        EXPECT_FLOAT_EQ(r.step, 8);
        // Only the two wheel senders carry an amount, and only codes 11 to 13, the drag and drop
        // ones, carry files. The others must leave these fields at zero and empty.
        EXPECT_FLOAT_EQ(r.wheel, code == 9 ? -1.5f : code == 10 ? 2.0f : 0.0f);
        EXPECT_EQ(r.files, code >= 11 ? files : std::vector<CString>{});
        EXPECT_EQ(handled, code == 1 || code == 11);
        EXPECT_FALSE(senders[code](InstHandle(nullptr), p, files)) << "a null handle";
    }
    EXPECT_EQ(files.size(), 2u);
}

// --- The editing rows

TEST(InstHandleEditingTest, APortLabelSplitsIntoLabelAndConnectorNameAndReadsBackUnchanged) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* module = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 10, 10)));
    auto* port = static_cast<CInstPortBase*>(module->GetContents().AddComponent(CreateComponent(138, &synth, module, 2, 2)));
    ASSERT_NE(port, nullptr);
    struct Case {
        const char* text;
        const char* label;
        const char* name;
    };
    // The separator is a backslash followed by the letter n, two characters, not a line break.
    // Only the first one splits, so the third part of the last row stays in the name. An empty
    // name after a separator is stored as "<0>", which keeps it apart from a text with no
    // separator at all; otherwise the edit text could not be rebuilt.
    const Case cases[] = {
        {"gain\\nlevel", "gain", "level"},
        {"gain\\n", "gain", "<0>"},
        {"gain", "gain", ""},
        {"a\\nb\\nc", "a", "b\\nc"},
    };
    const InstHandle handle(port);
    // The rows share one port, so setting "gain" also has to clear the "<0>" left by the row
    // before it.
    for (const Case& c : cases) {
        handle.SetLabel(c.text);
        EXPECT_EQ(port->GetLabel(), CString(c.label)) << c.text;
        EXPECT_EQ(port->GetConnectorName(), CString(c.name)) << c.text;
        EXPECT_EQ(handle.GetEditLabel(), CString(c.text)) << c.text;
        // Mimics opening the label for editing and confirming it untouched.
        handle.SetLabel(handle.GetEditLabel());
        EXPECT_EQ(port->GetConnectorName(), CString(c.name)) << "unchanged by its own edit text";
    }
}

TEST(InstHandleEditingTest, AModuleNamesAndDescribesItsConnectorsByItsPorts) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* module = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 10, 10)));
    auto* port = static_cast<CInstPortBase*>(module->GetContents().AddComponent(CreateComponent(138, &synth, module, 2, 2)));
    ASSERT_NE(port, nullptr);
    const InstHandle handle(module);
    InstHandle(port).SetLabel("gain\\nVolume");
    // The module's connectors are made from the ports inside it, so they are rebuilt before the
    // input is counted and its name read.
    InstHandle(port).RebuildParentConnectors();
    ASSERT_EQ(handle.GetInputCount(), 1);
    EXPECT_EQ(handle.GetConnectorName(0), CString("Volume"));
    EXPECT_EQ(handle.GetConnectorDescription(0), CString("Volume"));
    // Only the port's label changes from here on; the module's answers must follow without another
    // call to rebuild its connectors.
    InstHandle(port).SetLabel("gain");
    EXPECT_EQ(handle.GetConnectorName(0), CString("gain")) << "no connector name: the port's label";
    InstHandle(port).SetLabel("gain\\n");
    EXPECT_EQ(handle.GetConnectorName(0), CString("<0>")) << "an explicitly empty name stands as stored";
}

// A component with a property panel whose panel module records the triggers on its inputs.
class PanelledComponent : public ScriptedComponent {
public:
    class Panel : public CInstCustom {
    public:
        Panel(CSynth* synth, std::vector<std::pair<TriggerId, WORD>>& triggers)
            : CInstCustom(1, synth, nullptr, 0, 0), m_triggers(triggers) {}
        void L2R_TriggerId(TriggerId id, WORD index) override { m_triggers.emplace_back(id, index); }

    private:
        // Refers to the list in the owning component, so the records can be read there without
        // reaching into the panel.
        std::vector<std::pair<TriggerId, WORD>>& m_triggers;
    };
    PanelledComponent(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent), m_link(this) {}
    bool HasPropertiesPanel() override { return true; }
    CModulePropertiesLink* GetPropertiesLink() override { return &m_link; }
    void Build() { m_link.SetModule(std::make_unique<Panel>(GetSynth(), panelTriggers)); }
    // Declared before m_link and therefore destroyed after it, so the list the panel refers to
    // outlives the link.
    std::vector<std::pair<TriggerId, WORD>> panelTriggers;

private:
    CModulePropertiesLink m_link;
};

TEST(InstHandleEditingTest, ANewLabelTellsThePropertyPanelAndAGoalIsToBeReachedAgain) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* component = static_cast<PanelledComponent*>(
        root->GetContents().AddComponent(std::make_unique<PanelledComponent>(&synth, root)));
    const InstHandle handle(component);
    handle.SetLabel("before the panel");
    EXPECT_EQ(component->GetLabel(), CString("before the panel")) << "no panel module yet: nothing told";
    component->Build();
    handle.SetLabel("Level");
    // The same text again on purpose: the panel is told even if nothing changed. Two triggers are
    // expected in all, since the label set before Build had no panel to reach.
    handle.SetLabel("Level");
    EXPECT_EQ(component->GetLabel(), CString("Level"));
    ASSERT_EQ(component->panelTriggers.size(), 2u);
    EXPECT_EQ(component->panelTriggers[0].second, 0);
    EXPECT_NE(component->panelTriggers[0].first, component->panelTriggers[1].first) << "a fresh id each time";

    auto* goal = static_cast<CInstAllTeachingGoal*>(root->GetContents().AddComponent(CreateComponent(1071, &synth, root, 0, 0)));
    ASSERT_NE(goal, nullptr);
    // A trigger on input 0 makes the goal count as reached. Without this the last check would pass
    // even if the label had no effect on it.
    goal->L2R_TriggerId(synth.NextTriggerId(), 0);
    ASSERT_TRUE(goal->IsGoalReached());
    InstHandle(goal).SetLabel("Wire it again");
    EXPECT_EQ(goal->GetLabel(), CString("Wire it again"));
    EXPECT_FALSE(goal->IsGoalReached()) << "the goal's own setter ran";
}

// Records the sizes it is given.
class SizedComponent : public ScriptedComponent {
public:
    SizedComponent(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent, 218) {}
    void Resize(float width, float height) override { sizes.emplace_back(width, height); }
    std::vector<std::pair<float, float>> sizes;
};

TEST(InstHandleEditingTest, SizesZoomAndCopies) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* sized = static_cast<SizedComponent*>(
        root->GetContents().AddComponent(std::make_unique<SizedComponent>(&synth, root)));
    const InstHandle component(sized);
    const Gdiplus::Rect body = component.GetBodyRect();
    ASSERT_GT(body.Width, 2);
    // Far more than the body can lose, so both sides stop at the minimum of 2.
    component.ResizeBy(-100, -100);
    int width = 1, height = 5;
    // The arguments are passed by reference: the width of 1 is raised to 2 and the caller sees the
    // size really used, while the height of 5 is left alone.
    component.SetSize(width, height);
    EXPECT_EQ(width, 2) << "written back";
    EXPECT_EQ(height, 5);
    component.ResizeBy(1.5f, -0.5f);
    using Size = std::pair<float, float>;
    // In the last entry the fractions have become whole units away from zero: 1.5 adds 2 and -0.5
    // takes off 1.
    EXPECT_EQ(sized->sizes, (std::vector<Size>{{2, 2}, {2, 5}, {float(body.Width + 2), float(body.Height - 1)}}));

    auto* module = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 10, 10)));
    const InstHandle handle(module);
    // Below the minimum, so the zoom becomes 1 instead of 0.5.
    handle.SetZoom(0.5f);
    EXPECT_EQ(handle.GetZoom(), 1.0f);
    handle.SetZoom(16);
    EXPECT_EQ(handle.GetZoom(), 16.0f);
    EXPECT_EQ(InstHandle(nullptr).GetZoom(), 8.0f);
    // Only a module has a zoom of its own. For another component the call is ignored and the
    // default of 8 is read back, as for a null handle.
    component.SetZoom(4);
    EXPECT_EQ(component.GetZoom(), 8.0f) << "no module";

    module->SetLabel("copied");
    const InstHandle copy = handle.Duplicate();
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_NE(copy.Get(), module);
    EXPECT_EQ(copy.GetParent().Get(), root);
    EXPECT_EQ(copy.GetLabel(), CString("copied"));
    // The sized component, the module and its copy, which lands in the same parent.
    EXPECT_EQ(root->GetContents().GetComponentCount(), 3);
    EXPECT_TRUE(handle.CloneInto(nullptr).IsEmpty());
    // Neither the successful copy nor the refused one may leave an update open on the synth.
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
}

}  // namespace
