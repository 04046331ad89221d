/*
 * Checks the components that work on a single text: searching, overwriting, splitting, taking a
 * part and supplying a line break. Tables of cases set the scripted sources, and each result is
 * pulled under a fresh id. The positions include negative, past-the-end and extreme values, where
 * the components differ in whether they clamp or give an empty text. A last test fires the same id
 * twice to see what is passed on.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

// The single-string components, fed by scripted sources.
class Strings : public MidiComponentTest {
protected:
    TriggerId Fresh() { return synth.NextTriggerId(); }
    static std::string Text(const CString& s) { return std::string(s.View()); }
};

TEST_F(Strings, FindFromTheStartOrTheEndWithOrWithoutCase) {
    struct Case {
        const char* text;
        const char* search;
        bool caseSensitive;
        bool fromEnd;
        std::int32_t position;
    };
    // The position is that of the first matching byte, counted from the start in both directions:
    // "lo" is found at 3 or at 12. An empty search gives -1 even in an empty text, unlike the
    // search in a string list.
    const Case cases[] = {
        {"Hello world lo", "lo", true, false, 3},
        {"Hello world lo", "lo", true, true, 12},
        {"hello", "L", true, false, -1},
        {"hello", "L", false, false, 2},
        {"hello", "L", false, true, 3},
        {"hello", "", true, false, -1},
        {"", "", false, true, -1},
        {"abc", "abcd", true, true, -1},
        {"aXa", "a", true, true, 2},
        // Only ASCII letters fold: the bytes of other letters stay as they are.
        {"\xC9t\xE9", "\xE9", false, false, 2},
    };
    CInst* find = Make(435);
    ScriptedComponent* text = Source(*find, 0, kString);
    ScriptedComponent* search = Source(*find, 1, kString);
    ScriptedComponent* caseSensitive = Source(*find, 2, kBoolean);
    ScriptedComponent* fromEnd = Source(*find, 3, kBoolean);
    for (const Case& c : cases) {
        text->stringValue = c.text;
        search->stringValue = c.search;
        caseSensitive->boolValue = c.caseSensitive;
        fromEnd->boolValue = c.fromEnd;
        EXPECT_EQ(find->R2L_GetInt(Fresh(), 0), c.position)
            << "'" << c.search << "' in '" << c.text << "' case " << c.caseSensitive << " end " << c.fromEnd;
    }
    // The loop above has already raised this counter, so it is reset to count only the next pull.
    text->pulls = 0;
    search->stringValue = "";
    find->R2L_GetInt(Fresh(), 0);
    EXPECT_EQ(text->pulls, 0) << "an empty search does not read the text";
}

TEST_F(Strings, OverwriteSplitAndSubstringByPositions) {
    struct Case {
        int typeId;
        std::int32_t position;
        std::int32_t count;  // the replacement's source for 437, the count for 433
        const char* replacement;
        const char* left;
        const char* right;  // output 1 of the split
    };
    // Type 437 overwrites without lengthening the text, so "XYZ" at 4 of "abcdef" loses its "Z".
    // Type 436 clamps the position to the text, while 433 gives an empty text for a negative
    // position or count. In 433 the count is cut to what is left, and the row with both values at
    // INT32_MAX checks that adding them does not overflow.
    const Case cases[] = {
        {437, 2, 0, "XY", "abXYef", nullptr},
        {437, 4, 0, "XYZ", "abcdXY", nullptr},
        {437, 6, 0, "XY", "abcdef", nullptr},
        {437, -1, 0, "XY", "abcdef", nullptr},
        {437, INT32_MAX, 0, "XY", "abcdef", nullptr},
        {437, 0, 0, "", "abcdef", nullptr},
        {436, 2, 0, nullptr, "ab", "cdef"},
        {436, 0, 0, nullptr, "", "abcdef"},
        {436, 9, 0, nullptr, "abcdef", ""},
        {436, -5, 0, nullptr, "", "abcdef"},
        {436, INT32_MIN, 0, nullptr, "", "abcdef"},
        {433, 2, 10, nullptr, "cdef", nullptr},
        {433, 2, INT32_MAX, nullptr, "cdef", nullptr},
        {433, 0, 2, nullptr, "ab", nullptr},
        {433, 5, 0, nullptr, "", nullptr},
        {433, 6, 1, nullptr, "", nullptr},
        {433, -1, 3, nullptr, "", nullptr},
        {433, 1, -1, nullptr, "", nullptr},
        {433, INT32_MAX, INT32_MAX, nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        CInst* component = Make(c.typeId);
        Source(*component, 0, kString)->stringValue = "abcdef";
        Source(*component, 1, kInt)->intValue = c.position;
        // Input 2 is a text on type 437 and a number on 433, so each needs its own kind of source.
        // Type 436 gets none.
        if (c.typeId == 437) Source(*component, 2, kString)->stringValue = c.replacement;
        if (c.typeId == 433) Source(*component, 2, kInt)->intValue = c.count;
        EXPECT_EQ(Text(component->R2L_GetString(Fresh(), 0)), c.left) << "type " << c.typeId << " at " << c.position;
        if (c.right) {
            EXPECT_EQ(Text(component->R2L_GetString(Fresh(), 1)), c.right) << "at " << c.position;
        }
    }
}

TEST_F(Strings, EveryTriggerPassesOnAndNewLineIsCrLf) {
    for (int typeId : {435, 437, 433, 436}) {
        CInst* component = Make(typeId);
        // Type 436 sends on both of its outputs, so both sinks have to see both triggers,
        // whichever input they came in on.
        const auto sinks = Sinks(*component, typeId == 436 ? 2 : 1, typeId == 435 ? kInt : kString);
        const TriggerId id = Fresh();
        component->L2R_TriggerId(id, 0);
        component->L2R_TriggerId(id, 1);
        for (ScriptedComponent* sink : sinks) {
            ASSERT_EQ(sink->triggers.size(), 2u) << "type " << typeId << ": no once-per-id test";
            EXPECT_EQ(sink->triggers[1].id, id) << "the same id";
        }
    }
    CInst* newLine = Make(249);
    EXPECT_EQ(Text(newLine->R2L_GetString(Fresh(), 0)), "\r\n");
    EXPECT_EQ(newLine->GetInputCount(), 0u);
}

}  // namespace
