/*
 * Checks the components that build, edit, measure and reshape float arrays. Scripted sources
 * supply values that a component pulls when it works, a trigger on a certain input makes it work,
 * and recording sinks count what it sends on. Sources point at local vectors, so a test can change
 * a vector in place and trigger again to feed new data. Which inputs start work and which only
 * supply a value depends on the component, so the input index passed to Trigger matters. The tests
 * check what is sent as closely as the values, including the cases where nothing may be sent.
 */
#include <clocale>
#include <cmath>
#include <cstdint>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "support/MidiComponents.h"
#include "support/MissingTool.h"

namespace {

using namespace connector_types;
using Floats = std::vector<float>;

// The array components on the shared component fixture: factory-made components, scripted sources
// and recording sinks.
class FloatArrays : public MidiComponentTest {
protected:
    TriggerId Fresh() { return synth.NextTriggerId(); }
    // Returns a copy, and an empty array when the component gives null; a test that has to tell
    // the two apart must call R2L_GetFloatArray itself.
    static Floats ArrayOf(CInst& component, WORD output = 0) {
        const Floats* array = component.R2L_GetFloatArray(1, output);
        return array ? *array : Floats{};
    }
    // Takes a fresh id each time because a component can ignore an id it already knows, as the
    // normalising test below shows.
    void Trigger(CInst& component, WORD input) { component.L2R_TriggerId(Fresh(), input); }
};

TEST_F(FloatArrays, EditableSetsInsertsAndRemoves) {
    // Input 0 is the value and input 1 the index; a trigger on 2 sets, on 3 clears, on 4 takes
    // over the linked array, on 5 inserts and on 6 removes. Output 2 gives the size.
    CInst* array = Make(350);
    ScriptedComponent* value = Source(*array, 0, kFloat);
    ScriptedComponent* index = Source(*array, 1, kInt);
    const auto sinks = Sinks(*array, 3, kFloat);

    // Setting element 5 of an empty array grows it to six elements and fills the gap with zeros.
    value->floatValue = 7;
    index->intValue = 5;
    Trigger(*array, 2);
    EXPECT_EQ(ArrayOf(*array), (Floats{0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1})) << "the size changed";
    EXPECT_EQ(array->R2L_GetInt(1, 2), 6);

    index->intValue = 1;
    Trigger(*array, 2);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{2, 2, 1})) << "same size: no size output";

    index->intValue = -1;
    Trigger(*array, 2);
    Trigger(*array, 5);
    Trigger(*array, 6);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{2, 2, 1})) << "a negative index does nothing";

    ScriptedComponent* contents = Source(*array, 4, kFloatArray);
    Floats source{1, 2, 3};
    contents->floatArray = &source;
    Trigger(*array, 4);
    // Inserting at 2 moves the old element 2 up, so 1, 2, 3 becomes 1, 2, 9, 3.
    value->floatValue = 9;
    index->intValue = 2;
    Trigger(*array, 5);
    EXPECT_EQ(ArrayOf(*array), (Floats{1, 2, 9, 3}));
    index->intValue = 4;
    Trigger(*array, 5);
    EXPECT_EQ(ArrayOf(*array), (Floats{1, 2, 9, 3, 9})) << "at the size it appends";
    index->intValue = 0;
    Trigger(*array, 6);
    EXPECT_EQ(ArrayOf(*array), (Floats{2, 9, 3, 9}));
    // After the removal four elements are left, so 4 is the first index outside the array. An
    // insert accepts it, a removal doesn't.
    index->intValue = 4;
    const auto before = Counts(sinks);
    Trigger(*array, 6);
    EXPECT_EQ(Counts(sinks), before) << "removing outside the array does nothing";

    Trigger(*array, 3);
    EXPECT_TRUE(ArrayOf(*array).empty());
    EXPECT_EQ(Counts(sinks)[1], before[1]) << "clearing sends no change trigger";
    contents->floatArray = nullptr;
    // The vector has data again, but the source no longer points at it, so the trigger finds no
    // array.
    source = {5};
    Trigger(*array, 4);
    EXPECT_TRUE(ArrayOf(*array).empty()) << "no array: empty";
}

