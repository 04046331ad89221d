/*
 * Runs a two-input arithmetic component through tables of cases. Each case creates a component by
 * the id of its operation, links a scripted source to each input, checks the type the output has
 * taken from them and pulls the result through the getter of that type. The remaining tests build
 * the component themselves, to look at wrong getters, the cached array result, a loop from output
 * to input and the forwarding of triggers. Array operands live in the fixture, because the sources
 * only point to them.
 */
#include "components/generic/CInstAllMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>

#include "core/ProcessGlobals.h"
#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kAdd = 1042, kSub = 1043, kMult = 1044, kDiv = 1045, kMax = 1046, kMin = 1047, kMod = 1170,
              kAtan2 = 1194, kHypot = 1199;

// A value on an input: its type and its elements (one for a scalar).
struct Value {
    ConnectorTypeId type;
    // A double holds each 32-bit integer exactly, so one field can serve the Int and the Float
    // cases.
    std::vector<double> numbers;
    std::vector<std::string> texts;
};
Value Fl(double v) { return {kFloat, {v}, {}}; }
Value In(double v) { return {kInt, {v}, {}}; }
Value Tx(std::string v) { return {kString, {}, {v}}; }
Value FArr(std::vector<double> v) { return {kFloatArray, v, {}}; }
Value IArr(std::vector<double> v) { return {kIntArray, v, {}}; }
Value SArr(std::vector<std::string> v) { return {kStringArray, {}, v}; }

struct Case {
    const char* name;
    int typeId;
    Value a, b;
    Value expected;
};

// NaN is unequal to itself, so two NaNs need a rule of their own. Infinities of one sign compare
// equal, and so do 0 and -0, which means the sign of a zero result is not checked.
bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

class Arithmetic : public GenericComponentTest {
protected:
    // Links a source of the value's type to the input and then gives it the value, so the
    // component is pulled only after both are in place. Scalars are copied into the source; for
    // arrays it gets the address of a vector kept in the fixture.
    ScriptedComponent* Feed(CInst& component, int input, const Value& value) {
        ScriptedComponent* source = Source(component, input, value.type);
        switch (value.type) {
            case kFloat: source->floatValue = static_cast<float>(value.numbers[0]); break;
            case kInt: source->intValue = static_cast<std::int32_t>(value.numbers[0]); break;
            case kString: source->stringValue = CString(value.texts[0].c_str()); break;
            case kFloatArray: source->floatArray = &floats.emplace_back(value.numbers.begin(), value.numbers.end()); break;
            case kIntArray:
                source->intArray = &ints.emplace_back(value.numbers.begin(), value.numbers.end());
                break;
            case kStringArray: {
                std::vector<CString>& texts = strings.emplace_back();
                for (const std::string& text : value.texts) texts.emplace_back(text.c_str());
                source->stringArray = &texts;
                break;
            }
            default: break;
        }
        return source;
    }

    CInstAllMaths* Compute(const Case& c) {
        auto* component = Make<CInstAllMaths>(c.typeId);
        Feed(*component, 0, c.a);
        Feed(*component, 1, c.b);
        return component;
    }

    // The output type is asserted before the pull, since a getter of another type answers 0 or
    // null and would hide the real cause. The fresh trigger id makes the component compute instead
    // of returning an array kept for an earlier id.
    void Check(const Case& c) {
        SCOPED_TRACE(c.name);
        CInstAllMaths* component = Compute(c);
        ASSERT_EQ(OutputOf(*component, 0).GetType(), c.expected.type);
        const TriggerId id = component->NextTriggerId();
        switch (c.expected.type) {
            case kFloat: {
                const float got = component->R2L_GetFloat(id, 0);
                EXPECT_TRUE(SameFloat(got, static_cast<float>(c.expected.numbers[0]))) << got;
                break;
            }
            case kInt:
                EXPECT_EQ(component->R2L_GetInt(id, 0), static_cast<std::int32_t>(c.expected.numbers[0]));
                break;
            case kString: EXPECT_EQ(component->R2L_GetString(id, 0), CString(c.expected.texts[0].c_str())); break;
            case kFloatArray: {
                const std::vector<float>* got = component->R2L_GetFloatArray(id, 0);
                ASSERT_NE(got, nullptr);
                ASSERT_EQ(got->size(), c.expected.numbers.size());
                for (std::size_t i = 0; i < got->size(); ++i)
                    EXPECT_TRUE(SameFloat((*got)[i], static_cast<float>(c.expected.numbers[i]))) << i << ": " << (*got)[i];
                break;
            }
            case kIntArray: {
                const std::vector<std::int32_t>* got = component->R2L_GetIntArray(id, 0);
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(*got, std::vector<std::int32_t>(c.expected.numbers.begin(), c.expected.numbers.end()));
                break;
            }
            case kStringArray: {
                const std::vector<CString>* got = component->R2L_GetStringArray(id, 0);
                ASSERT_NE(got, nullptr);
                std::vector<CString> expected;
                for (const std::string& text : c.expected.texts) expected.emplace_back(text.c_str());
                EXPECT_EQ(*got, expected);
                break;
            }
            default: FAIL() << "no such result type";
        }
    }

