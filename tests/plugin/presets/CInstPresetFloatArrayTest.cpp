/*
 * Drives a list-valued preset by hand and checks its stored programs, its live list and the
 * triggers it sends. The fixture wires scripted sources to the inputs and a sink to the outputs; a
 * test sets a field on a source, then fires the matching input with a trigger id, and the preset
 * pulls the value. Most tests call Shape first, because a fresh preset has no elements. A trigger
 * id already taken on an input is ignored, so successive triggers on one input need different ids.
 * The later tests cover saved records, host chunks and text rows, which share the same program
 * lists.
 */
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "plugin/presets/CInstPresetFloatArray.h"

#include <gtest/gtest.h>

#include "support/ArchiveBytes.h"
#include "support/PresetRig.h"
#include "support/ScopedRunMode.h"

using namespace qm::test;

namespace {

using Lists = std::vector<std::vector<float>>;

// Every test gets a new rig, so trigger ids and stored lists do not carry over. The component
// pointers are plain views of what the rig made and are valid only while the rig lives. The number
// given to each source is the input it feeds, which is also the index to pass to L2R_TriggerId.
class PresetFloatArrayTest : public ::testing::Test {
protected:
    PresetFloatArrayTest() {
        preset = rig.Add<CInstPresetFloatArray>(409);
        count = rig.Source(*preset, 1, kIntType);
        index = rig.Source(*preset, 2, kIntType);
        element = rig.Source(*preset, 3, kFloatType);
        name = rig.Source(*preset, 4, kStringType);
        defaultValue = rig.Source(*preset, 9, kFloatType);
        list = rig.Source(*preset, 10, kFloatArrayType);
        sink = rig.Sink(*preset);
        manager = rig.Manager({preset});
    }

    // Programs and elements as the editing environment makes them.
    void Shape(int programs, int elements, TriggerId id = 1000) {
        // The element count is only pulled when input 1 is triggered, so the field is set first.
        // New elements take the default input, which is still 0 unless a test set it before
        // calling Shape. The sink is cleared last so that tests see only their own sends. The id
        // 1000 stays clear of the small ids the tests use on input 1.
        preset->L2R_SetNProgs(static_cast<TriggerId>(programs), 0, 0);
        count->intValue = elements;
        preset->L2R_TriggerId(id, 1);
        sink->triggers.clear();
    }

    PresetRig rig;
    CInstPresetFloatArray* preset = nullptr;
    ScriptedComponent* count = nullptr;
    ScriptedComponent* index = nullptr;
    ScriptedComponent* element = nullptr;
    ScriptedComponent* name = nullptr;
    ScriptedComponent* defaultValue = nullptr;
    ScriptedComponent* list = nullptr;
    ScriptedComponent* sink = nullptr;
    PresetManagerStandIn* manager = nullptr;
};

TEST_F(PresetFloatArrayTest, EveryElementIsAParameterNamedWithItsNumberAndTheLastTakesTheRest) {
    Shape(3, 4);
    preset->SetFirstParameter(10);
    name->stringValue = "Gain";
    EXPECT_EQ(preset->GetNumParameters(), 4);
    // With the first parameter at 10, parameter 12 is element 2, and its name counts from one,
    // hence "Gain-3". Parameter 40 would be element 30 and is held at the last one, 3. Parameter 9
    // lies before the first, so it has no element: the name comes without a number and the value
    // is the default input.
    EXPECT_EQ(preset->ElementOfParameter(12), 2);
    EXPECT_STREQ(preset->GetParameterName(12).GetString(), "Gain-3");
    EXPECT_EQ(preset->ElementOfParameter(40), 3);
    EXPECT_EQ(preset->ElementOfParameter(9), -1);
    EXPECT_STREQ(preset->GetParameterName(9).GetString(), "Gain");
    // Argument 7 is not added on: the result is 10, the first parameter, and not 17.
    EXPECT_EQ(preset->ParameterIndexOf(7), 10);
    defaultValue->floatValue = 0.125f;
    EXPECT_EQ(preset->GetParameter(9), 0.125f);
}

TEST_F(PresetFloatArrayTest, TheIndexIsClampedAndSendsOnlyItsOwnOutput) {
    Shape(1, 4);
    // With four elements the valid indices are 0 to 3, so 9 becomes 3 and -2 becomes 0. Adding 100
    // gives the ids 109, 98 and 102, all different, so no pull is dropped as a repeat.
    for (auto [pulled, expected] : {std::pair{9, 3}, std::pair{-2, 0}, std::pair{2, 2}}) {
        index->intValue = pulled;
        preset->L2R_TriggerId(static_cast<TriggerId>(pulled + 100), 2);
        EXPECT_EQ(preset->GetElementIndex(), expected);
        EXPECT_EQ(preset->R2L_GetInt(0, 2), expected);
    }
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{2, 2, 2}));
    // Id 102 was already used for the last pull, so this trigger is dropped and the sink stays at
    // three entries.
    preset->L2R_TriggerId(102, 2);
    EXPECT_EQ(sink->triggers.size(), 3u);
}