TEST_F(FloatArrays, EditableTextIsOneCLocaleLinePerElement) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text behind the returned pointer may change with the next setlocale call, so the name is
    // copied before the locale is switched.
    const std::string saved = previous ? previous : "C";
    // German writes the decimal mark as a comma, so formatting by the current locale would give
    // 1,500000 and fail the comparison.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("no de_DE.UTF-8 locale (scripts/setup makes it)");
    CInst* array = Make(350);
    ScriptedComponent* contents = Source(*array, 4, kFloatArray);
    Floats source{1.5f, -2};
    contents->floatArray = &source;
    Trigger(*array, 4);
    EXPECT_STREQ(array->R2L_GetString(1, 0).GetString(), "1.500000\r\n-2.000000\r\n");
    // The locale belongs to the whole process, so it is put back for the tests that run later.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(FloatArrays, FixedSizeFillsAfterTheSource) {
    // Input 0 is the source array, 1 the size and 2 the fill value; the trigger on input 3 builds
    // the result.
    CInst* fixed = Make(614);
    ScriptedComponent* size = Source(*fixed, 1, kInt);
    Source(*fixed, 2, kFloat)->floatValue = 9;
    ScriptedComponent* sink = Sink(*fixed, 0, kFloatArray);
    size->intValue = 4;
    Trigger(*fixed, 3);
    EXPECT_EQ(ArrayOf(*fixed), (Floats{9, 9, 9, 9})) << "unlinked source";

    Floats source{1, 2};
    Source(*fixed, 0, kFloatArray)->floatArray = &source;
    // Size 4 against two source elements keeps 1, 2 and adds the fill value 9 twice.
    Trigger(*fixed, 3);
    EXPECT_EQ(ArrayOf(*fixed), (Floats{1, 2, 9, 9}));
    size->intValue = -3;
    Trigger(*fixed, 3);
    EXPECT_TRUE(ArrayOf(*fixed).empty());
    EXPECT_EQ(sink->triggers.size(), 3u) << "sent in every case";
    EXPECT_EQ(fixed->R2L_GetFloatArray(1, 1), nullptr);
}

TEST_F(FloatArrays, DrawLinesBetweenPoints) {
    // A trigger on input 0 applies the size. A trigger on input 4 draws from the last point to the
    // one given by index and value, as long as the pen input is true.
    CInst* draw = Make(613);
    ScriptedComponent* size = Source(*draw, 0, kInt);
    ScriptedComponent* index = Source(*draw, 1, kInt);
    ScriptedComponent* value = Source(*draw, 2, kFloat);
    ScriptedComponent* pen = Source(*draw, 3, kBoolean);
    ScriptedComponent* sink = Sink(*draw, 0, kFloatArray);
    size->intValue = 8;
    Trigger(*draw, 0);
    ASSERT_EQ(ArrayOf(*draw).size(), 8u);

    pen->boolValue = true;
    index->intValue = 2;
    value->floatValue = 0;
    Trigger(*draw, 4);
    index->intValue = 6;
    value->floatValue = 4;
    // The line from 2 with value 0 to 6 with value 4 rises by 1 per element, so elements 2 to 5
    // get 0, 1, 2, 3 and the end point is left out.
    Trigger(*draw, 4);
    EXPECT_EQ(ArrayOf(*draw), (Floats{0, 0, 0, 1, 2, 3, 0, 0})) << "element 6 waits for the next segment";
    index->intValue = 4;
    value->floatValue = 8;
    // Going back from 6 with value 4 to 4 with value 8 adds 2 per element: element 6 gets 4,
    // element 5 gets 6, and element 4 keeps its old 2 for now.
    Trigger(*draw, 4);
    EXPECT_EQ(ArrayOf(*draw), (Floats{0, 0, 0, 1, 2, 6, 4, 0})) << "backwards from 6 down to 5";

    const std::size_t sent = sink->triggers.size();
    // The same point again makes a segment without length, which writes just the point itself.
    Trigger(*draw, 4);
    EXPECT_EQ(sink->triggers.size(), sent + 1) << "element 4 takes 8";
    Trigger(*draw, 4);
    EXPECT_EQ(sink->triggers.size(), sent + 1) << "nothing changed: nothing sent";

    // The first trigger replaces 8 with NaN and the second NaN with NaN; both count as a change,
    // so two more triggers arrive.
    value->floatValue = std::nanf("");
    Trigger(*draw, 4);
    Trigger(*draw, 4);
    EXPECT_EQ(sink->triggers.size(), sent + 3) << "NaN never equals NaN";

    pen->boolValue = false;
    Trigger(*draw, 4);
    EXPECT_EQ(sink->triggers.size(), sent + 3) << "pen up: no drawing";
    size->intValue = -4;
    Trigger(*draw, 0);
    EXPECT_TRUE(ArrayOf(*draw).empty()) << "a negative size counts as 0";
}

