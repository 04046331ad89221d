/*
 * Checks boolean operators, edge detectors, an integer transition detector and a choice among
 * strings, each made by type number from the factory. Operators and the choice are evaluated when
 * their output is pulled, and pull their own inputs in turn; the scripted sources count or record
 * those pulls. The detectors work the other way: a trigger makes them read the input, compare it
 * with the value remembered from before and fire a sink if it matches. That remembered value
 * outlives a trigger, so the tests also cover how it is stored and how it is set up after loading.
 */
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

// Factory-made logic components with scripted sources and sinks.
class Logic : public MidiComponentTest {
protected:
    TriggerId Fresh() { return synth.NextTriggerId(); }
    void Trigger(CInst& component, WORD input) { component.L2R_TriggerId(Fresh(), input); }
    std::vector<std::uint8_t> Saved(CInst& component) {
        return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    // Version 160 gets the current record form; a test of an older form passes its own version.
    void Load(CInst& component, const std::vector<std::uint8_t>& bytes, std::int16_t version = 160) {
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }
};

// Type 439 is a logical and, 440 an or, 1020 an exclusive or. When a alone settles the result, as
// false does for 439 and true for 440, b must not be pulled at all. The exclusive or needs both
// values, so its b is pulled once in each case.
TEST_F(Logic, OperatorsPullTheSecondInputOnlyWhenItDecides) {
    struct Case {
        int typeId;
        bool a, b;
        bool expected;
        int bPulls;
    };
    const Case cases[] = {
        {439, false, true, false, 0}, {439, true, true, true, 1},  {439, true, false, false, 1},
        {440, true, false, true, 0},  {440, false, true, true, 1}, {440, false, false, false, 1},
        {1020, true, true, false, 1}, {1020, false, true, true, 1}, {1020, true, false, true, 1},
    };
    for (const Case& c : cases) {
        CInst* op = Make(c.typeId);
        ScriptedComponent* a = Source(*op, 0, kBoolean);
        ScriptedComponent* b = Source(*op, 1, kBoolean);
        a->boolValue = c.a;
        b->boolValue = c.b;
        EXPECT_EQ(op->R2L_GetBoolean(Fresh(), 0), c.expected) << c.typeId << " " << c.a << c.b;
        EXPECT_EQ(b->pulls, c.bPulls) << c.typeId << " " << c.a << c.b;
    }
}

TEST_F(Logic, XOrPullsBFirstAndNotNegates) {
    CInst* op = Make(1020);
    std::vector<int> order;
    // The comma expression notes the pull and then returns the value, so order shows which input
    // was asked first: input 1 before input 0.
    Source(*op, 0, kBoolean)->onGetBoolean = [&](TriggerId, WORD) { return order.push_back(0), true; };
    Source(*op, 1, kBoolean)->onGetBoolean = [&](TriggerId, WORD) { return order.push_back(1), false; };
    EXPECT_TRUE(op->R2L_GetBoolean(Fresh(), 0));
    EXPECT_EQ(order, (std::vector<int>{1, 0}));

    CInst* notOp = Make(256);
    EXPECT_TRUE(notOp->R2L_GetBoolean(Fresh(), 0)) << "an unlinked input reads false";
    Source(*notOp, 0, kBoolean)->boolValue = true;
    EXPECT_FALSE(notOp->R2L_GetBoolean(Fresh(), 0));
}

// One event can reach an operator through both inputs with the same id, and it must go on only
// once. Three triggers with two different ids therefore give two sends.
TEST_F(Logic, OperatorsPassEachTriggerIdOnce) {
    for (int typeId : {439, 440, 1020, 256, 1006}) {
        CInst* op = Make(typeId);
        // Type 1006 has a string output where the operators have a boolean one, and the sink has
        // to match it.
        ScriptedComponent* sink = Sink(*op, 0, typeId == 1006 ? kString : kBoolean);
        const TriggerId id = Fresh();
        op->L2R_TriggerId(id, 0);
        op->L2R_TriggerId(id, 1);
        op->L2R_TriggerId(Fresh(), 0);
        EXPECT_EQ(sink->triggers.size(), 2u) << typeId;
    }
}

// Type 197 fires on the change to true, 198 on the change to false. Both start out remembering
// false, so the first false fires neither; the second true is no change; the last false fires 198
// alone.
TEST_F(Logic, EdgeDetectorsFireOnceOnFalseTrueTrueFalse) {
    CInst* toTrue = Make(197);
    CInst* toFalse = Make(198);
    ScriptedComponent* sourceTrue = Source(*toTrue, 0, kBoolean);
    ScriptedComponent* sourceFalse = Source(*toFalse, 0, kBoolean);
    ScriptedComponent* sinkTrue = Sink(*toTrue, 0, kTrigger);
    ScriptedComponent* sinkFalse = Sink(*toFalse, 0, kTrigger);
    std::vector<std::size_t> trueCounts, falseCounts;
    for (bool value : {false, true, true, false}) {
        sourceTrue->boolValue = sourceFalse->boolValue = value;
        const TriggerId id = Fresh();
        toTrue->L2R_TriggerId(id, 0);
        toFalse->L2R_TriggerId(id, 0);
        trueCounts.push_back(sinkTrue->triggers.size());
        falseCounts.push_back(sinkFalse->triggers.size());
    }
    EXPECT_EQ(trueCounts, (std::vector<std::size_t>{0, 1, 1, 1}));
    EXPECT_EQ(falseCounts, (std::vector<std::size_t>{0, 0, 0, 1}));
    // The record is a single byte with the last input value: 0 after the closing false, and 1 for
    // the other detector once it has seen true.
    EXPECT_EQ(Saved(*toTrue), (std::vector<std::uint8_t>{0}));
    sourceFalse->boolValue = true;
    Trigger(*toFalse, 0);
    EXPECT_EQ(Saved(*toFalse), (std::vector<std::uint8_t>{1}));
}

TEST_F(Logic, EdgeStateIsStoredFromVersion40) {
    CInst* loaded = Make(197);
    Load(*loaded, {1});
    ScriptedComponent* sink = Sink(*loaded, 0, kTrigger);
    Source(*loaded, 0, kBoolean)->boolValue = true;
    Trigger(*loaded, 0);
    EXPECT_TRUE(sink->triggers.empty()) << "a stored true does not fire on an unchanged input";

    // A version 39 record holds no state, so nothing is read and the detector starts from false;
    // the first true then counts as a change.
    CInst* old = Make(197);
    Load(*old, {}, 39);
    ScriptedComponent* oldSink = Sink(*old, 0, kTrigger);
    Source(*old, 0, kBoolean)->boolValue = true;
    Trigger(*old, 0);
    EXPECT_EQ(oldSink->triggers.size(), 1u);
}

// The same empty data that loads at version 39 must raise the exception at 160, where the state
// byte is expected.
TEST_F(Logic, EdgeRecordThatEndsEarlyRaisesTheArchiveError) {
    CInst* edge = Make(198);
    EXPECT_THROW(LoadFromBytes({}, [&](CArchive& ar) { edge->LoadData(ar, 160); }), CArchiveException);
}

// It fires when the previous value equals input 1 and the new one equals input 2. Going from 0 to
// 2 does not count as 1 to 2. With 5 and 5 the first 5 has no 5 before it, and each repeat after
// that fires: 0, 1, 2.
TEST_F(Logic, IntTransitionFiresOnTheGivenStep) {
    struct Case {
        std::int32_t from, to;
        std::vector<std::int32_t> values;
        std::vector<std::size_t> counts;
    };
    const Case cases[] = {
        {1, 2, {1, 2}, {0, 1}},
        {1, 2, {0, 2}, {0, 0}},
        {5, 5, {5, 5}, {0, 1}},
        {5, 5, {5, 5, 5}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        CInst* transition = Make(266);
        ScriptedComponent* value = Source(*transition, 0, kInt);
        Source(*transition, 1, kInt)->intValue = c.from;
        Source(*transition, 2, kInt)->intValue = c.to;
        ScriptedComponent* sink = Sink(*transition, 0, kTrigger);
        std::vector<std::size_t> counts;
        for (std::int32_t v : c.values) {
            value->intValue = v;
            Trigger(*transition, 0);
            counts.push_back(sink->triggers.size());
        }
        EXPECT_EQ(counts, c.counts) << c.from << "->" << c.to;
    }
}

TEST_F(Logic, IntTransitionReadsItsPreviousValueAfterLoading) {
    CInst* transition = Make(266);
    ScriptedComponent* value = Source(*transition, 0, kInt);
    Source(*transition, 1, kInt)->intValue = 1;
    Source(*transition, 2, kInt)->intValue = 2;
    ScriptedComponent* sink = Sink(*transition, 0, kTrigger);
    value->intValue = 1;
    // OnLoaded takes the current 1 as the previous value without firing, so the step to 2 is
    // already a complete transition.
    transition->OnLoaded();
    value->intValue = 2;
    Trigger(*transition, 0);
    EXPECT_EQ(sink->triggers.size(), 1u);
    Trigger(*transition, 1);
    EXPECT_EQ(sink->triggers.size(), 1u) << "only input 0 acts";
}

struct IfCase {
    const char* type;
    const char* value;  // as text; the int and float sources answer it parsed
    const char* op;
    std::vector<CString> conditions;
    // Paired with conditions by index. The lists may differ in length, and a condition without a
    // result is not tested.
    std::vector<CString> results;
    const char* expected;
};

// The value stands on the left of the comparison and the first pair that holds wins: for 7 with
// "<", 7 < 5 fails and 7 < 10 holds, so the result is "b". If none holds, the text on input 5 is
// returned.
TEST_F(Logic, IfThenElseSelectsTheFirstConditionThatHolds) {
    // The type name ignores case, and an empty or unknown one compares as text. An empty operator
    // and "!=" both act as equality. The float nearest to 0.1 differs from the double parsed from
    // "0.1", so that case gives the default, while 0.5 is exact in both. Text that is no number,
    // such as "junk", counts as 0.
    const IfCase cases[] = {
        {"Int", "7", "<", {"5", "10", "20"}, {"a", "b", "c"}, "b"},
        {"float", "0.1", "=", {"0.1"}, {"x"}, "default"},
        {"float", "0.5", "", {"0.5"}, {"x"}, "x"},
        {"float", "1.5", ">=", {"2", "1.5e0"}, {"x", "y"}, "y"},
        {"int", "30", ">", {"5", "10", "20"}, {"a", "b"}, "a"},
        {"int", "3", ">", {"5", "10", "2"}, {"a", "b"}, "default"},  // the third is not tested
        {"int", "5", "!=", {"5"}, {"same"}, "same"},
        {"string", "b", ">=", {"c", "b"}, {"first", "second"}, "second"},
        {"", "b", ">=", {"c", "b"}, {"first", "second"}, "second"},
        {"text", "abc", "<=", {"abc"}, {"eq"}, "eq"},
        {"int", "0", "=", {"junk"}, {"zero"}, "zero"},
        // Every comparison with NaN is false, on either side, whatever the operator.
        {"float", "nan", "=", {"nan"}, {"x"}, "default"},
        {"float", "nan", "", {"nan"}, {"x"}, "default"},
        {"float", "nan", "<=", {"nan", "0"}, {"x", "y"}, "default"},
        {"float", "nan", ">=", {"nan", "0"}, {"x", "y"}, "default"},
        {"float", "nan", "<", {"1e30"}, {"x"}, "default"},
        {"float", "nan", ">", {"-1e30"}, {"x"}, "default"},
        {"float", "1", "=", {"nan"}, {"x"}, "default"},
        {"float", "1", "<=", {"nan"}, {"x"}, "default"},
        {"float", "1", ">=", {"nan", "1"}, {"x", "y"}, "y"},
        {"float", "1", "!=", {"nan"}, {"x"}, "default"},
    };
    for (const IfCase& c : cases) {
        CInst* choice = Make(1006);
        Source(*choice, 0, kString)->stringValue = c.type;
        ScriptedComponent* value = Source(*choice, 1, kString);
        value->stringValue = c.value;
        // One source carries all three forms, because the type on input 0 decides which one the
        // component asks for.
        value->intValue = std::atoi(c.value);
        value->floatValue = static_cast<float>(std::atof(c.value));
        Source(*choice, 2, kString)->stringValue = c.op;
        // The sources keep pointers to these arrays, so the copies must live until the pull at the
        // end of the iteration.
        std::vector<CString> conditions = c.conditions, results = c.results;
        Source(*choice, 3, kStringArray)->stringArray = &conditions;
        Source(*choice, 4, kStringArray)->stringArray = &results;
        Source(*choice, 5, kString)->stringValue = "default";
        EXPECT_EQ(choice->R2L_GetString(Fresh(), 0), CString(c.expected)) << c.type << " " << c.value << c.op;
    }
}

// Input 4 has no source, so the condition "0" has no result to go with it and the default is
// returned.
TEST_F(Logic, IfThenElseWithoutArraysGivesTheDefault) {
    CInst* choice = Make(1006);
    Source(*choice, 0, kString)->stringValue = "int";
    Source(*choice, 2, kString)->stringValue = "=";
    std::vector<CString> conditions{"0"};
    Source(*choice, 3, kStringArray)->stringArray = &conditions;
    Source(*choice, 5, kString)->stringValue = "none";
    EXPECT_EQ(choice->R2L_GetString(Fresh(), 0), CString("none"));
}

}  // namespace
