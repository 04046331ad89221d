/*
 * Tests a component that passes one of two values on, chosen by a Boolean at input 2: false or
 * unlinked means input 0, true means input 1. Pulls follow the selector's current value, while
 * triggers from the selector are compared with a remembered state and pass only when it changes.
 * That state is saved as a byte after the types, so the tests also load and save records of
 * several versions.
 */
#include "components/generic/CInstAllSelect.h"

#include <gtest/gtest.h>

#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

class Select : public GenericComponentTest {
protected:
    TriggerId NextId() { return select->NextTriggerId(); }
    // Links both values and the sink, then clears the sink so that triggers caused by linking are
    // not counted. The selector stays unlinked, and each test links it in its own way.
    void LinkTexts() {
        first = Source(*select, 0, kString);
        second = Source(*select, 1, kString);
        first->stringValue = "first";
        second->stringValue = "second";
        sink = Sink(*select, 0, kString);
        sink->triggers.clear();
    }

    CInstAllSelect* select = Make<CInstAllSelect>(1057);
    ScriptedComponent* first = nullptr;
    ScriptedComponent* second = nullptr;
    ScriptedComponent* sink = nullptr;
};

TEST_F(Select, WithTheSelectorUnlinkedInput0Passes) {
    LinkTexts();
    EXPECT_EQ(select->R2L_GetString(NextId(), 0), "first");
    select->L2R_TriggerId(10, 0);
    // Input 1 is not the selected one, so its trigger stops; only id 10 reaches the sink.
    select->L2R_TriggerId(11, 1);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sink->triggers[0].id, 10u);
    // Two pulls with one id read the inputs once.
    const int pulls = first->pulls;
    const TriggerId id = NextId();
    select->R2L_GetString(id, 0);
    select->R2L_GetString(id, 0);
    EXPECT_EQ(first->pulls, pulls + 1);
}

TEST_F(Select, TriggersPassFromTheSelectedInputAndOnARealSelectorChange) {
    LinkTexts();
    ScriptedComponent* selector = Source(*select, 2, kBoolean);
    struct Step {
        bool selector;
        WORD input;
        bool passes;
    };
    // The order matters, as each step builds on the state left by the one before. The remembered
    // state starts as false, so the first selector trigger changes nothing. Steps two and three
    // already act on the new value true, but do not store it, which is why the selector trigger in
    // step four still counts as a change. Step five repeats it and is stopped.
    for (const Step s : {Step{false, 2, false}, Step{true, 0, false}, Step{true, 1, true}, Step{true, 2, true},
                         Step{true, 2, false}, Step{false, 2, true}, Step{false, 0, true}}) {
        SCOPED_TRACE(testing::Message() << s.selector << " at " << s.input);
        selector->boolValue = s.selector;
        const std::size_t before = sink->triggers.size();
        select->L2R_TriggerId(NextId(), s.input);
        EXPECT_EQ(sink->triggers.size() > before, s.passes);
    }
    selector->boolValue = true;
    EXPECT_EQ(select->R2L_GetString(NextId(), 0), "second");
}

TEST_F(Select, AColourSelectOnAnUnlinkedInputAnswersOpaqueBlack) {
    // Typing one value input types the other and the output as well; the selector remains Boolean.
    select->SetInputType(0, kColour);
    EXPECT_EQ(Types(*select), (std::vector<ConnectorTypeId>{kColour, kColour, kBoolean, kColour}));
    const Gdiplus::ARGB* colour = select->R2L_GetColor(NextId(), 0);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(*colour, 0xFF000000u);
    EXPECT_EQ(select->R2L_GetArea(NextId(), 0), nullptr) << "a getter of another type";
    auto* unresolved = Make<CInstAllSelect>(1057);
    EXPECT_EQ(unresolved->R2L_GetColor(NextId(), 0), nullptr);
}

TEST_F(Select, TheStoredSelectorStateStopsATriggerThatChangesNothing) {
    // Three input types, one output type and two empty lists, followed by the byte that holds the
    // selector state, here true.
    const auto record = ArchiveBytes().I32(3).I32(0).I32(0).I32(0).I32(1).I32(0).I32(0).I32(0).U8(1).Get();
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { select->LoadData(ar, 160); }), 0u);
    EXPECT_TRUE(select->GetSelectorState());
    LinkTexts();
    // Linked as a load links: a link the user draws re-reads the selector at once.
    auto* selector = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    selector->AddOutput(kBoolean);
    ConnectComponents(*root(), selector->Out(0), InputOf(*select, 2));
    // The selector agrees with the loaded state, so its trigger must stop. Without the stored byte
    // the component would start from false and take this as a change.
    selector->boolValue = true;
    select->L2R_TriggerId(NextId(), 2);
    EXPECT_TRUE(sink->triggers.empty());
    selector->boolValue = false;
    select->L2R_TriggerId(NextId(), 2);
    EXPECT_EQ(sink->triggers.size(), 1u);
    // The last byte saved is the selector state, now false after the second trigger.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { select->SaveData(ar); }).back(), 0);
}

TEST_F(Select, RetiredIdsFixBothValuesAndTheByteFollowsInEveryVersion) {
    auto* old = Make<CInstAllSelect>(101);
    EXPECT_EQ(old->GetTypeId(), 1057);
    // At version 127 the record is the selector byte alone; the Float type and both locks come
    // from the retired id.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().U8(1).Get(), [&](CArchive& ar) { old->LoadData(ar, 127); }), 0u);
    EXPECT_EQ(Types(*old), (std::vector<ConnectorTypeId>{kFloat, kFloat, kBoolean, kFloat}));
    EXPECT_EQ(old->GetLockedInputs(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(old->GetSelectorState());
    auto* v148 = Make<CInstAllSelect>(1057);
    // Here a byte and the type come first and the selector byte last.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().U8(0).I32(kInt).U8(0).Get(), [&](CArchive& ar) { v148->LoadData(ar, 148); }),
              0u);
    EXPECT_EQ(InputOf(*v148, 0).GetType(), kInt);
}

}  // namespace