TEST_F(FloatArrays, DrawTakesContentsAtItsOwnSizeSilently) {
    CInst* draw = Make(613);
    Source(*draw, 0, kInt)->intValue = 3;
    Trigger(*draw, 0);
    // The sink is linked after the size was applied, so it records only what the contents trigger
    // does.
    ScriptedComponent* sink = Sink(*draw, 0, kFloatArray);
    // At size 3 the fourth element is dropped; a source that is too short is filled up with zeros.
    Floats source{5, 6, 7, 8};
    Source(*draw, 5, kFloatArray)->floatArray = &source;
    Trigger(*draw, 5);
    EXPECT_EQ(ArrayOf(*draw), (Floats{5, 6, 7}));
    source = {1};
    Trigger(*draw, 5);
    EXPECT_EQ(ArrayOf(*draw), (Floats{1, 0, 0}));
    EXPECT_TRUE(sink->triggers.empty());
}

TEST_F(FloatArrays, HistoryKeepsTheNewestFirst) {
    // A trigger on input 0 applies the size and one on input 2 takes the value. Input 3 only
    // chooses the order in which the array is handed out.
    CInst* history = Make(449);
    ScriptedComponent* size = Source(*history, 0, kInt);
    ScriptedComponent* value = Source(*history, 1, kFloat);
    ScriptedComponent* oldestFirst = Source(*history, 3, kBoolean);
    ScriptedComponent* sink = Sink(*history, 0, kFloatArray);
    size->intValue = 3;
    Trigger(*history, 0);
    for (float v : {1.0f, 2.0f, 3.0f}) {
        value->floatValue = v;
        Trigger(*history, 2);
    }
    EXPECT_EQ(ArrayOf(*history), (Floats{3, 2, 1}));
    // No trigger follows, so the flag has to be read when the array is pulled.
    oldestFirst->boolValue = true;
    EXPECT_EQ(ArrayOf(*history), (Floats{1, 2, 3}));
    // The store holds 3, 2, 1 with the newest first, so shrinking drops the 1 at the end; pulled
    // oldest first, that leaves 2, 3.
    size->intValue = 2;
    Trigger(*history, 0);
    EXPECT_EQ(ArrayOf(*history), (Floats{2, 3})) << "shrinking drops the oldest";
    // One trigger for the first size, three for the values and one for the shrink make 5.
    EXPECT_EQ(sink->triggers.size(), 5u);
    Trigger(*history, 0);
    EXPECT_EQ(sink->triggers.size(), 5u) << "an unchanged size sends nothing";
}

TEST_F(FloatArrays, GetAtTakesTheElementOnATrigger) {
    CInst* getAt = Make(348);
    Floats source{4, 5, 6};
    Source(*getAt, 0, kFloatArray)->floatArray = &source;
    ScriptedComponent* index = Source(*getAt, 1, kInt);
    const auto sinks = Sinks(*getAt, 2, kFloat);
    index->intValue = 2;
    Trigger(*getAt, 1);
    EXPECT_EQ(getAt->R2L_GetFloat(1, 0), 0.0f) << "only the trigger input takes";
    Trigger(*getAt, 2);
    EXPECT_EQ(getAt->R2L_GetFloat(1, 0), 6.0f);
    // Index 3 is one past the end: 0 replaces the 6 taken before, and both outputs are triggered
    // all the same.
    index->intValue = 3;
    Trigger(*getAt, 2);
    EXPECT_EQ(getAt->R2L_GetFloat(1, 0), 0.0f);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{2, 2}));
}

TEST_F(FloatArrays, MaxAndMinGiveTheFirstExtreme) {
    struct Case {
        int typeId;
        Floats values;
        std::int32_t index;
        float value;
    };
    // Type 232 looks for the largest element and 550 for the smallest. Among equals the first one
    // counts, so 1, 5, 5 gives index 1, and an empty array gives index 0 and value 0.
    const Case cases[] = {
        {232, {1, 5, 5}, 1, 5}, {550, {2, -1, -1}, 1, -1}, {232, {}, 0, 0}, {550, {-2.75f}, 0, -2.75f},
    };
    for (const Case& c : cases) {
        CInst* extreme = Make(c.typeId);
        Floats source = c.values;
        Source(*extreme, 0, kFloatArray)->floatArray = &source;
        const auto sinks = Sinks(*extreme, 2, kInt);
        Trigger(*extreme, 0);
        EXPECT_EQ(extreme->R2L_GetInt(1, 0), c.index) << "type " << c.typeId;
        EXPECT_EQ(extreme->R2L_GetFloat(1, 1), c.value);
        // Pulled as an integer, the value -2.75 becomes -2, not -3.
        EXPECT_EQ(extreme->R2L_GetInt(1, 1), static_cast<std::int32_t>(c.value)) << "truncated toward zero";
        EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1}));
    }
}

