/*
 * Checks how an output connector answers typed pulls, renders its value as text and pushes
 * triggers along its links. ScriptedComponents stand at both ends: on the source side a test sets
 * plain fields that pulls read, and on the target side they record what arrives or run a callback.
 * The conversion tests pull through linked inputs, so input, link, output and owner all take part.
 * The push tests call the output directly and then look at the recorded triggers, link positions
 * and depth counters, which must be back at zero once a push has ended.
 */
#include "core/CConnectorOut.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <locale.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/MouseMessage.h"
#include "core/CConnectorIn.h"
#include "core/CLink.h"
#include "support/MissingTool.h"
#include "support/ScriptedComponent.h"
#include "core/CSynth.h"

namespace {

// A source component with one output, linked to an input of each scalar type on a reader, so
// that every pull crosses a link as it does in a schematic.
struct ConversionRig {
    // sourceTypeId goes to the source component only. The default 14 gives ordinary behaviour,
    // while 1074 switches on the rule for outputs named "Unique ID" tested further down.
    ConversionRig(CSynth& synth, CInstCustom& module, ConnectorTypeId outputType, std::int16_t sourceTypeId = 14)
        : source(&synth, &module, sourceTypeId), reader(&synth, &module) {
        source.AddOutput(outputType);
        // This order fixes the indices used by the readers below: type 3 becomes In(0), 2 In(1),
        // 15 In(2) and 1 In(3). Each input is linked right after it is added, when its index is
        // the count minus one. Changing the list means changing the readers too.
        for (ConnectorTypeId type : {3, 2, 15, 1}) {
            reader.AddInput(type);
            ConnectComponents(module, source.Out(0), reader.In(static_cast<int>(reader.GetInputCount()) - 1));
        }
    }
    // All four readers pull with the same id 1. Tests change the source between two such pulls and
    // expect the new value, so a pull may not be answered from a result remembered for its id.
    std::int32_t AsInt() { return reader.In(0).R2L_GetInt(1); }
    float AsFloat() { return reader.In(1).R2L_GetFloat(1); }
    bool AsBoolean() { return reader.In(2).R2L_GetBoolean(1); }
    std::string AsString() { return std::string(reader.In(3).R2L_GetString(1).View()); }