TEST_F(PresetFloatArrayTest, ALockedElementChangeReachesOutputsAndHostButNotTheProgram) {
    Shape(1, 4);
    preset->SetFirstParameter(0);
    index->intValue = 1;
    preset->L2R_TriggerId(1, 2);
    // The lock separates the live list from the stored program: the new element goes into the live
    // list, while the program keeps its zeros until something saves it.
    preset->L2R_SetLock(1, 0);
    element->floatValue = 0.5f;
    preset->L2R_TriggerId(2, 3);
    // The leading 2 comes from setting the index. The element change then sends 3 before anything
    // else, 0 for the list, 1 for the selected element and 4 when done. A listener on output 3
    // therefore runs ahead of the value outputs.
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{2, 3, 0, 1, 4}));
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{0, 0.5f, 0, 0}));
    EXPECT_EQ(preset->GetPrograms(), (Lists{{0, 0, 0, 0}}));
    EXPECT_EQ(preset->R2L_GetFloat(0, 1), 0.5f);
    ASSERT_EQ(manager->automation.size(), 1u);
    // The host index is the first parameter plus the element, here 0 + 1.
    EXPECT_EQ(manager->automation[0], (std::pair<std::int32_t, float>{1, 0.5f}));
}

TEST_F(PresetFloatArrayTest, AWholeListIsCutOrFilledToTheElementCount) {
    Shape(1, 4);
    defaultValue->floatValue = 9.0f;
    std::vector<float> two{1, 2};
    list->floatArray = &two;
    preset->L2R_TriggerId(1, 10);
    // Elements 0 and 1 come from the list, and the two the list does not reach take the default,
    // 9. As the preset is not locked, the program receives the same four values, and the manager
    // is told once per element, hence four entries.
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{1, 2, 9, 9}));
    EXPECT_EQ(preset->GetPrograms(), (Lists{{1, 2, 9, 9}}));
    EXPECT_EQ(manager->automation.size(), 4u);
    std::vector<float> six{1, 2, 3, 4, 5, 6};
    list->floatArray = &six;
    preset->L2R_TriggerId(2, 10);
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{1, 2, 3, 4}));

    // An empty list sends only the before-change trigger.
    std::vector<float> none;
    // An empty list is not treated as a list to be filled up: the elements are not replaced by
    // defaults and the earlier values 1 to 4 stay.
    list->floatArray = &none;
    sink->triggers.clear();
    preset->L2R_TriggerId(3, 10);
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{3}));
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(PresetFloatArrayTest, TheResetTriggerGivesEveryElementTheDefault) {
    Shape(1, 3);
    defaultValue->floatValue = 0.75f;
    // Input 11 is the reset. It writes the default to the whole list but sends the same bracketed
    // sequence as a single change: 3 first, then 0 and 1, then 4 once, not once per element.
    preset->L2R_TriggerId(5, 11);
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{3, 0, 1, 4}));
}

