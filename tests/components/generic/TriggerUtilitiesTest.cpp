/*
 * Drives two trigger components directly through L2R_TriggerId(id, input), with scripted sources
 * and sinks linked around them. The first forwards every nth trigger with its id unchanged and
 * restarts its count whenever it reads the divisor. The second fires its output for a trigger on
 * any input and then answers an integer read with the number of that input. It also keeps one
 * unlinked spare input at the end, which the link tests and the records of three layouts have to
 * respect.
 */
#include <gtest/gtest.h>

#include "components/generic/CInstTriggerDiv.h"
#include "components/generic/CInstTriggerToIndex.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Bytes = std::vector<std::uint8_t>;

namespace {

class TriggerDiv : public GenericComponentTest {
protected:
    // Members are initialised in the order they are declared, and the sink below links to this
    // component, so it has to stay first.
    CInstTriggerDiv* div = Make<CInstTriggerDiv>(231);
    ScriptedComponent* sink = Sink(*div, 0, kTrigger);

    // Drops whatever linking the sink sent, so the tests count only their own triggers.
    void SetUp() override { sink->triggers.clear(); }

    // The 1-based numbers of the triggers of 1 .. n that passed.
    std::vector<int> Pass(int n) {
        std::vector<int> passed;
        for (int k = 1; k <= n; ++k) {
            // Comparing the sink's size before and after each send tells which trigger passed. The
            // ids start at 1001, so a forwarded id cannot be mistaken for the number k.
            const std::size_t before = sink->triggers.size();
            div->L2R_TriggerId(1000 + k, 0);
            if (sink->triggers.size() > before) {
                EXPECT_EQ(sink->triggers.back().id, TriggerId(1000 + k)) << "the incoming id passes";
                passed.push_back(k);
            }
        }
        return passed;
    }
};

TEST_F(TriggerDiv, EveryNthPassesAndANewDivisorRestartsTheCount) {
    ScriptedComponent* divisor = Source(*div, 1, kInt);
    divisor->intValue = 3;
    // Changing intValue alone tells the component nothing; this trigger on input 1 makes it read
    // the divisor.
    div->L2R_TriggerId(1, 1);
    EXPECT_EQ(Pass(7), (std::vector<int>{3, 6}));
    // Trigger 7 counted one; the new divisor starts again from nothing.
    divisor->intValue = 2;
    div->L2R_TriggerId(2, 1);
    // Had the one trigger left over from the first run still counted, divisor 2 would pass
    // triggers 1 and 3 instead of 2 and 4.
    EXPECT_EQ(Pass(4), (std::vector<int>{2, 4}));
}

TEST_F(TriggerDiv, DivisorsOfOneOrLessAndAnUnlinkedDivisorPassEveryTrigger) {
    div->OnLoaded();
    EXPECT_EQ(Pass(3), (std::vector<int>{1, 2, 3})) << "unlinked";
    ScriptedComponent* divisor = Source(*div, 1, kInt);
    // Zero has no meaning as a divisor and negative ones would never be reached by a rising count,
    // so all of these have to act like 1.
    for (const int value : {1, 0, -5, INT32_MIN}) {
        divisor->intValue = value;
        div->L2R_TriggerId(1, 1);
        EXPECT_EQ(Pass(3), (std::vector<int>{1, 2, 3})) << value;
    }
}

TEST_F(TriggerDiv, LinkingTheDivisorReadsItAndLinkingTheTriggerInputCountsNothing) {
    auto* trigger = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    trigger->AddOutput(kTrigger);
    ConnectAndNotify(*root(), trigger->Out(0), InputOf(*div, 0));
    EXPECT_TRUE(sink->triggers.empty());
    EXPECT_EQ(Pass(2), (std::vector<int>{1, 2})) << "the count did not move on the link";

    auto* divisor = static_cast<ScriptedComponent*>(
        root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
    divisor->AddOutput(kInt);
    divisor->intValue = 2;
    div->L2R_TriggerId(50, 0);  // counted before the link, cleared by the read
    ConnectAndNotify(*root(), divisor->Out(0), InputOf(*div, 1));
    EXPECT_EQ(Pass(4), (std::vector<int>{2, 4}));
    // A link change on the divisor input has to act as a trigger so that the new value is read. On
    // input 0 it must not, or wiring the component would count as a trigger.
    EXPECT_TRUE(div->TriggersOnLinkChange(1));
    EXPECT_FALSE(div->TriggersOnLinkChange(0));
}

class TriggerToIndex : public GenericComponentTest {
protected:
    CInstTriggerToIndex* toIndex = Make<CInstTriggerToIndex>(1085);
    ScriptedComponent* sink = Sink(*toIndex, 0, kInt);

    CConnectorIn* Input(int i) { return static_cast<CConnectorIn*>(toIndex->GetInputConnector(i)); }
    ScriptedComponent* Trigger(int input) { return Source(*toIndex, input, kTrigger); }
};

TEST_F(TriggerToIndex, ATriggerFiresWithItsIdAndTheOutputReadsTheInputIndex) {
    for (int i = 0; i < 4; ++i) Trigger(i);
    ASSERT_EQ(toIndex->GetInputCount(), 5u) << "inputs 0 to 3 and the spare";
    sink->triggers.clear();
    // The second argument is the input number, so this is a trigger on input 2 and the read below
    // has to give 2.
    toIndex->L2R_TriggerId(777, 2);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sink->triggers[0].id, 777u);
    // Reads with another id than the trigger's: the index is remembered state and does not depend
    // on the id that set it.
    EXPECT_EQ(toIndex->R2L_GetInt(778, 0), 2);
    for (std::size_t i = 0; i < toIndex->GetInputCount(); ++i) EXPECT_EQ(Input(int(i))->GetType(), kTrigger);
}

TEST_F(TriggerToIndex, LinkingTheSpareAddsASpareAndFiresWithItsIndex) {
    for (int i = 0; i < 4; ++i) Trigger(i);
    sink->triggers.clear();
    // Input 4 is the spare. Linking it makes it an ordinary input, so a new spare has to appear as
    // input 5.
    Trigger(4);
    EXPECT_EQ(toIndex->GetInputCount(), 6u);
    EXPECT_TRUE(Input(5)->GetLinks().empty());
    EXPECT_FALSE(sink->triggers.empty());
    EXPECT_EQ(toIndex->R2L_GetInt(1, 0), 4);
    // Taking links off the end trims back to one spare.
    Unlink(lastLink);
    EXPECT_EQ(toIndex->GetInputCount(), 5u);
    EXPECT_EQ(toIndex->R2L_GetInt(2, 0), 4) << "the last index survives the link change";
}

// Builds the record in the layout of the given version. From 148 on it is the count alone, 4
// bytes; from 128 to 147 a byte and three integers with the count in the middle, 13 bytes; before
// that three integers with the count first, 12 bytes.
Bytes Record(std::int16_t version, std::int32_t count) {
    qm::test::ArchiveBytes bytes;
    if (version >= 148) {
        bytes.I32(count);
    } else if (version >= 128) {
        bytes.U8(9).I32(-1).I32(count).I32(-1);
    } else {
        bytes.I32(count).I32(-1).I32(-1);
    }
    return bytes.Get();
}

TEST_F(TriggerToIndex, RecordsOfEachVersionCreateTheirInputsAndSaveBackInTheCurrentForm) {
    struct Case {
        std::int16_t version;
        std::int32_t count;
        // From version 128 on, a count of n gives n + 1 inputs because the spare is not counted: 3
        // gives 4. Older records give n + 2, so 3 gives 5 and 0 gives 2. Versions 148, 147 and 128
        // sit on the edges where the layout changes.
        std::size_t inputs;
    } const cases[] = {{160, 3, 4}, {148, 0, 1}, {147, 3, 4}, {128, 2, 3}, {120, 3, 5}, {78, 0, 2}};
    for (const Case& c : cases) {
        CInstTriggerToIndex* loaded = Make<CInstTriggerToIndex>(1085);
        EXPECT_EQ(LoadFromBytes(Record(c.version, c.count), [&](CArchive& ar) { loaded->LoadData(ar, c.version); }), 0u)
            << c.version;
        ASSERT_EQ(loaded->GetInputCount(), c.inputs) << c.version;
        for (std::size_t i = 0; i < loaded->GetInputCount(); ++i)
            EXPECT_EQ(static_cast<CConnectorIn*>(loaded->GetInputConnector(int(i)))->GetType(), kTrigger);
        const Bytes saved = StoreToBytes([&](CArchive& ar) { loaded->SaveData(ar); });
        // A save always uses the current layout and leaves out the spare. The version 120 record
        // with count 3 made five inputs and is therefore saved with count 4.
        EXPECT_EQ(saved, Record(160, std::int32_t(c.inputs) - 1)) << c.version;
    }
    // The current form reads back byte for byte.
    const Bytes current = Record(160, 7);
    CInstTriggerToIndex* again = Make<CInstTriggerToIndex>(1085);
    LoadFromBytes(current, [&](CArchive& ar) { again->LoadData(ar, 160); });
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { again->SaveData(ar); }), current);
}