    // Members are destroyed in reverse order, so the reader goes first, while the source at the
    // other end of its four links still exists.
    ScriptedComponent source;
    ScriptedComponent reader;
};

struct OutputConversion : ::testing::Test {
    CSynth synth;
    // Takes the address of synth, so it has to be declared after it. The rigs built inside the
    // tests are locals and are gone before either of them.
    TestModule module{&synth};
};

// One row: the type of the output, a setter for its owner, and what each of the four scalar pulls
// must then return. The name only labels a failure.
struct ConversionCase {
    const char* name;
    ConnectorTypeId outputType;
    // Runs on the source after the output is created and linked. Fields it leaves alone keep their
    // defaults, and rows with an empty setter rely on those being zero, false, empty or null.
    std::function<void(ScriptedComponent&)> holds;
    std::int32_t asInt;
    float asFloat;
    bool asBoolean;
    const char* asString;
};

// The setters store the addresses of these vectors in a component, so they live at namespace scope
// and outlast every rig that points at them.
std::vector<float> g_threeFloats{1, 2.5f, 3};
std::vector<float> g_noFloats;
std::vector<std::int32_t> g_twoInts{4, -5};
std::vector<CString> g_twoTexts{"a", "b c"};

// The returned setter captures the pointer, not the characters, so the text must outlive the
// table. String literals do.
auto Text(const char* text) {
    return [text](ScriptedComponent& c) { c.stringValue = text; };
}
auto Float(float value) {
    return [value](ScriptedComponent& c) { c.floatValue = value; };
}

// Text gives an int from its leading digits and a float from its leading number, so "  -3e2x"
// reads as -3 and as -300. Its boolean is true only for a whole truth word in either case, which
// is why "12abc" is 12 yet false. Floats truncate toward zero unless they lie a hair from the next
// whole number: 2.999995 gives 3, but 2.99999 and 2.5 give 2. Values beyond the int range stop at
// INT32_MAX. Float and string arrays read as their element count, and null arrays like empty ones.
const ConversionCase kConversions[] = {
    {"truth word TRUE", 1, Text("TRUE"), 1, 1.0f, true, "TRUE"},
    {"truth word yes", 1, Text("yes"), 1, 1.0f, true, "yes"},
    {"truth word t", 1, Text("t"), 1, 1.0f, true, "t"},
    {"truth word Y", 1, Text("Y"), 1, 1.0f, true, "Y"},
    {"truth word On", 1, Text("On"), 1, 1.0f, true, "On"},
    {"no trimming of truth words", 1, Text(" yes"), 0, 0.0f, false, " yes"},
    {"not a whole truth word", 1, Text("yess"), 0, 0.0f, false, "yess"},
    {"leading number", 1, Text("12abc"), 12, 12.0f, false, "12abc"},
    {"decimal text", 1, Text("12.7"), 12, 12.7f, false, "12.7"},
    {"white space and sign", 1, Text("  -3e2x"), -3, -300.0f, false, "  -3e2x"},
    {"no number", 1, Text("abc"), 0, 0.0f, false, "abc"},
    {"text beyond int range saturates", 1, Text("99999999999"), INT32_MAX, 99999999999.0f, false, "99999999999"},
    {"float nudged up", 2, Float(2.999995f), 3, 2.999995f, true, "2.99999"},
    {"float nudged down", 2, Float(-2.999995f), -3, -2.999995f, true, "-2.99999"},
    {"float too far to nudge", 2, Float(2.99999f), 2, 2.99999f, true, "2.99999"},
    {"float 1.999995", 2, Float(1.999995f), 2, 1.999995f, true, "1.99999"},
    {"float 1.99999", 2, Float(1.99999f), 1, 1.99999f, true, "1.99999"},
    {"float 2.5 truncates", 2, Float(2.5f), 2, 2.5f, true, "2.5"},
    {"tiny negative float", 2, Float(-0.000005f), 0, -0.000005f, true, "-5e-06"},
    {"a third", 2, Float(1.0f / 3.0f), 0, 1.0f / 3.0f, true, "0.333333"},
    {"float beyond int range saturates", 2, Float(3e9f), INT32_MAX, 3e9f, true, "3e+09"},
    {"zero float", 2, Float(0.0f), 0, 0.0f, false, "0"},
    {"int", 3, [](ScriptedComponent& c) { c.intValue = -7; }, -7, -7.0f, true, "-7"},
    {"zero int", 3, [](ScriptedComponent&) {}, 0, 0.0f, false, "0"},
    {"trigger ignores its owner", 9,
     [](ScriptedComponent& c) {
         // Every scalar field is filled so that a reading taken from any of them would show. The
         // expected results stay 0, false and empty.
         c.intValue = 5;
         c.floatValue = 5;
         c.boolValue = true;
         c.stringValue = "5";
     },
     0, 0.0f, false, ""},
    {"boolean true", 15, [](ScriptedComponent& c) { c.boolValue = true; }, 1, 1.0f, true, "True"},
    {"boolean false", 15, [](ScriptedComponent&) {}, 0, 0.0f, false, "False"},
    {"float array of three", 23, [](ScriptedComponent& c) { c.floatArray = &g_threeFloats; }, 3, 3.0f, true,
     "1\r\n2.5\r\n3\r\n"},
    {"empty float array", 23, [](ScriptedComponent& c) { c.floatArray = &g_noFloats; }, 0, 0.0f, false, ""},
    {"null float array", 23, [](ScriptedComponent&) {}, 0, 0.0f, false, ""},
    {"int array asks its owner for int and boolean", 24,
     [](ScriptedComponent& c) {
         // The int 9 differs from the element count 2, which shows where each reading comes from:
         // int and boolean from the owner's own fields, float from the count, text from the
         // elements. boolValue is left false, so the boolean is false although the array holds two
         // elements.
         c.intArray = &g_twoInts;
         c.intValue = 9;
     },
     9, 2.0f, false, "4\r\n-5\r\n"},
    {"string array", 33, [](ScriptedComponent& c) { c.stringArray = &g_twoTexts; }, 2, 2.0f, true, "a\r\nb c\r\n"},
    {"null string array", 33, [](ScriptedComponent&) {}, 0, 0.0f, false, ""},
    {"value asks its owner", 51,
     [](ScriptedComponent& c) {
         // The four values cannot be derived from one another: converting 0.5 to int would give 0
         // rather than 4, and "v" holds no number. Each pull must therefore reach its own field.
         c.intValue = 4;
         c.floatValue = 0.5f;
         c.boolValue = true;
         c.stringValue = "v";
     },
     4, 0.5f, true, "v"},
};

TEST_F(OutputConversion, EveryOutputTypeReadsAsEveryScalarType) {
    for (const ConversionCase& c : kConversions) {
        // A fresh rig per row keeps one row's values from reaching the next, which matters for the
        // rows whose setter is empty.
        ConversionRig rig(synth, module, c.outputType);
        c.holds(rig.source);
        EXPECT_EQ(rig.AsInt(), c.asInt) << c.name;
        EXPECT_FLOAT_EQ(rig.AsFloat(), c.asFloat) << c.name;
        EXPECT_EQ(rig.AsBoolean(), c.asBoolean) << c.name;
        EXPECT_EQ(rig.AsString(), c.asString) << c.name;
    }
}

// The table above expects "0.333333" for the same third. With the exact display switched on, eight
// significant digits appear, both for a single float and for each array element.
TEST_F(OutputConversion, ExactFloatsShowEightDigits) {
    ScopedDisplayExactFloats exact(true);
    ConversionRig rig(synth, module, 2);
    rig.source.floatValue = 1.0f / 3.0f;
    EXPECT_EQ(rig.AsString(), "0.33333334");
    std::vector<float> floats{1.0f / 3.0f};
    // Retyping a linked output takes effect at the next pull, with no need to link it again.
    rig.source.Out(0).SetType(23);
    rig.source.floatArray = &floats;
    EXPECT_EQ(rig.AsString(), "0.33333334\r\n");
}

// Two conditions must meet: the owner's type id 1074 and the output's name. Once they do, the
// declared type no longer matters, and even type 9, which otherwise reads as 0, returns the
// owner's intValue.
TEST_F(OutputConversion, IoBoardUniqueOutputsReadTheOwnersIntWhateverTheirType) {
    ConversionRig rig(synth, module, 1, 1074);
    rig.source.stringValue = "abc";
    rig.source.intValue = 77;
    // The output has no special name yet, so the text rule applies: "abc" has no leading number
    // and gives 0 instead of 77.
    EXPECT_EQ(rig.AsInt(), 0);
    rig.source.Out(0).SetName("Unique ID");
    EXPECT_EQ(rig.AsInt(), 77);
    rig.source.Out(0).SetType(9);
    EXPECT_EQ(rig.AsInt(), 77);
}

// The counterpart of the test above, with the same name and values but the default source type id.
// The name alone changes nothing, and "abc" still reads as 0.
TEST_F(OutputConversion, OtherComponentsReadUniqueOutputsByType) {
    ConversionRig rig(synth, module, 1);
    rig.source.Out(0).SetName("Unique ID");
    rig.source.stringValue = "abc";
    rig.source.intValue = 77;
    EXPECT_EQ(rig.AsInt(), 0);
}

TEST_F(OutputConversion, NumbersReadTheSameUnderACommaLocale) {
    // Replaces only the numeric category in a copy of the global locale. A conversion that
    // followed the thread's locale would stop at the point in "12.75" and return 12, and would
    // write 0.5 as "0,5".
    locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", duplocale(LC_GLOBAL_LOCALE));
    if (!comma) QM_SKIP_OR_FAIL_WITHOUT_TOOL("no comma-decimal locale installed");
    ConversionRig rig(synth, module, 1);
    rig.source.stringValue = "12.75";
    // uselocale affects the calling thread only and returns the locale it had before, which is
    // needed to restore it.
    locale_t previous = uselocale(comma);
    const float asFloat = rig.AsFloat();
    rig.source.Out(0).SetType(2);
    rig.source.floatValue = 0.5f;
    const std::string asString = rig.AsString();
    // The thread has to leave the comma locale before it is freed. Both readings were copied into
    // locals, so the checks can wait until the normal locale is back.
    uselocale(previous);
    freelocale(comma);
    EXPECT_FLOAT_EQ(asFloat, 12.75f);
    EXPECT_EQ(asString, "0.5");
}

// With a null owner there is no one to ask, so each pull has to fall back to 0, false, empty text
// or a null array, whatever the output's type.
TEST(CConnectorOut, WithoutOwnerEveryPullIsNeutral) {
    CConnectorOut output(nullptr, 0, 0, 0);
    for (ConnectorTypeId type : {1, 2, 3, 15, 23, 51}) {
        output.SetType(type);
        EXPECT_EQ(output.R2L_GetInt(1), 0);
        EXPECT_EQ(output.R2L_GetFloat(1), 0.0f);
        EXPECT_FALSE(output.R2L_GetBoolean(1));
        EXPECT_TRUE(output.R2L_GetString(1).IsEmpty());
        EXPECT_EQ(output.R2L_GetFloatArray(1), nullptr);
    }
    output.SetType(23);
    EXPECT_EQ(CString(output.GetValueText()), CString("[]"));
    // With neither owner nor links the push reaches nobody, yet it is still counted as activity.
    output.Send(1);
    EXPECT_EQ(output.GetActivityCount(), 1u);
}

// --- Value text

struct ValueTextCase {
    const char* name;
    ConnectorTypeId type;
    std::function<void(ScriptedComponent&)> holds;
    const char* text;
};

std::vector<float> g_thirtyOneFloats = [] {
    std::vector<float> values;
    for (int i = 1; i <= 31; ++i) values.push_back(static_cast<float>(i));
    return values;
}();
// Copies the first thirty elements of the vector above. Globals in one source file are initialised
// in the order they are defined, so this one has to follow it.
std::vector<float> g_thirtyFloats(g_thirtyOneFloats.begin(), g_thirtyOneFloats.end() - 1);
std::vector<std::int32_t> g_ints{-1, 2};
// The second text has 36 characters, so six are cut. The text in the next vector has exactly
// thirty and marks the limit that is still shown whole.
std::vector<CString> g_longText{"short", "abcdefghijklmnopqrstuvwxyz0123456789"};
std::vector<CString> g_exactlyThirty{"abcdefghijklmnopqrstuvwxyz0123"};

// Arrays appear in brackets with ", " between elements. After thirty elements ",..." stands for
// the rest, so thirty floats end in "30]" and thirty-one in "30,...]". Within a string array a
// text longer than thirty characters is cut there and followed by "...". Types 9 and 13 have no
// text at all.
const ValueTextCase kValueTexts[] = {
    {"string", 1, Text("hello"), "hello"},
    {"float", 2, Float(0.1f), "0.1"},
    {"int", 3, [](ScriptedComponent& c) { c.intValue = -42; }, "-42"},
    {"true", 15, [](ScriptedComponent& c) { c.boolValue = true; }, "True"},
    {"false", 15, [](ScriptedComponent&) {}, "False"},
    {"float array", 23, [](ScriptedComponent& c) { c.floatArray = &g_threeFloats; }, "[1, 2.5, 3]"},
    {"thirty floats", 23, [](ScriptedComponent& c) { c.floatArray = &g_thirtyFloats; },
     "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, "
     "30]"},
    {"thirty-one floats", 23, [](ScriptedComponent& c) { c.floatArray = &g_thirtyOneFloats; },
     "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, "
     "30,...]"},
    {"null array", 23, [](ScriptedComponent&) {}, "[]"},
    {"int array", 24, [](ScriptedComponent& c) { c.intArray = &g_ints; }, "[-1, 2]"},
    {"long texts are cut", 33, [](ScriptedComponent& c) { c.stringArray = &g_longText; },
     "[short, abcdefghijklmnopqrstuvwxyz0123...]"},
    {"thirty characters are not cut", 33, [](ScriptedComponent& c) { c.stringArray = &g_exactlyThirty; },
     "[abcdefghijklmnopqrstuvwxyz0123]"},
    {"trigger", 9, [](ScriptedComponent&) {}, ""},
    {"colour", 13, [](ScriptedComponent&) {}, ""},
};

TEST(ConnectorValueText, OutputsShowTheirValueByType) {
    CSynth synth;
    TestModule module{&synth};
    for (const ValueTextCase& c : kValueTexts) {
        ScriptedComponent component(&synth, &module);
        component.AddOutput(c.type);
        c.holds(component);
        EXPECT_EQ(std::string(component.Out(0).GetValueText().View()), c.text) << c.name;
    }
}

TEST(ConnectorValueText, ExactFloatsAndInputsShowTheMergedValue) {
    CSynth synth;
    TestModule module{&synth};
    ScriptedComponent a(&synth, &module), b(&synth, &module), target(&synth, &module);
    a.AddOutput(2);
    b.AddOutput(2);
    target.AddInput(2);
    ConnectComponents(module, a.Out(0), target.In(0));
    ConnectComponents(module, b.Out(0), target.In(0));
    a.floatValue = 1.0f / 3.0f;
    b.floatValue = 1.0f;
    // The input adds what its two links deliver, 1/3 from a and 1 from b, before turning the sum
    // into text with six significant digits.
    EXPECT_EQ(std::string(target.In(0).GetValueText().View()), "1.33333");
    ScopedDisplayExactFloats exact(true);
    EXPECT_EQ(std::string(target.In(0).GetValueText().View()), "1.3333334");
    // Each display pulls with a fresh id.
    EXPECT_EQ(synth.GetTriggerCounter(), 2u);
}

// --- Pushes

struct OutputSend : ::testing::Test {
    CSynth synth;
    TestModule module{&synth};
    ScriptedComponent source{&synth, &module};
    // Held by pointer so that a component keeps its address when the vector grows, since links and
    // the references returned by AddTarget refer to it. Tests also drop entries to destroy a
    // target together with its link.
    std::vector<std::unique_ptr<ScriptedComponent>> targets;