    // Deques, because adding at the end leaves references to the earlier elements valid. One test
    // feeds many cases and sources keep pointers into these containers; a growing vector would
    // move its elements and leave those pointers dangling.
    std::deque<std::vector<float>> floats;
    std::deque<std::vector<std::int32_t>> ints;
    std::deque<std::vector<CString>> strings;
};

TEST_F(Arithmetic, FloatResults) {
    // Addition and division take a missing element as 0: {1, 2, 3} + {10} is {11, 2 + 0, 3 + 0},
    // and {1, 2} / {4} is {0.25, 2 / 0}. A zero divisor gives positive infinity whatever the
    // signs, even for 0 / 0, where IEEE division would give NaN. Max and min copy the longer
    // array's tail instead: min of {4} and {3, 9} is {3, 9}, while a 0 for the missing element
    // would have given {3, 0}. For atan2 the first input is x and the second y.
    const Case cases[] = {
        {"array plus scalar", kAdd, FArr({1, 2, 3}), Fl(10), FArr({11, 12, 13})},
        {"scalar minus array", kSub, Fl(10), FArr({1, 2}), FArr({9, 8})},
        {"shorter array's missing elements count 0", kAdd, FArr({1, 2, 3}), FArr({10}), FArr({11, 2, 3})},
        {"missing divisor gives infinity", kDiv, FArr({1, 2}), FArr({4}), FArr({0.25f, kInf})},
        {"ints beside a float become floats", kAdd, IArr({1, 2}), Fl(0.5f), FArr({1.5f, 2.5f})},
        {"int array and float array", kMult, IArr({2, 3}), FArr({0.5f, 2}), FArr({1, 6})},
        {"empty array and scalar", kAdd, FArr({}), Fl(3), FArr({})},
        {"negative over zero", kDiv, Fl(-1), Fl(0), Fl(kInf)},
        {"zero over zero", kDiv, Fl(0), Fl(0), Fl(kInf)},
        {"over negative zero", kDiv, Fl(1), Fl(-0.0f), Fl(kInf)},
        {"NaN divisor", kDiv, Fl(1), Fl(kNaN), Fl(kNaN)},
        {"NaN modulus", kMod, Fl(1), Fl(kNaN), Fl(kNaN)},
        {"float modulo zero", kMod, Fl(5.5f), Fl(0), Fl(0)},
        {"float modulo keeps the sign of a", kMod, Fl(-5.5f), Fl(2), Fl(-1.5f)},
        {"atan2 of x 0, y 1", kAtan2, Fl(0), Fl(1), Fl(static_cast<float>(M_PI / 2))},
        {"atan2 of x -1, y 0", kAtan2, Fl(-1), Fl(0), Fl(static_cast<float>(M_PI))},
        {"hypot without intermediate overflow", kHypot, Fl(3e30f), Fl(4e30f), Fl(5e30f)},
        {"hypot beyond the float range", kHypot, Fl(3e38), Fl(4e38), Fl(kInf)},
        {"max keeps a on NaN", kMax, Fl(kNaN), Fl(1), Fl(kNaN)},
        {"min keeps a on NaN", kMin, Fl(1), Fl(kNaN), Fl(1)},
        {"max of arrays, the longer's tail", kMax, FArr({-5, 1}), FArr({-7}), FArr({-5, 1})},
        {"min of arrays, the longer's tail", kMin, FArr({4}), FArr({3, 9}), FArr({3, 9})},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(Arithmetic, IntResults) {
    const double intMin = -2147483648.0;
    // Results keep the low 32 bits: 65536 * 65536 is 2 to the power of 32 and leaves 0, and the
    // most negative value over -1 comes back as itself. In C++ that signed overflow is undefined,
    // as is division by 0, so the component has to handle these inputs apart; a zero divisor gives
    // 0 for both division and modulo. Quotients truncate, -7 / 2 being -3, and a remainder takes
    // the sign of the dividend.
    const Case cases[] = {
        {"max of int arrays", kMax, IArr({1, 5}), IArr({3}), IArr({3, 5})},
        {"min of int arrays", kMin, IArr({1, 5}), IArr({3}), IArr({1, 5})},
        {"int array plus int", kAdd, IArr({1, 2}), In(5), IArr({6, 7})},
        {"modulo of a negative divisor", kMod, In(7), In(-2), In(1)},
        {"modulo of a negative dividend", kMod, In(-7), In(2), In(-1)},
        {"int modulo zero", kMod, In(7), In(0), In(0)},
        {"int divide by zero", kDiv, In(7), In(0), In(0)},
        {"int divide truncates toward zero", kDiv, In(-7), In(2), In(-3)},
        {"most negative over -1 wraps", kDiv, In(intMin), In(-1), In(intMin)},
        {"most negative modulo -1", kMod, In(intMin), In(-1), In(0)},
        {"addition wraps", kAdd, In(2147483647.0), In(1), In(intMin)},
        {"subtraction wraps", kSub, In(intMin), In(1), In(2147483647.0)},
        {"multiplication wraps", kMult, In(65536), In(65536), In(0)},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(Arithmetic, TextResults) {
    // A single text is appended to each element, {"a", "b"} and "x" giving {"ax", "bx"}. Between
    // two arrays the longer one sets the size, and "c" stands alone where the first array has
    // ended.
    const Case cases[] = {
        {"texts join", kAdd, Tx("ab"), Tx("cd"), Tx("abcd")},
        {"array and text", kAdd, SArr({"a", "b"}), Tx("x"), SArr({"ax", "bx"})},
        {"shorter array's missing texts are empty", kAdd, SArr({"a"}), SArr({"b", "c"}), SArr({"ab", "c"})},
    };
    for (const Case& c : cases) Check(c);
}

TEST_F(Arithmetic, UnresolvedOrOtherTypedOutputAnswersNothing) {
    auto* component = Make<CInstAllMaths>(kAdd);
    const TriggerId id = component->NextTriggerId();
    EXPECT_EQ(component->R2L_GetFloatArray(id, 0), nullptr);
    EXPECT_EQ(component->R2L_GetFloat(id, 0), 0);
    Feed(*component, 0, Fl(2));
    Feed(*component, 1, Fl(3));
    // This id was already used while the output had no type. The answer 5 shows that the earlier 0
    // was not kept for it.
    EXPECT_EQ(component->R2L_GetFloat(id, 0), 5);
    EXPECT_EQ(component->R2L_GetInt(id, 0), 0);
    EXPECT_EQ(component->R2L_GetFloatArray(id, 0), nullptr);
    EXPECT_EQ(component->R2L_GetFloat(id, 1), 0);
}

TEST_F(Arithmetic, ArrayResultIsComputedOncePerTriggerIdUnderTheAudioMutex) {
    auto* component = Make<CInstAllMaths>(kAdd);
    ScriptedComponent* source = Feed(*component, 0, FArr({1, 2}));
    Feed(*component, 1, Fl(1));
    bool held = false;
    std::vector<float>* array = source->floatArray;
    // The hook runs inside the component's own pull of its input, which is the moment at which the
    // mutex has to be held by this thread.
    source->onGetFloatArray = [&](TriggerId, WORD) {
        held = AudioMutex.IsHeldByCurrentThread();
        return array;
    };
    // Counted from here, because linking may already have pulled the source.
    const int before = source->pulls;
    const TriggerId id = component->NextTriggerId();
    const std::vector<float>* first = component->R2L_GetFloatArray(id, 0);
    const std::vector<float>* second = component->R2L_GetFloatArray(id, 0);
    EXPECT_EQ(source->pulls, before + 1);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(held);
    EXPECT_EQ(*first, (std::vector<float>{2, 3}));
    (*array)[0] = 10;
    // The source's vector was changed in place, so only a new id brings the change in: 10 + 1 and
    // 2 + 1 give {11, 3}. The same id would still answer {2, 3}.
    EXPECT_EQ(*component->R2L_GetFloatArray(component->NextTriggerId(), 0), (std::vector<float>{11, 3}));
    EXPECT_EQ(source->pulls, before + 2);
    EXPECT_EQ(component->GetCacheKind(), ArrayCacheKind::FloatArray);
}

TEST_F(Arithmetic, OutputLinkedBackToAnInputReadsTheOldResult) {
    auto* component = Make<CInstAllMaths>(kAdd);
    // Both types are fixed first, so the output is a Float array before it is linked back to input
    // 0.
    component->SetInputType(0, kFloatArray);
    component->SetInputType(1, kFloatArray);
    Feed(*component, 1, FArr({1, 1, 1}));
    ConnectAndNotify(*root(), OutputOf(*component, 0), InputOf(*component, 0));
    // The pull through the loop must end rather than recurse. Input 0 reads the component's own
    // previous result, still empty, so its elements count as 0 and 0 + 1 gives 1 three times.
    EXPECT_EQ(*component->R2L_GetFloatArray(component->NextTriggerId(), 0), (std::vector<float>{1, 1, 1}));
}

TEST_F(Arithmetic, TriggerIsForwardedOncePerId) {
    auto* component = Make<CInstAllMaths>(kMult);
    ScriptedComponent* sink = Sink(*component, 0, kFloat);
    sink->triggers.clear();
    const TriggerId id = component->NextTriggerId();
    component->L2R_TriggerId(id, 0);
    // The id has already passed from input 0, so its arrival at input 1 is dropped. A trigger that
    // reaches both inputs over two paths is thus passed on once.
    component->L2R_TriggerId(id, 1);
    component->L2R_TriggerId(id + 1, 1);
    ASSERT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(sink->triggers[0].id, id);
    EXPECT_EQ(sink->triggers[1].id, id + 1);
}

}  // namespace