TEST_F(FloatArrays, DecibelsAndNormalising) {
    CInst* decibel = Make(229);
    // The formula is 20 * log10(x), so 10 gives 20, 0.1 gives -20 and 0 gives minus infinity.
    Floats levels{1, 10, 0.1f, 0};
    Source(*decibel, 0, kFloatArray)->floatArray = &levels;
    Trigger(*decibel, 0);
    const Floats db = ArrayOf(*decibel);
    ASSERT_EQ(db.size(), 4u);
    EXPECT_FLOAT_EQ(db[0], 0);
    EXPECT_FLOAT_EQ(db[1], 20);
    EXPECT_FLOAT_EQ(db[2], -20);
    EXPECT_EQ(db[3], -INFINITY) << "no clamping";

    // Elements are divided by the largest absolute value, so -4, 2 becomes -1, 0.5 with the signs
    // kept. An array of zeros stays as it is, where a plain division would give NaN.
    for (const auto& [input, expected] : {std::pair{Floats{-4, 2}, Floats{-1, 0.5f}}, {Floats{0, 0}, Floats{0, 0}},
                                          {Floats{}, Floats{}}}) {
        CInst* norm = Make(195);
        Floats source = input;
        Source(*norm, 0, kFloatArray)->floatArray = &source;
        ScriptedComponent* sink = Sink(*norm, 0, kFloatArray);
        const TriggerId id = Fresh();
        norm->L2R_TriggerId(id, 0);
        EXPECT_EQ(ArrayOf(*norm), expected);
        ASSERT_EQ(sink->triggers.size(), 1u);
        // Feeds the component's own id back, as a loop in the wiring would; computing again here
        // could go round without end.
        norm->L2R_TriggerId(sink->triggers[0].id, 0);
        EXPECT_EQ(sink->triggers.size(), 1u) << "the id it sent is ignored";
    }
}

TEST_F(FloatArrays, ResampleMethods) {
    // Method 1 interpolates linearly. Without periodic the steps run from the first to the last
    // element, here (2 - 1) / (3 - 1) = 0.5. With it the step is 2 / 3 and the end joins the
    // start, so position 4 / 3 lies between 10 and 0 and gives 20 / 3. Method 0 takes a single
    // element, and position 0.5 goes to the upper one.
    struct Case {
        Floats source;
        int size;
        int method;
        bool periodic;
        Floats expected;
    };
    // Method 2 uses four neighbours: halfway between b and c the value is (-a + 9b + 9c - d) / 16.
    // At position 0.5 of 0, 10, 20, 30 the missing left neighbour is clamped to 0, so the result
    // is (90 - 20) / 16 = 4.375.
    const Case cases[] = {
        {{0, 10}, 3, 1, false, {0, 5, 10}},
        {{0, 10}, 3, 1, true, {0, 20.0f / 3, 20.0f / 3}},
        {{0, 10}, 3, 0, false, {0, 10, 10}},
        {{0, 10, 20, 30}, 7, 2, false, {0, 4.375f, 10, 15, 20, 25.625f, 30}},  // ends clamp their neighbours
        {{4}, 3, 2, true, {4, 4, 4}},
        {{1, 2}, 1, 1, false, {1}},
        {{}, 3, 1, false, {0, 0, 0}},
        {{1, 2}, 0, 1, false, {}},
    };
    for (const Case& c : cases) {
        CInst* resample = Make(529);
        Floats source = c.source;
        Source(*resample, 0, kFloatArray)->floatArray = &source;
        Source(*resample, 1, kInt)->intValue = c.size;
        Source(*resample, 2, kInt)->intValue = c.method;
        Source(*resample, 3, kBoolean)->boolValue = c.periodic;
        ScriptedComponent* sink = Sink(*resample, 0, kFloatArray);
        Trigger(*resample, 0);
        const Floats result = ArrayOf(*resample);
        ASSERT_EQ(result.size(), c.expected.size()) << "method " << c.method;
        for (std::size_t i = 0; i < result.size(); ++i) EXPECT_NEAR(result[i], c.expected[i], 1e-4f) << i;
        // Only a size of 0 sends nothing; an empty source with size 3 still sends its three zeros.
        EXPECT_EQ(sink->triggers.size(), c.size == 0 ? 0u : 1u);
    }
}