    // The order of calls is the order of the source's links, and the delivery tests depend on it.
    ScriptedComponent& AddTarget() {
        targets.push_back(std::make_unique<ScriptedComponent>(&synth, &module));
        targets.back()->AddInput(2);
        ConnectComponents(module, source.Out(0), targets.back()->In(0));
        return *targets.back();
    }
    // AddTarget links to Out(0), so the output must exist before a test body runs.
    void SetUp() override { source.AddOutput(2); }
};

TEST_F(OutputSend, FanOutIsActiveWhileTwoOrMoreLinksAreServed) {
    std::vector<bool> seen;
    for (int i = 0; i < 2; ++i) {
        // The callback runs inside Send, the only time at which the fan-out state can be seen from
        // outside.
        AddTarget().onTrigger = [&](TriggerId, WORD) { seen.push_back(source.IsFanOutActive()); };
    }
    source.Out(0).Send(1);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_EQ(synth.GetFanOutDepth(), 0);

    seen.clear();
    // Destroying the target removes its link as well. One link is left, and a push over a single
    // link does not count as fan-out.
    targets.pop_back();
    source.Out(0).Send(2);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST_F(OutputSend, DeliveryIsDepthFirst) {
    std::vector<std::string> order;
    ScriptedComponent& first = AddTarget();
    ScriptedComponent& second = AddTarget();
    ScriptedComponent downstream(&synth, &module);
    first.AddOutput(2);
    downstream.AddInput(2);
    ConnectComponents(module, first.Out(0), downstream.In(0));
    // Forwarding from inside the callback nests a second Send in the first. The nested push runs
    // to its end before the outer one moves on to the second target, hence first, downstream,
    // second. The id 7 travels along unchanged.
    first.onTrigger = [&](TriggerId id, WORD) {
        order.push_back("first");
        first.Out(0).Send(id);
    };
    second.onTrigger = [&](TriggerId, WORD) { order.push_back("second"); };
    downstream.onTrigger = [&](TriggerId, WORD) { order.push_back("downstream"); };
    source.Out(0).Send(7);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "downstream", "second"}));
    EXPECT_EQ(downstream.triggers.at(0).id, 7u);
    // Activity counts pushes, not deliveries: the output served two links here but counts one.
    EXPECT_EQ(source.Out(0).GetActivityCount(), 1u);
    EXPECT_EQ(first.In(0).GetActivityCount(), 1u);
}