TEST_F(PresetFloatArrayTest, TheElementCountIsFixedInTheExportedRunModes) {
    // Shape is left out on purpose, so the preset still has its initial count of zero. The count
    // input is refused in run modes 1, 2 and 3, and the mode doubles as trigger id so that each
    // pass is refused because of the mode and not as a repeated id.
    for (int mode : {1, 2, 3}) {
        ScopedRunMode runMode(mode);
        count->intValue = 5;
        preset->L2R_TriggerId(static_cast<TriggerId>(mode), 1);
        EXPECT_EQ(preset->GetNumParameters(), 0);
        EXPECT_TRUE(sink->triggers.empty());
    }
}

TEST_F(PresetFloatArrayTest, ANegativeElementCountEmptiesTheLists) {
    Shape(2, 3);
    // A negative count is taken as zero. Both programs remain, each with an empty list, so the
    // number of programs does not depend on the number of elements.
    count->intValue = -4;
    preset->L2R_TriggerId(1, 1);
    EXPECT_EQ(preset->GetNumParameters(), 0);
    EXPECT_EQ(preset->GetPrograms(), (Lists{{}, {}}));
    EXPECT_TRUE(preset->GetValue().empty());
    // With no elements there is no index to write to, so the element input and the host call must
    // both leave the empty lists alone instead of writing to element 0.
    element->floatValue = 1.0f;
    preset->L2R_TriggerId(2, 3);
    preset->SetParameter(0, 1.0f);
    EXPECT_TRUE(preset->GetValue().empty());
}

TEST_F(PresetFloatArrayTest, AStaleIndexAfterTheCountShrankChangesNothing) {
    Shape(1, 4);
    index->intValue = 3;
    preset->L2R_TriggerId(1, 2);
    // The index 3 was valid for four elements, and lowering the count to 2 leaves it past the end.
    // A value for that element is dropped without any send, not even the before-change trigger,
    // and is not redirected to the last element.
    count->intValue = 2;
    preset->L2R_TriggerId(2, 1);
    sink->triggers.clear();
    element->floatValue = 1.0f;
    preset->L2R_TriggerId(3, 3);
    EXPECT_TRUE(sink->triggers.empty());
    EXPECT_EQ(preset->GetPrograms(), (Lists{{0, 0}}));
}

TEST_F(PresetFloatArrayTest, ProgramCountsKeepTheElementCount) {
    Shape(1, 4);
    defaultValue->floatValue = 2.0f;
    preset->L2R_SetNProgs(3, 0, 0);
    // The old program keeps its zeros; only the two added ones are filled with the default, 2,
    // each at the full length of four elements. A count of zero is then raised to one program.
    EXPECT_EQ(preset->GetPrograms(), (Lists{{0, 0, 0, 0}, {2, 2, 2, 2}, {2, 2, 2, 2}}));
    preset->L2R_SetNProgs(0, 0, 0);
    EXPECT_EQ(preset->GetNumPrograms(), 1);
    // A last argument of 1 refills the programs that already exist too, so the zeros of program 0
    // become 2.
    preset->L2R_SetNProgs(2, 0, 1);
    EXPECT_EQ(preset->GetPrograms(), (Lists{{2, 2, 2, 2}, {2, 2, 2, 2}}));
}

TEST_F(PresetFloatArrayTest, SetParameterWorksOnItsElementAndIgnoresEqualValues) {
    Shape(2, 3);
    preset->SetFirstParameter(5);
    // Parameter 6 less the first parameter 5 is element 1, which already holds 0, so nothing is
    // sent. The following 0.5 differs and brings the full sequence of four triggers.
    preset->SetParameter(6, 0.0f);
    EXPECT_TRUE(sink->triggers.empty());
    preset->SetParameter(6, 0.5f);
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{3, 0, 1, 4}));
    EXPECT_EQ(preset->GetPrograms()[0], (std::vector<float>{0, 0.5f, 0}));
    // A first parameter of -1 means no host index is assigned, so the call is ignored. Plain
    // subtraction would give 6 + 1 = 7, which the limit to the last element would turn into a
    // write to element 2.
    preset->SetFirstParameter(-1);
    preset->SetParameter(6, 0.7f);
    EXPECT_EQ(sink->triggers.size(), 4u);
}

