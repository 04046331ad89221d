/*
 * Tests a small state machine written as text, first the parser alone and then the component that
 * runs the result. In the text, "s3;" declares a state and "1->2;" gives the state before it a
 * transition to 2 on event 1. The component takes events on input 0, the text on input 1 and a
 * reset on input 2. Output 0 gives the state number and output 1 tells whether the whole text was
 * parsed. The fixture calls the component's trigger and pull methods directly and uses the sinks
 * to record what it sends.
 */
#include "components/generic/CInstStateMachine.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

// Event 1 leads from state 0 to 2 and from 2 back to 0, so repeated events 1 toggle the number.
constexpr const char* kDefault = "s0; 1->2; s2; 1->0;";

// Numbers and transitions of each state, as "n:e>t,e>t".
std::vector<std::string> Shape(const std::vector<std::unique_ptr<CSMachState>>& states) {
    std::vector<std::string> shape;
    for (const auto& state : states) {
        std::string s = std::to_string(state->m_number) + ":";
        // Each transition ends in a comma, the last one too: state 0 with 1->2 becomes "0:1>2,".
        for (const auto& t : state->m_transitions) s += std::to_string(t->m_event) + ">" + std::to_string(t->m_target) + ",";
        shape.push_back(s);
    }
    return shape;
}

TEST(StateMachineDescription, ParsesTheLanguageAndStopsAtTheFirstStatementThatDoesNotMatch) {
    using Shape_ = std::vector<std::string>;
    // States read before a bad statement are kept, and nothing after it is read. White space may
    // stand between tokens, but not inside "->" or between a sign and its digits. Numbers must fit
    // 32 bits: 2147483647 is read, while 2147483648 ends the parse. A transition before the first
    // state is read and dropped. A newline after the last statement makes the parse incomplete,
    // though a text of spaces alone is complete.
    struct Case {
        const char* text;
        bool complete;
        Shape_ shape;
    } const cases[] = {
        {kDefault, true, {"0:1>2,", "2:1>0,"}},
        {"s0; 1->2; s2; 1->0;\n", false, {"0:1>2,", "2:1>0,"}},
        {" \t\r\n\v\fs0;\n1\n->\n2\n;s2;1->0;", true, {"0:1>2,", "2:1>0,"}},
        {"s3;", true, {"3:"}},
        {"s3;s4;-1->+2;", true, {"3:", "4:-1>2,"}},
        {"", true, {}},
        {"   ", true, {}},
        {"1->2; s5; 3->4;", true, {"5:3>4,"}},
        {"s1; 2147483647->-2147483648; s2;", true, {"1:2147483647>-2147483648,", "2:"}},
        {"s1; 2147483648->1; s2;", false, {"1:"}},
        {"s1; 1->-2147483649; s2;", false, {"1:"}},
        {"s99999999999; s2;", false, {}},
        {"s1; 1->2 s2;", false, {"1:"}},
        {"s 1 ;1 -> 2;", true, {"1:1>2,"}},
        {"s1; 1- >2;", false, {"1:"}},
        {"s1; - 1->2;", false, {"1:"}},
        {"s1; 1->2;\xE9 s2;", false, {"1:1>2,"}},
        {"S1;", false, {}},
        {"s1;; s2;", false, {"1:"}},
        {"s3; 1->1; 1->2; s3;", true, {"3:1>1,1>2,", "3:"}},
    };
    for (const Case& c : cases) {
        const StateMachineDescription parsed = ParseStateMachineDescription(c.text);
        EXPECT_EQ(parsed.parsedCompletely, c.complete) << '"' << c.text << '"';
        EXPECT_EQ(Shape(parsed.states), c.shape) << '"' << c.text << '"';
    }
}