TEST_F(OutputSend, SendSurvivesATargetThatDestroysALaterLink) {
    ScriptedComponent& a = AddTarget();
    ScriptedComponent& b = AddTarget();
    ScriptedComponent& c = AddTarget();
    // Removes c's link while the source is still walking its links and has not reached c. The walk
    // must notice this, still serve b, and not touch the destroyed link.
    a.onTrigger = [&](TriggerId, WORD) { c.In(0).GetLinks().front()->Destroy(); };
    source.Out(0).Send(1);
    EXPECT_EQ(b.triggers.size(), 1u);
    EXPECT_TRUE(c.triggers.empty());
    EXPECT_EQ(synth.GetFanOutDepth(), 0);
    EXPECT_EQ(source.Out(0).GetLinks().size(), 2u);
}

// An output with one link sends straight to it; every change of the list or of that link's
// target must change where the push goes.
TEST_F(OutputSend, APushFollowsEveryChangeOfTheLinks) {
    ScriptedComponent& a = AddTarget();
    ScriptedComponent& b = AddTarget();
    ScriptedComponent c(&synth, &module);
    c.AddInput(2);
    // Clears the records first, so the returned counts for a, b and c belong to this one push.
    const auto send = [&] {
        for (ScriptedComponent* target : {&a, &b, &c}) target->triggers.clear();
        source.Out(0).Send(source.NextTriggerId());
        return std::vector<std::size_t>{a.triggers.size(), b.triggers.size(), c.triggers.size()};
    };
    using Counts = std::vector<std::size_t>;
    EXPECT_EQ(send(), (Counts{1, 1, 0}));

    a.In(0).GetLinks().front()->Destroy();
    EXPECT_EQ(send(), (Counts{0, 1, 0}));

    // Only b's link is left now. SetTarget moves its far end to c without changing the source's
    // list, so a target remembered from the previous push would be wrong here.
    CLink* link = source.Out(0).GetLinks().front();
    link->SetTarget(&c.In(0));
    EXPECT_EQ(send(), (Counts{0, 0, 1}));

    link->DetachFromSource();
    EXPECT_EQ(send(), (Counts{0, 0, 0}));
    // The link kept its target while detached, so reattaching sends pushes to c again.
    link->ReattachSource();
    EXPECT_EQ(send(), (Counts{0, 0, 1}));

    ConnectComponents(module, source.Out(0), a.In(0));
    EXPECT_EQ(send(), (Counts{1, 0, 1}));
    link->Destroy();
    EXPECT_EQ(send(), (Counts{1, 0, 0}));
}