TEST_F(PresetFloatArrayTest, SetCurrentProgCopiesTheListAndClearSendsOnlyTheList) {
    Shape(2, 2);
    defaultValue->floatValue = 1.0f;
    preset->SetFirstParameter(0);
    preset->SetParameter(0, 0.5f);
    // Program 1 was filled in Shape, before the default became 1, so it loads as zeros. Clearing
    // then replaces the live list with the default and sends output 0 alone, without the before
    // and after triggers; program 0 keeps its 0.5.
    preset->L2R_SetCurrentProg(1, 0, 0);
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{0, 0}));
    sink->triggers.clear();
    preset->L2R_ClearCurrentProg(0, 1);
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{1, 1}));
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{0}));
    EXPECT_EQ(preset->GetPrograms()[0], (std::vector<float>{0.5f, 0}));
}

TEST_F(PresetFloatArrayTest, RecordsReadByVersionAndPadOnWriting) {
    // A version 71 record holds the program count, the element count, the values program by
    // program and the lock. It ends there, so the last integer stays unread as 4 bytes, and the
    // live list is taken from the first program.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().I32(2).I32(2).F32(1).F32(2).F32(3).F32(4).U8(1).I32(5).Get(),
                            [&](CArchive& ar) { preset->LoadData(ar, 71); }),
              4u);
    EXPECT_EQ(preset->GetPrograms(), (Lists{{1, 2}, {3, 4}}));
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{1, 2}));
    EXPECT_TRUE(preset->IsLocked());

    // At version 100 the live list follows the lock, so it can differ from the stored program, and
    // the order is an integer. Saving writes the order as a float, so these bytes do not come back
    // identical.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().I32(1).I32(2).F32(1).F32(2).U8(0).F32(7).F32(8).I32(5).Get(),
                            [&](CArchive& ar) { preset->LoadData(ar, 100); }),
              0u);
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{7, 8}));
    EXPECT_EQ(preset->GetOrder(), 5.0f);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->SaveData(ar); }),
              ArchiveBytes().I32(1).I32(2).F32(1).F32(2).U8(0).F32(7).F32(8).F32(5).Get());
}

// Without programs no stored value backs the element count; it is refused before any list is
// made that long, and the component stays as it was.
TEST_F(PresetFloatArrayTest, AnElementCountTheRecordDoesNotHoldIsRefusedBeforeAllocating) {
    Shape(2, 3);
    const Lists programs = preset->GetPrograms();
    const std::vector<float> value = preset->GetValue();
    struct Case {
        std::int16_t version;
        std::int32_t elements;
    };
    // With zero programs, programs times elements is zero whatever the element count, so that
    // product cannot limit it. 1 << 24 floats would need 64 MiB, while the record has only a few
    // bytes left. Version 71 has no live list in its record, yet the count is refused there as
    // well.
    for (const Case& k : {Case{71, 1 << 24}, Case{71, INT32_MAX}, Case{100, INT32_MAX}, Case{160, 1 << 24}}) {
        const std::vector<std::uint8_t> record = ArchiveBytes().I32(0).I32(k.elements).U8(0).F32(1).F32(2).I32(5).Get();
        EXPECT_THROW(LoadFromBytes(record, [&](CArchive& ar) { preset->LoadData(ar, k.version); }), CArchiveException)
            << k.version << " " << k.elements;
        EXPECT_EQ(preset->GetPrograms(), programs);
        EXPECT_EQ(preset->GetValue(), value);
    }
}