TEST(StateMachineDescription, LargeDescriptionsParseWhole) {
    std::string text;
    // Builds 100000 states with one transition each. The final s7 repeats a number from the loop
    // and still gets its own entry, hence 100001.
    for (int i = 0; i < 100000; ++i) text += "s" + std::to_string(i) + ";" + std::to_string(i) + "->" + std::to_string(i + 1) + ";";
    text += std::string(1 << 20, ' ') + "s7;";
    const StateMachineDescription parsed = ParseStateMachineDescription(text);
    EXPECT_TRUE(parsed.parsedCompletely);
    ASSERT_EQ(parsed.states.size(), 100001u);
    EXPECT_EQ(parsed.states.back()->m_number, 7);
    // A text of one megabyte of white space then a broken statement.
    const StateMachineDescription broken = ParseStateMachineDescription(std::string(1 << 20, '\n') + "s1");
    // "s1" has no semicolon, so the statement does not match and leaves no state behind.
    EXPECT_FALSE(broken.parsedCompletely);
    EXPECT_TRUE(broken.states.empty());
}

// The machine is declared first because the initialisers of the sources and sinks below link to
// it.
class StateMachine : public GenericComponentTest {
protected:
    CInstStateMachine* machine = Make<CInstStateMachine>(268);
    ScriptedComponent* events = Source(*machine, 0, kInt);
    ScriptedComponent* text = Source(*machine, 1, kString);
    ScriptedComponent* state = Sink(*machine, 0, kInt);
    ScriptedComponent* complete = Sink(*machine, 1, kBoolean);

    void Describe(const char* description) {
        text->stringValue = description;
        // Changing the string does not parse it. The trigger on input 1 makes the machine fetch
        // the linked text and rebuild its states.
        machine->L2R_TriggerId(NextId(), 1);
    }
    // The state number after the event, and whether a trigger with the event's id went out.
    std::pair<std::int32_t, bool> Event(std::int32_t event) {
        events->intValue = event;
        const TriggerId id = NextId();
        const std::size_t before = state->triggers.size();
        machine->L2R_TriggerId(id, 0);
        // Counts as sent if exactly one trigger was added and it carries the event's id. The check
        // below also fails the test if one event sends more than one.
        const bool sent = state->triggers.size() == before + 1 && state->triggers.back().id == id;
        EXPECT_LE(state->triggers.size(), before + 1);
        return {machine->R2L_GetInt(NextId(), 0), sent};
    }
    bool Reset() {
        const TriggerId id = NextId();
        const std::size_t before = state->triggers.size();
        machine->L2R_TriggerId(id, 2);
        // A reset is likewise expected to send one trigger under the id that came in.
        return state->triggers.size() == before + 1 && state->triggers.back().id == id;
    }
    bool Complete() { return machine->R2L_GetBoolean(NextId(), 1); }
    TriggerId NextId() { return machine->NextTriggerId(); }

    // Runs after the members are linked, so triggers recorded during linking do not enter the
    // counts of a test.
    void SetUp() override {
        state->triggers.clear();
        complete->triggers.clear();
    }
};

TEST_F(StateMachine, TheDefaultDescriptionTogglesBetweenItsStates) {
    CInstStateMachine* placed = Make<CInstStateMachine>(268);
    // The default states are present before any text has been parsed, so output 1 still reads
    // false.
    EXPECT_FALSE(placed->R2L_GetBoolean(1, 1)) << "a new component holds the default machine, not parsed";
    EXPECT_EQ(Shape(placed->States()), (std::vector<std::string>{"0:1>2,", "2:1>0,"}));
    EXPECT_EQ(placed->CurrentState(), placed->States()[0].get());
    Describe(kDefault);
    EXPECT_TRUE(Complete());
    using Step = std::pair<std::int32_t, bool>;
    EXPECT_EQ(Event(1), Step(2, true));
    EXPECT_EQ(Event(1), Step(0, true));
    EXPECT_EQ(Event(1), Step(2, true));
    EXPECT_EQ(Event(7), Step(2, false)) << "no transition for 7";
    // The added newline makes the parse incomplete, but the states before it are still put to use.
    Describe((std::string(kDefault) + "\n").c_str());
    EXPECT_FALSE(Complete());
    EXPECT_EQ(machine->R2L_GetInt(NextId(), 0), 2) << "the number survives a rebuild";
    // The number 2 is left from the old machine while the current state is the new state 0, so
    // event 1 leads to 2. From state 2 it would have led to 0.
    EXPECT_EQ(Event(1), Step(2, true)) << "from the new initial state 0";
}