// The fan-out depth and the links' push depths come back down when a push throws part way, so
// the next push is counted from zero.
TEST_F(OutputSend, AnExceptionInsideAPushLeavesEveryDepthAsItWas) {
    ScriptedComponent& first = AddTarget();
    // The second target is never looked at. It is there because a single link would not raise the
    // fan-out depth, and the test needs that depth raised when the exception passes through.
    AddTarget();
    ScriptedComponent downstream(&synth, &module);
    first.AddOutput(2);
    downstream.AddInput(2);
    CLink* inner = ConnectComponents(module, first.Out(0), downstream.In(0));
    // Puts the throw two pushes deep, so it unwinds through the inner Send and link as well as the
    // outer ones, and each level has to restore its own counter.
    first.onTrigger = [&](TriggerId id, WORD) { first.Out(0).Send(id); };
    downstream.onTrigger = [](TriggerId, WORD) { throw std::runtime_error("inside"); };
    EXPECT_THROW(source.Out(0).Send(1), std::runtime_error);
    EXPECT_EQ(synth.GetFanOutDepth(), 0);
    EXPECT_FALSE(source.IsFanOutActive());
    for (CLink* link : source.Out(0).GetLinks()) EXPECT_EQ(link->GetPushDepth(), 0);
    EXPECT_EQ(inner->GetPushDepth(), 0);
}