TEST_F(TriggerToIndex, ACountThatIsNegativeOrTooLargeIsAnArchiveError) {
    // Apart from the negative values, 1 << 20 is an ordinary positive number, so a check of the
    // sign alone is not enough; the load needs an upper limit as well.
    for (const std::int32_t count : {-1, INT32_MIN, 1 << 20, INT32_MAX}) {
        // One version for each of the three layouts, so the count is checked wherever it stands in
        // the record.
        for (const std::int16_t version : {std::int16_t(160), std::int16_t(140), std::int16_t(120)}) {
            CInstTriggerToIndex* loaded = Make<CInstTriggerToIndex>(1085);
            EXPECT_THROW(LoadFromBytes(Record(version, count), [&](CArchive& ar) { loaded->LoadData(ar, version); }),
                         CArchiveException)
                << count << " v" << version;
            // The one input left is the spare a new component already has: the count has to be
            // refused before any input is made from it.
            EXPECT_EQ(loaded->GetInputCount(), 1u) << "nothing created";
        }
    }
    CInstTriggerToIndex* loaded = Make<CInstTriggerToIndex>(1085);
    // Two bytes where the count needs four, so the read of the count itself fails.
    EXPECT_THROW(LoadFromBytes(Bytes{3, 0}, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), CArchiveException)
        << "a cut record";
}

}  // namespace