TEST_F(StateMachine, EveryParseSendsAFreshTriggerOnOutputOne) {
    Describe(kDefault);
    Describe(kDefault);
    // Parsing the same text twice sends twice: output 1 does not wait for its value to change.
    ASSERT_EQ(complete->triggers.size(), 2u);
    EXPECT_NE(complete->triggers[0].id, complete->triggers[1].id);
    const TriggerId incoming = NextId();
    machine->L2R_TriggerId(incoming, 1);
    // The id is drawn while the incoming trigger is handled, so it is higher than that trigger's
    // id.
    EXPECT_GT(complete->triggers.back().id, incoming);
}

TEST_F(StateMachine, RepeatedNumbersUndeclaredTargetsAndEmptyMachines) {
    using Step = std::pair<std::int32_t, bool>;
    // Both states numbered 3 are kept. The first has 1->3 and 2->9, the later one 1->5. Event 1
    // twice gives 3 and then 5, which shows that the target 3 means the later state; the first
    // would have given 3 again.
    Describe("s3; 1->3; 2->9; s3; 1->5; s5; 1->3;");
    EXPECT_EQ(Event(1), Step(3, true)) << "into the later state 3";
    EXPECT_EQ(Event(1), Step(5, true)) << "the later 3's transition";
    EXPECT_EQ(Event(1), Step(3, true));
    EXPECT_TRUE(Reset());
    EXPECT_EQ(machine->CurrentState(), machine->States()[0].get()) << "reset takes the first declared";
    EXPECT_EQ(Event(2), Step(9, true)) << "no state 9: the number changes";
    // After 2->9 the number reads 9, but the current state is still the first 3, whose 1->3 now
    // applies.
    EXPECT_EQ(Event(1), Step(3, true)) << "looked up in the state that was left";

    // An empty text is a complete parse with no states. The number 3 from the last event stays, as
    // there is no initial state to take one from.
    Describe("");
    EXPECT_TRUE(Complete());
    EXPECT_EQ(Event(1), Step(3, false)) << "no states: nothing";
    EXPECT_TRUE(Reset()) << "reset still sends";
    EXPECT_EQ(machine->R2L_GetInt(NextId(), 0), 3) << "and keeps the number";
}

TEST_F(StateMachine, LoadingParsesTheLinkedTextAndAnUnlinkedTextGivesNoStates) {
    text->stringValue = "s4; 1->6; s6;";
    // Loading fetches the text through the link itself; no trigger on input 1 is needed.
    machine->OnLoaded();
    EXPECT_TRUE(Complete());
    EXPECT_EQ(Shape(machine->States()), (std::vector<std::string>{"4:1>6,", "6:"}));

    CInstStateMachine* unlinked = Make<CInstStateMachine>(268);
    // With no text linked, loading parses an empty description. That replaces the default states,
    // so the list is empty and the current state is null, while the parse counts as complete.
    unlinked->OnLoaded();
    EXPECT_TRUE(unlinked->R2L_GetBoolean(1, 1));
    EXPECT_TRUE(unlinked->States().empty());
    EXPECT_EQ(unlinked->CurrentState(), nullptr);
}

TEST_F(StateMachine, TheRecordHoldsNothingOfItsOwn) {
    Describe("s1; 1->2;");
    // Neither the description nor the current number is saved, even after a parse. On loading, the
    // states come from the linked text again.
    EXPECT_TRUE(qm::test::StoreToBytes([&](CArchive& ar) { machine->SaveData(ar); }).empty());
}

}  // namespace