TEST_F(OutputSend, MouseEventsGoLastLinkFirstUntilStopped) {
    ScriptedComponent& first = AddTarget();
    ScriptedComponent& second = AddTarget();
    ScriptedComponent& third = AddTarget();
    // Mouse messages visit third, second, first, the reverse of Send. The second takes the
    // message, so the first never sees it.
    second.handlesMouse = true;
    MouseMessage message(MouseMessage::Move, {1, 1}, 8);
    source.Out(0).L2R_MouseEvent(1, &message);
    EXPECT_EQ(third.mouseEvents.size(), 1u);
    EXPECT_EQ(second.mouseEvents.size(), 1u);
    EXPECT_TRUE(first.mouseEvents.empty());
    EXPECT_EQ(message.handled, 1);

    // Handled alone goes on; a message stopped before it arrives reaches no link.
    MouseMessage handled(MouseMessage::Move, {1, 1}, 8);
    handled.handled = 1;
    // Now no target takes the message. Although it arrives already marked as handled, it travels
    // all the way to the first link.
    second.handlesMouse = false;
    source.Out(0).L2R_MouseEvent(2, &handled);
    EXPECT_EQ(first.mouseEvents.size(), 1u);
    MouseMessage stopped(MouseMessage::Move, {1, 1}, 8);
    stopped.stop = 1;
    source.Out(0).L2R_MouseEvent(3, &stopped);
    // Both counts come from the two earlier messages, so the stopped one added nothing.
    EXPECT_EQ(third.mouseEvents.size(), 2u);
    EXPECT_EQ(first.mouseEvents.size(), 1u);
}