TEST_F(PresetFloatArrayTest, ChunkRecordsCarryTheLiveListAndReadIntoTheLists) {
    Shape(2, 2);
    preset->SetFirstParameter(0);
    preset->L2R_SetLock(1, 0);
    preset->SetParameter(1, 0.5f);
    // The chunk for one program starts with the element count and carries the live list, so the
    // 0.5 shows although the lock kept it out of the program. The full chunk starts with the
    // program count and gives each list its own length; the last argument puts the live list in
    // the current program's place.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->WriteChunk(ar, true, false); }),
              ArchiveBytes().I32(2).F32(0).F32(0.5f).Get());
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->WriteChunk(ar, false, true); }),
              ArchiveBytes().I32(2).I32(2).F32(0).F32(0.5f).I32(2).F32(0).F32(0).Get());

    // The stored list has three values for two elements: 1 and 2 are used and the third stays
    // unread, which is the 4 bytes left. Reading changes the programs only, so the live list keeps
    // its 0.5.
    defaultValue->floatValue = 9.0f;
    // One list for two programs: the second takes the default throughout.
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().I32(1).I32(3).F32(1).F32(2).F32(3).Get(),
                            [&](CArchive& ar) { preset->ReadChunk(ar, false, 2); }),
              4u);
    EXPECT_EQ(preset->GetPrograms(), (Lists{{1, 2}, {9, 9}}));
    EXPECT_EQ(preset->GetValue(), (std::vector<float>{0, 0.5f}));
}

TEST_F(PresetFloatArrayTest, TextRowsHoldTheCountAndOneRowPerElement) {
    Shape(2, 2);
    preset->SetFirstParameter(0);
    preset->SetParameter(1, 0.5f);
    CString current;
    preset->WriteText(current, true);
    // Rows run by element and columns by program, the reverse of the stored lists. The row number
    // counts from one and is followed by two tabs.
    EXPECT_STREQ(current.GetString(), "(2)\r\n1\t\t0.000000\r\n2\t\t0.500000");
    CString all;
    preset->WriteText(all, false);
    EXPECT_STREQ(all.GetString(), "(2)\r\n1\t\t0.000000\t0.000000\r\n2\t\t0.500000\t0.000000");
}

TEST_F(PresetFloatArrayTest, TextRowsReadInOrderAndMissingElementsTakeTheDefault) {
    Shape(2, 6);
    defaultValue->floatValue = 9.0f;
    // Each row gives one element for both programs, so row 1 puts 1 in program 0 and 2 in program
    // 1. Only four of the six elements have rows; the last two take the default, 9. What was read
    // is removed from the text, and the line break before "rest" is kept.
    CString text = "(4)\r\n1\t\t1\t2\r\n2\t\t3\t4\r\n3\t\t5\t6\r\n4\t\t7\t8\r\nrest";
    preset->ReadText(text, false, true);
    EXPECT_EQ(preset->GetPrograms(), (Lists{{1, 3, 5, 7, 9, 9}, {2, 4, 6, 8, 9, 9}}));
    EXPECT_STREQ(text.GetString(), "\r\nrest");

    // The count must stand between both brackets; if either is missing, the reader throws an int.
    CString bad = "4)";
    EXPECT_THROW(preset->ReadText(bad, false, true), int);
    CString unclosed = "(4\r\n";
    EXPECT_THROW(preset->ReadText(unclosed, false, true), int);
}

TEST_F(PresetFloatArrayTest, TextRowsBeyondTheElementCountStayInTheText) {
    Shape(1, 2);
    // Only two of the four announced rows fit. The other two are left with their leading line
    // break, so a caller that goes on reading finds them at the front of the text.
    CString text = "(4)\r\n1\t\t1\r\n2\t\t2\r\n3\t\t3\r\n4\t\t4";
    preset->ReadText(text, false, true);
    EXPECT_EQ(preset->GetPrograms(), (Lists{{1, 2}}));
    EXPECT_STREQ(text.GetString(), "\r\n3\t\t3\r\n4\t\t4");
}

TEST(PresetFloatArrayLoaded, SendsItsListAfterLoadingInAnEngine) {
    PresetRig rig;
    // The loading flag is set before the preset is made, and the loaded callbacks run after it is
    // cleared. The preset then sends its list and current element, outputs 0 and 1, without the
    // before and after triggers of a change.
    rig.synth.Session().SetLoading(true);
    auto* preset = rig.Add<CInstPresetFloatArray>(409);
    ScriptedComponent* sink = rig.Sink(*preset);
    rig.synth.Session().SetLoading(false);
    rig.synth.Listeners().RunOnLoaded();
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{0, 1}));
}

}  // namespace