TEST_F(FloatArrays, ResampleRecomputesOnlyForChangedSettings) {
    CInst* resample = Make(529);
    Floats source{0, 1};
    Source(*resample, 0, kFloatArray)->floatArray = &source;
    ScriptedComponent* size = Source(*resample, 1, kInt);
    ScriptedComponent* sink = Sink(*resample, 0, kFloatArray);
    size->intValue = 1;
    Trigger(*resample, 1);
    EXPECT_TRUE(sink->triggers.empty()) << "size 1 is the stored size";
    // Only the first of these three triggers finds a change, the size going from 1 to 5. The
    // method and periodic inputs have no source, so their triggers bring nothing new.
    size->intValue = 5;
    Trigger(*resample, 1);
    Trigger(*resample, 2);
    Trigger(*resample, 3);
    EXPECT_EQ(sink->triggers.size(), 1u);
}

TEST_F(FloatArrays, SectionCutsFromTheStart) {
    // A trigger on input 1 takes the length and one on input 2 takes the start; either one cuts
    // again from the source.
    CInst* section = Make(168);
    Floats source{1, 2, 3, 4};
    Source(*section, 0, kFloatArray)->floatArray = &source;
    ScriptedComponent* length = Source(*section, 1, kInt);
    ScriptedComponent* start = Source(*section, 2, kInt);
    ScriptedComponent* sink = Sink(*section, 0, kFloatArray);
    length->intValue = 2;
    Trigger(*section, 1);
    start->intValue = 1;
    Trigger(*section, 2);
    EXPECT_EQ(ArrayOf(*section), (Floats{2, 3}));
    // From start 1 only three elements are left, so a length of 100 ends at the end of the source.
    length->intValue = 100;
    Trigger(*section, 1);
    EXPECT_EQ(ArrayOf(*section), (Floats{2, 3, 4}));
    const std::size_t sent = sink->triggers.size();
    // Start 4 equals the size of the source, so there is nothing to cut.
    start->intValue = 4;
    Trigger(*section, 2);
    EXPECT_TRUE(ArrayOf(*section).empty());
    EXPECT_EQ(sink->triggers.size(), sent) << "nothing sent";
    // The start stays at 4 because -1 is refused, so the trigger on input 0 cuts an empty section
    // again. Were -1 taken as 0, all four elements would come back.
    start->intValue = -1;
    Trigger(*section, 2);
    Trigger(*section, 0);
    EXPECT_TRUE(ArrayOf(*section).empty()) << "a negative start is not taken";
}

TEST_F(FloatArrays, ShiftRotatesTowardHigherIndices) {
    // The shift counts modulo the size, here 4: 9 acts like 1, -1 moves each element one place
    // down, and INT32_MIN is a multiple of 4 and changes nothing. INT32_MIN also has no positive
    // counterpart in 32 bits, so it can't simply be negated.
    for (const auto& [shift, expected] : {std::pair{1, Floats{4, 1, 2, 3}}, {-1, Floats{2, 3, 4, 1}}, {0, Floats{1, 2, 3, 4}},
                                          {9, Floats{4, 1, 2, 3}}, {INT32_MIN, Floats{1, 2, 3, 4}}}) {
        CInst* rotate = Make(454);
        Floats source{1, 2, 3, 4};
        Source(*rotate, 0, kFloatArray)->floatArray = &source;
        Source(*rotate, 1, kInt)->intValue = shift;
        EXPECT_EQ(ArrayOf(*rotate), expected) << "a pull computes once: shift " << shift;
        // The source changes without a trigger, so the next pull has to return the kept result.
        source = {0};
        EXPECT_EQ(ArrayOf(*rotate), expected) << "and only once";
        // Input 2 forces a new computation; with a single element, any shift gives the same array.
        Trigger(*rotate, 2);
        EXPECT_EQ(ArrayOf(*rotate), Floats{0});
    }
}

}  // namespace
