/*
 * Exercises a component that sends a trigger on only when the value at its input differs from the
 * one it keeps. A trigger pulls the input, compares and stores; pulls at the output answer from
 * the stored value and do not reach the input. The stored value can also come from a retype by a
 * new link or from a loaded record, and the later tests check what the next trigger makes of it.
 */
#include "components/generic/CInstAllChanged.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;

namespace {

class Changed : public GenericComponentTest {
protected:
    // Sets the input's value and triggers; whether a trigger went on.
    bool Fires(float value) {
        source->floatValue = value;
        const std::size_t before = sink->triggers.size();
        // A new id on each call rules out a repeated id as the reason for nothing being sent.
        changed->L2R_TriggerId(changed->NextTriggerId(), 0);
        return sink->triggers.size() > before;
    }

    // Members are initialised in declaration order, and the source and sink below are linked to
    // this component, so it has to come first.
    CInstAllChanged* changed = Make<CInstAllChanged>(1058);
    ScriptedComponent* source = Source(*changed, 0, kFloat);
    ScriptedComponent* sink = Sink(*changed, 0, kFloat);
};

TEST_F(Changed, FiresOnlyWhenTheValueDiffersAndANaNAlways) {
    ASSERT_EQ(changed->GetStoredValue().GetFloat(), 0.0f);
    struct Step {
        float value;
        bool fires;
    };
    const float nan = std::nanf("");
    // The stored value starts at 0, so 1 fires. NaN is unequal even to itself, so the second NaN
    // fires too, and so does the -0.0 after it. The closing 0.0 does not, because it compares
    // equal to -0.0 although the bits differ.
    for (const Step s : {Step{1, true}, Step{1, false}, Step{2, true}, Step{nan, true}, Step{nan, true},
                         Step{-0.0f, true}, Step{0.0f, false}}) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(Fires(s.value), s.fires);
    }
}

TEST_F(Changed, PullsAnswerTheKeptValueNotTheInput) {
    Fires(4);
    source->floatValue = 9;
    // Taken after the pull made by the trigger itself, so that an increase could only come from
    // the output being asked.
    const int pulls = source->pulls;
    EXPECT_EQ(changed->R2L_GetFloat(changed->NextTriggerId(), 0), 4.0f);
    EXPECT_EQ(source->pulls, pulls);
    // The output is typed Float, so the Int getter answers 0 and does not convert the 4.
    EXPECT_EQ(changed->R2L_GetInt(changed->NextTriggerId(), 0), 0);
}

TEST_F(Changed, ARetypeByANewLinkKeepsTheNewValueWithoutFiring) {
    auto* retyped = Make<CInstAllChanged>(1058);
    ScriptedComponent* watcher = Sink(*retyped, 0, kTemplate);
    // The value is set after linking, so the trigger below meets a 3 that is not yet stored, and
    // fires once.
    Source(*retyped, 0, kFloat)->floatValue = 3;
    retyped->L2R_TriggerId(retyped->NextTriggerId(), 0);
    EXPECT_EQ(watcher->triggers.size(), 1u);
    Unlink(lastLink);
    // The value is there before the link is, as with a source the user links.
    auto* ints = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    ints->AddOutput(kInt);
    ints->intValue = 5;
    // The retype to Int takes up the 5 at once. If the stored value were merely dropped, the
    // trigger at the end would count 5 as a change and send.
    ConnectAndNotify(*root(), ints->Out(0), InputOf(*retyped, 0));
    EXPECT_EQ(Types(*retyped), (std::vector<ConnectorTypeId>{kInt, kInt}));
    EXPECT_EQ(watcher->triggers.size(), 1u);
    EXPECT_EQ(retyped->R2L_GetInt(retyped->NextTriggerId(), 0), 5);
    retyped->L2R_TriggerId(retyped->NextTriggerId(), 0);
    EXPECT_EQ(watcher->triggers.size(), 1u);
}

// Links attached while a schematic loads tell nothing, so the loaded value meets the input's.
TEST_F(Changed, ARecordOf131HoldsNoValueSoTheFirstTriggerFires) {
    struct Case {
        std::int16_t version;
        ArchiveBytes record;
        bool fires;
    };
    // The first two records differ by the four bytes of the value alone. With 0 stored, an input
    // of 0 is no change; with nothing stored, even 0 counts as one. Version 160 has counted lists
    // in place of the byte and single type, with the value still last.
    const Case cases[] = {
        {131, ArchiveBytes().U8(0).I32(kFloat), true},
        {132, ArchiveBytes().U8(0).I32(kFloat).F32(0), false},
        {149, ArchiveBytes().U8(0).I32(kFloat).F32(0), false},
        {160, ArchiveBytes().I32(1).I32(kFloat).I32(1).I32(kFloat).I32(0).I32(0).F32(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto* loaded = Make<CInstAllChanged>(1058);
        EXPECT_EQ(LoadFromBytes(c.record.Get(), [&](CArchive& ar) { loaded->LoadData(ar, c.version); }), 0u);
        auto* zero = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        zero->AddOutput(kFloat);
        ConnectComponents(*root(), zero->Out(0), InputOf(*loaded, 0));
        auto* watcher = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        watcher->AddInput(kFloat);
        ConnectComponents(*root(), OutputOf(*loaded, 0), watcher->In(0));
        loaded->L2R_TriggerId(loaded->NextTriggerId(), 0);
        EXPECT_EQ(watcher->triggers.size(), c.fires ? 1u : 0u);
    }
}

}  // namespace