TEST_F(OutputSend, InputTypeIsTheFirstThatIsNeitherEmptyNorTemplate) {
    ScriptedComponent& a = AddTarget();
    ScriptedComponent& b = AddTarget();
    ScriptedComponent& c = AddTarget();
    // a and b combine 0 and 20 in opposite ways between connector type and component answer.
    // Neither value counts as a type, so the search goes on to c and returns 3.
    a.In(0).SetType(20);
    a.inputTypeAnswer = 0;
    b.In(0).SetType(0);
    b.inputTypeAnswer = 20;
    c.In(0).SetType(3);
    EXPECT_EQ(source.Out(0).L2R_GetInputType(1), 3);
    // Now no link offers a usable type, and the result is 0.
    c.In(0).SetType(0);
    EXPECT_EQ(source.Out(0).L2R_GetInputType(1), 0);
}

TEST_F(OutputSend, RemoveLinkRenumbersTheSourcePositions) {
    for (int i = 0; i < 4; ++i) AddTarget();
    // Destroys the second target and its link. The links at positions 0, 2 and 3 must close the
    // gap and become 0, 1 and 2.
    targets.erase(targets.begin() + 1);
    std::vector<int> positions;
    for (CLink* link : source.Out(0).GetLinks()) positions.push_back(link->GetSourcePosition());
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));
}

// One notification has two effects: the owner hears of it once, with 0 for its only output, and
// the linked target is asked once to relink.
TEST_F(OutputSend, LinkChangeTellsTheOwnerAndRelinksDownstream) {
    ScriptedComponent& target = AddTarget();
    source.Out(0).NotifyLinksChanged();
    EXPECT_EQ(source.outputLinkChanges, (std::vector<WORD>{0}));
    EXPECT_EQ(target.reLinks.size(), 1u);
}

TEST_F(OutputSend, InOutTypeRequestsReachTheOwnerOnlyWhileLinked) {
    struct Typed : ScriptedComponent {
        using ScriptedComponent::ScriptedComponent;
        int requests = 0;
        // Counts the requests that reach the owner, whatever type they carry.
        void R2L_SetInOutType(TriggerId, ConnectorTypeId, WORD) override { ++requests; }
    };
    Typed typed(&synth, &module);
    typed.AddOutput(39);
    // Called directly on an output without links, so the request ends there.
    typed.Out(0).R2L_SetInOutType(1, 6);
    EXPECT_EQ(typed.requests, 0);
    ScriptedComponent target(&synth, &module);
    target.AddInput(39);
    ConnectComponents(module, typed.Out(0), target.In(0));
    // Made at the target's input this time: it crosses the link to the output and goes on to its
    // owner.
    target.In(0).R2L_SetInOutType(2, 6);
    EXPECT_EQ(typed.requests, 1);
}

TEST(CConnectorOut, ValueOutputTypes) {
    // Starts below zero and runs past 51, the highest accepted type, so the array types 23, 24 and
    // 33 and the type 9 are shown to be refused.
    for (ConnectorTypeId type = -1; type < 60; ++type) {
        const bool expected = type == 1 || type == 2 || type == 3 || type == 15 || type == 51;
        EXPECT_EQ(IsValueOutputType(type), expected) << type;
    }
}

}  // namespace
