// The preset text table of the storage components, and the components that write, read and list
// it: to-text, from-text and show-order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/ProcessGlobals.h"
#include "plugin/presets/CInstPresetFromPlainText.h"
#include "plugin/presets/CInstPresetShowOrder.h"
#include "plugin/presets/CInstPresetToPlainText.h"
#include "support/PresetStorageRig.h"
#include "support/TestModule.h"

using namespace qm::test;

namespace {

using Floats = std::vector<float>;
using Strings = std::vector<CString>;

// Copies the strings out of CString so that EXPECT_EQ compares the contents and a failure prints
// them as readable text.
std::vector<std::string> Texts(const Strings& list) {
    std::vector<std::string> texts;
    for (const CString& s : list) texts.emplace_back(s.GetString());
    return texts;
}

// Stops after the third header line, so a table built on it must still add the empty line and the
// names line. The tests also put it before a single row: the parameter count of 2 need not match
// the rows that follow.
constexpr const char* kHeader = "Preset Table Format\r\nNumber of programs = 3\r\nNumber of parameters = 2\r\n";

// A float "Gain" (order 1) and a string "Label" (order 2) of three programs, linked to a to-text
// component; "Label" is linked first, so the table's order is not the link order.
class PresetTableTest : public ::testing::Test {
protected:
    PresetTableTest() {
        storage = rig.Add<CInstPresetToPlainText>(CInstPresetToPlainText::kTypeId);
        label = rig.AddString("Label", 2, "x\ty\tz");
        gain = rig.AddFloat("Gain", 1, "0.5\t1\t-2");
        rig.Link(*storage, *label);
        rig.Link(*storage, *gain);
    }

    // The names are taken by value because WritePresetTable fills in missing ones in the list it
    // is given. The caller's list stays as it was and can be compared with what a later read
    // returns.
    CString Write(Strings names, bool oneProgram = false) {
        CString text;
        storage->WritePresetTable(text, names, oneProgram);
        return text;
    }

    // The names are handed back for a refused table too, so the result has to be checked
    // separately. A caller that cares only about acceptance leaves the pointer null.
    bool Read(const char* table, Strings* names = nullptr, bool oneProgram = false) {
        CString text = table;
        Strings read;
        const bool ok = storage->ReadPresetTable(text, read, oneProgram);
        if (names) *names = read;
        return ok;
    }

    // The rig creates the components and the pointers below only refer to them; nothing in the
    // tests deletes them.
    PresetStorageRig rig;
    CInstPresetToPlainText* storage = nullptr;
    CInstPresetFloat* gain = nullptr;
    CInstPresetString* label = nullptr;
};

TEST_F(PresetTableTest, TheTableHasOneColumnPerProgramAndOneRowPerPresetInStoredOrder) {
    // One name is given for three programs. The writer completes the list with the zero-based
    // program index, so the second column becomes "Program 1" and the third "Program 2", and the
    // caller's vector grows to match.
    Strings names{"A"};
    CString text;
    EXPECT_EQ(storage->WritePresetTable(text, names, false), 3);
    EXPECT_STREQ(text.GetString(), (std::string(kHeader) +
                                    "\r\nParameter\tType\tA\tProgram 1\tProgram 2\r\n"
                                    "Gain\tFloat\t0.500000\t1.000000\t-2.000000\r\n"
                                    "Label\tString\tx\ty\tz\r\n")
                                       .c_str());
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"A", "Program 1", "Program 2"}));
}

TEST_F(PresetTableTest, AOneProgramTableSaysOneAndCarriesTheCurrentProgramOnly) {
    // Program indexes start at 0, so selecting 1 picks the second of everything: the name "B" out
    // of A, B, C, the value 1.0 out of 0.5, 1, -2 and the text "y" out of x, y, z.
    gain->L2R_SetCurrentProg(1, 0, 1);
    label->L2R_SetCurrentProg(1, 0, 1);
    CString text;
    Strings names{"A", "B", "C"};
    EXPECT_EQ(storage->WritePresetTable(text, names, true), 1);
    EXPECT_STREQ(text.GetString(),
                 "Preset Table Format\r\nNumber of programs = 1\r\nNumber of parameters = 2\r\n"
                 "\r\nParameter\tType\tB\r\nGain\tFloat\t1.000000\r\nLabel\tString\ty\r\n");
}

TEST(PresetTableAlone, WithoutPresetsTheTableIsTheThreeHeaderLinesAndReadsAsRefused) {
    PresetStorageRig rig;
    auto* storage = rig.Add<CInstPresetToPlainText>(CInstPresetToPlainText::kTypeId);
    CString text;
    // The name "A" has no program to belong to, so neither the empty line nor the names line is
    // written. The zero program count also makes the text unreadable as a table, so writing and
    // reading are not symmetric here.
    Strings names{"A"};
    EXPECT_EQ(storage->WritePresetTable(text, names, false), 0);
    EXPECT_STREQ(text.GetString(), "Preset Table Format\r\nNumber of programs = 0\r\nNumber of parameters = 0\r\n");
    EXPECT_FALSE(storage->ReadPresetTable(text, names, false));
}

TEST_F(PresetTableTest, WritingThenReadingRestoresEveryValueAndNameOfEveryKind) {
    // The preset text of a float array starts with the element count in parentheses, followed by
    // one row per element: the element number, an empty cell, then one value per program. The tab
    // inside the name is there to force escaping in the table.
    auto* curve = rig.AddFloatArray("Cur\tve", 3, 3, 2, "(2)\r\n1\t\t0.25\t0.5\t0.75\r\n2\t\t-1\t-2\t-3");
    rig.Link(*storage, *curve);
    Strings names{"First", "Second\tTab", "Third"};
    const CString table = Write(names);
    // A raw tab in a name would split its cell in two and shift the columns after it, so names are
    // written with a backslash and a t instead.
    EXPECT_NE(table.Find("Cur\\tve\tFloat Array\t(2)"), -1);
    EXPECT_NE(table.Find("Second\\tTab"), -1);

    // This table overwrites all three presets first: the Gain cells are empty, the Label cells are
    // q and the array elements are 9. Without it the comparisons at the end would pass even if the
    // second read did nothing.
    CString empty = "Gain\tFloat\t\t\t\r\nLabel\tString\tq\tq\tq\r\nCur\\tve\tFloat Array\t(2)\r\n1\t\t9\t9\t9\r\n2\t\t9\t9\t9\r\n";
    ASSERT_TRUE(Read((std::string("Preset Table Format\r\nNumber of programs = 3\r\nNumber of parameters = 3\r\n"
                                   "\r\nParameter\tType\r\n") + empty.GetString()).c_str()));
    ASSERT_NE(gain->GetPrograms(), (Floats{0.5f, 1.0f, -2.0f}));

    Strings read;
    ASSERT_TRUE(Read(table.GetString(), &read));
    EXPECT_EQ(Texts(read), Texts(names));
    EXPECT_EQ(gain->GetPrograms(), (Floats{0.5f, 1.0f, -2.0f}));
    EXPECT_EQ(Texts(label->GetPrograms()), (std::vector<std::string>{"x", "y", "z"}));
    // Rows are elements and columns are programs, so the result is the table turned on its side:
    // program 0 takes the first value of both rows, 0.25 and -1.
    EXPECT_EQ(curve->GetPrograms(), (std::vector<Floats>{{0.25f, -1}, {0.5f, -2}, {0.75f, -3}}));
}

TEST_F(PresetTableTest, SixDecimalsAreWhatARoundTripKeeps) {
    // The writer prints six decimals, so 0.1234567 comes back as 0.123457 and 3.14159265 as
    // 3.141593, while -0.0000004 rounds to zero. The last comparison does not check the sign,
    // because -0.0f equals 0.0f.
    CString row = "0.1234567\t3.14159265\t-0.0000004";
    gain->ReadText(row, false, true);
    Strings names;
    const CString table = Write(names);
    gain->L2R_SetNProgs(3, 0, 1);
    ASSERT_TRUE(Read(table.GetString()));
    EXPECT_EQ(gain->GetPrograms(), (Floats{0.123457f, 3.141593f, -0.0f}));
}

struct ReadCase {
    const char* name;
    const char* rows;  // after the three header lines and the names line
    // Null selects kHeader; a case gives its own header only when the header lines are what it
    // tests.
    const char* header;
    bool accepted;
    // The programs of Gain expected after the read. They equal kBefore both for a refused table
    // and for an accepted one whose rows did not reach Gain.
    Floats gain;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// Tables read into Gain (0.5, 1, -2) and Label; the names line is "Parameter\tType\tA\tB\tC".
class PresetTableReadTest : public PresetTableTest, public ::testing::WithParamInterface<ReadCase> {};

// Gain is compared for accepted and refused tables alike. Label is compared only after a refusal,
// where it proves that a row already read was taken back.
TEST_P(PresetTableReadTest, ReadsOrRefusesAsAWhole) {
    const ReadCase& c = GetParam();
    const std::string table = std::string(c.header ? c.header : kHeader) + c.rows;
    EXPECT_EQ(Read(table.c_str()), c.accepted);
    EXPECT_EQ(gain->GetPrograms(), c.gain);
    // A refused table changes no preset, rows read before the refusal included.
    if (!c.accepted) {
        EXPECT_EQ(Texts(label->GetPrograms()), (std::vector<std::string>{"x", "y", "z"}));
    }
}

// Must stay equal to the text the fixture gives to Gain. These values and those of kRead are exact
// in binary, so comparing them with EXPECT_EQ is sound.
const Floats kBefore{0.5f, 1.0f, -2.0f};
const Floats kRead{7, 8, 9};
// The leading line break forms the empty line between the header and the names line, since kHeader
// already ends its own last line.
constexpr const char* kNames = "\r\nParameter\tType\tA\tB\tC\r\n";

// The header words match in any case and with varying blanks around the equals sign, but the sign,
// the spelling and a count of at least 1 are required. With ordering, the cell after the kind is
// passed over: 5, 7, 8, 9 gives 7, 8, 9. A row kind of "float" is skipped, while "Integer" refuses
// the whole table. A row for an unlinked preset is skipped too, except that an unlinked float
// array followed by element rows refuses the table.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetTableReadTest,
    ::testing::Values(
        ReadCase{"Plain", "\r\nParameter\tType\tA\tB\tC\r\nGain\tFloat\t7\t8\t9\r\n", nullptr, true, kRead},
        ReadCase{"KeywordsInAnyCase", "\r\nPARAMETER\ttype\r\nGain\tFloat\t7\t8\t9\r\n",
                 "preset TABLE format\r\nnumber OF programs= 3\r\nNUMBER of parameters =1\r\n", true, kRead},
        ReadCase{"MissingEquals", "\r\nParameter\tType\r\nGain\tFloat\t7\t8\t9\r\n",
                 "Preset Table Format\r\nNumber of programs 3\r\nNumber of parameters = 2\r\n", false, kBefore},
        ReadCase{"CountBelowOne", "\r\nParameter\tType\r\nGain\tFloat\t7\t8\t9\r\n",
                 "Preset Table Format\r\nNumber of programs = 0\r\nNumber of parameters = 2\r\n", false, kBefore},
        ReadCase{"MisspelledHeader", "\r\nParameter\tType\r\nGain\tFloat\t7\t8\t9\r\n",
                 "Preset Tables Format\r\nNumber of programs = 3\r\nNumber of parameters = 2\r\n", false, kBefore},
        ReadCase{"WithOrderingIgnoresTheOrderCell", "\r\nParameter\tType\tOrder\tA\tB\tC\r\nGain\tFloat\t5\t7\t8\t9\r\n",
                 "Preset Table Format with Ordering\r\nNumber of programs = 3\r\nNumber of parameters = 2\r\n", true,
                 kRead},
        ReadCase{"WithOrderingNeedsItsOrderKeyword", "\r\nParameter\tType\tA\r\nGain\tFloat\t5\t7\t8\t9\r\n",
                 "Preset Table Format with Ordering\r\nNumber of programs = 3\r\nNumber of parameters = 2\r\n", false,
                 kBefore},
        ReadCase{"LowerCaseKindIsSkipped", "\r\nParameter\tType\r\nGain\tfloat\t7\t8\t9\r\n", nullptr, true, kBefore},
        ReadCase{"UnlinkedStringIsSkipped", "\r\nParameter\tType\r\nMissing\tString\ta\r\nGain\tFloat\t7\t8\t9\r\n",
                 nullptr, true, kRead},
        ReadCase{"UnknownKindRefusesAndTheRowsBeforeComeBack",
                 "\r\nParameter\tType\r\nGain\tFloat\t7\t8\t9\r\nLabel\tString\tp\tq\tr\r\nX\tInteger\t1\r\n", nullptr,
                 false, kBefore},
        ReadCase{"TrailingWhiteSpaceEndsTheTable", "\r\nParameter\tType\r\nGain\tFloat\t7\t8\t9\r\n \t\r\n\r\n  ",
                 nullptr, true, kRead},
        ReadCase{"NamesLineWithoutRows", "\r\nParameter\tType\tA\tB\tC\r\n", nullptr, true, kBefore},
        ReadCase{"UnlinkedFloatArrayWithElementRowsRefuses",
                 "\r\nParameter\tType\r\nGain\tFloat\t7\t8\t9\r\nNone\tFloat Array\t(1)\r\n1\t\t4\t4\t4\r\n", nullptr,
                 false, kBefore},
        ReadCase{"UnlinkedFloatArrayWithoutElementRowsIsSkipped",
                 "\r\nParameter\tType\r\nNone\tFloat Array\t(0)\r\nGain\tFloat\t7\t8\t9\r\n", nullptr, true, kRead}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// The element count may stand in the kind cell itself, after a blank, instead of in a cell of its
// own; for arrays the kind is also accepted in lower case.
TEST_F(PresetTableTest, AFloatArrayCountAfterABlankReadsItsElementRows) {
    auto* curve = rig.AddFloatArray("Curve", 3, 3, 4, "(0)");
    rig.Link(*storage, *curve);
    for (const char* kind : {"Float Array (4)", "float array (4)"}) {
        SCOPED_TRACE(kind);
        // Clears what the previous spelling read, so that the second pass cannot succeed on the
        // values of the first.
        curve->ResetToDefault(false);
        const std::string table = std::string(kHeader) + kNames + "Curve\t" + kind +
                                  "\r\n1\t\t1\t1\t1\r\n2\t\t2\t2\t2\r\n3\t\t3\t3\t3\r\n4\t\t4\t4\t4\r\n";
        ASSERT_TRUE(Read(table.c_str()));
        // Program 2 is the last column, which holds 1, 2, 3, 4 down the four element rows.
        EXPECT_EQ(curve->GetPrograms()[2], (Floats{1, 2, 3, 4}));
    }
    // The same with an order cell after the kind cell.
    curve->ResetToDefault(false);
    // The 3 is the order cell and must not be taken as a value. The count of 2 fills the first two
    // of four elements and the others keep the 0 of the reset, giving 5, 6, 0, 0.
    const std::string ordered = std::string("Preset Table Format with Ordering\r\nNumber of programs = 3\r\n"
                                            "Number of parameters = 1\r\n\r\nParameter\tType\tOrder\r\n") +
                                "Curve\tFloat Array (2)\t3\r\n1\t\t5\t5\t5\r\n2\t\t6\t6\t6\r\n";
    ASSERT_TRUE(Read(ordered.c_str()));
    EXPECT_EQ(curve->GetPrograms()[0], (Floats{5, 6, 0, 0}));
}

TEST_F(PresetTableTest, SurplusElementRowsRefuseTheTable) {
    // The array holds one element while the table brings two. Gain's row comes before the array in
    // the table, so the last check shows that its 7, 8, 9 were undone as well.
    auto* curve = rig.AddFloatArray("Curve", 3, 3, 1, "(1)\r\n1\t\t1\t1\t1");
    rig.Link(*storage, *curve);
    const std::string table =
        std::string(kHeader) + kNames + "Gain\tFloat\t7\t8\t9\r\nCurve\tFloat Array\t(2)\r\n1\t\t4\t4\t4\r\n2\t\t5\t5\t5\r\n";
    EXPECT_FALSE(Read(table.c_str()));
    EXPECT_EQ(curve->GetPrograms(), (std::vector<Floats>{{1}, {1}, {1}}));
    EXPECT_EQ(gain->GetPrograms(), kBefore);
}

TEST_F(PresetTableTest, TwoRowsOfOneNameGoToTwoPresetsOfThatNameInOrder) {
    // Link order and stored order both put the fixture's Gain before this one. The first row goes
    // to that preset and the second row to this one; the third finds no preset left, changes
    // nothing and does not refuse the table.
    auto* second = rig.AddFloat("Gain", 5, "0\t0\t0");
    rig.Link(*storage, *second);
    const std::string table = std::string(kHeader) + kNames + "Gain\tFloat\t1\t1\t1\r\nGain\tFloat\t2\t2\t2\r\nGain\tFloat\t3\t3\t3\r\n";
    ASSERT_TRUE(Read(table.c_str()));
    EXPECT_EQ(gain->GetPrograms(), (Floats{1, 1, 1}));
    EXPECT_EQ(second->GetPrograms(), (Floats{2, 2, 2}));
}

TEST_F(PresetTableTest, AOneProgramTableChangesOnlyTheCurrentProgram) {
    // The single value column goes to the selected program, so the 4 replaces -2 at index 2 and
    // the values at indexes 0 and 1 stay.
    gain->L2R_SetCurrentProg(2, 0, 1);
    const char* table = "Preset Table Format\r\nNumber of programs = 1\r\nNumber of parameters = 1\r\n"
                        "\r\nParameter\tType\tOnly\r\nGain\tFloat\t4\r\n";
    Strings names;
    ASSERT_TRUE(Read(table, &names, true));
    EXPECT_EQ(gain->GetPrograms(), (Floats{0.5f, 1.0f, 4.0f}));
    // Up to as many name cells as the first preset has programs.
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"Only"}));
}

// --- The components

class PresetTextComponentsTest : public PresetTableTest {
protected:
    // The to-text component is the fixture's storage, and the from-text component is linked to the
    // same two presets. A table written by one can therefore be read back into the same values by
    // the other. The sources feed inputs by index and the sinks record which outputs fire.
    PresetTextComponentsTest() {
        toText = storage;
        fromText = rig.Add<CInstPresetFromPlainText>(CInstPresetFromPlainText::kTypeId);
        rig.Link(*fromText, *label);
        rig.Link(*fromText, *gain);
        table = rig.Source(*fromText, 0, kStringType);
        flags = rig.Source(*fromText, 1, kIntType);
        fromSink = rig.Sink(*fromText);
        toNames = rig.Source(*toText, 0, kStringType);
        toSink = rig.Sink(*toText);
    }

    CInstPresetToPlainText* toText = nullptr;
    CInstPresetFromPlainText* fromText = nullptr;
    ScriptedComponent* table = nullptr;
    ScriptedComponent* flags = nullptr;
    ScriptedComponent* fromSink = nullptr;
    ScriptedComponent* toNames = nullptr;
    ScriptedComponent* toSink = nullptr;
};

TEST_F(PresetTextComponentsTest, ToTextSendsTheTableThenWrittenAndFromTextReadsItBack) {
    // Both a comma with a blank and a line break separate names here, and they become three cells.
    // After reading, the names come back joined by line breaks alone.
    toNames->stringValue = "One, Two\r\nThree";
    toText->L2R_TriggerId(10, 2);
    EXPECT_EQ(SentOutputs(*toSink), (std::vector<WORD>{1, 2}));
    EXPECT_NE(toText->GetText().Find("\tOne\tTwo\tThree\r\n"), -1);

    table->stringValue = toText->GetText();
    gain->L2R_SetNProgs(3, 0, 1);
    // Selecting program 1 before the read matters for the value check below: the 1.0 expected
    // there is entry 1 of 0.5, 1, -2.
    gain->L2R_SetCurrentProg(1, 0, 1);
    label->L2R_SetCurrentProg(1, 0, 1);
    fromText->L2R_TriggerId(11, 3);
    EXPECT_EQ(gain->GetPrograms(), kBefore);
    // The program is selected again, so the preset shows what was read.
    EXPECT_EQ(gain->GetValue(), 1.0f);
    EXPECT_STREQ(fromText->GetText().GetString(), "One\r\nTwo\r\nThree");
    EXPECT_EQ(SentOutputs(*fromSink), (std::vector<WORD>{1, 2}));
    ASSERT_EQ(fromSink->triggers.size(), 2u);
    // The two outputs fire under different trigger ids, so a receiver can tell them apart as
    // separate events.
    EXPECT_NE(fromSink->triggers[0].id, fromSink->triggers[1].id);
}

TEST_F(PresetTextComponentsTest, ARefusedTableSendsTheNamesOutputThenRefusedAndLeavesNoText) {
    table->stringValue = "Not a table";
    fromText->L2R_TriggerId(11, 3);
    // Output 1 fires first whether or not the table was accepted; output 3 then takes the place of
    // output 2. Whoever reads the names on output 1 gets an empty string after a refusal.
    EXPECT_EQ(SentOutputs(*fromSink), (std::vector<WORD>{1, 3}));
    EXPECT_TRUE(fromText->GetText().IsEmpty());
    EXPECT_EQ(fromText->R2L_GetString(1, 1).GetLength(), 0);
}

TEST_F(PresetTextComponentsTest, TheTableIsReadUnderTheAudioMutexAndTheOutputsComeAfterIt) {
    std::vector<bool> heldWhileReading;
    // This source serves as a probe: the preset asks it for a value while the table is being read,
    // and the callback notes whether the calling thread holds the mutex at that moment.
    rig.Source(*gain, 7, kFloatType)->onGetFloat = [&](TriggerId, WORD) {
        heldWhileReading.push_back(AudioMutex.IsHeldByCurrentThread());
        return 0.0f;
    };
    // Starts as true so that the check below also fails if no output fires at all.
    bool heldAtOutput = true;
    fromSink->onTrigger = [&](TriggerId, WORD) { heldAtOutput = AudioMutex.IsHeldByCurrentThread(); };
    table->stringValue = (std::string(kHeader) + kNames + "Gain\tFloat\t7\t8\t9\r\n").c_str();
    fromText->L2R_TriggerId(11, 3);
    // Stops the test if the probe was never called, because front() on an empty vector is
    // undefined behaviour.
    ASSERT_FALSE(heldWhileReading.empty());
    EXPECT_TRUE(heldWhileReading.front());
    EXPECT_FALSE(heldAtOutput);
    // A depth of 0 means that each update begun on the synth during the read was also ended.
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
}

TEST_F(PresetTextComponentsTest, AnExceptionFromAnOutputUnlocksTheAudioMutexAndClosesTheBracket) {
    // The exception passes up through the trigger call to the test. Lock and update bracket have
    // to be released on that path too, or the mutex would stay held by this thread after the call.
    fromSink->onTrigger = [](TriggerId, WORD) { throw std::runtime_error("downstream"); };
    table->stringValue = (std::string(kHeader) + kNames + "Gain\tFloat\t7\t8\t9\r\n").c_str();
    EXPECT_THROW(fromText->L2R_TriggerId(11, 3), std::runtime_error);
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread());
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
}

TEST(PresetTextComponentsAlone, WithoutAnEngineFromTextReadsButSelectsNothingAndSendsNothing) {
    // The module is built by hand with null engine pointers, since the rig brings a synth of its
    // own.
    TestModule module(nullptr);
    // Moves the component into the module and returns the pointer it is reached by from then on,
    // which the callers cast back to the concrete type.
    auto add = [&](auto component) { return module.GetContents().AddComponent(std::move(component)); };
    auto* fromText = static_cast<CInstPresetFromPlainText*>(
        add(std::make_unique<CInstPresetFromPlainText>(CInstPresetFromPlainText::kTypeId, nullptr, &module, 0, 0)));
    auto* gain = static_cast<CInstPresetFloat*>(
        add(std::make_unique<CInstPresetFloat>(CInstPresetFloat::kTypeId, nullptr, &module, 0, 0)));
    gain->L2R_SetNProgs(2, 0, 0);
    ConnectComponents(module, *PresetRig::OutputOf(*fromText, 0), *PresetRig::InputOf(*gain, 0));
    auto* source = static_cast<ScriptedComponent*>(add(std::make_unique<ScriptedComponent>(nullptr, &module)));
    source->AddOutput(kStringType);
    source->AddOutput(kStringType);
    source->stringValue = "Preset Table Format\r\nNumber of programs = 2\r\nNumber of parameters = 1\r\n"
                          "\r\nParameter\tType\tP\tQ\r\nG\tFloat\t1\t2\r\n";
    // One source serves two inputs: index 0 delivers the table to the from-text component, index 1
    // the name "G" to the preset. The name must match the row's first cell, or the row would be
    // skipped.
    source->onGetString = [&](TriggerId, WORD index) { return index == 1 ? CString("G") : source->stringValue; };
    ConnectComponents(module, source->Out(0), *PresetRig::InputOf(*fromText, 0));
    ConnectComponents(module, source->Out(1), *PresetRig::InputOf(*gain, 2));
    auto* sink = static_cast<ScriptedComponent*>(add(std::make_unique<ScriptedComponent>(nullptr, &module)));
    // All four outputs, 0 to 3, are connected, so the empty trigger list at the end covers each of
    // them.
    for (int i = 0; i < 4; ++i) {
        sink->AddInput(kTriggerType);
        ConnectComponents(module, *PresetRig::OutputOf(*fromText, i), sink->In(i));
    }
    // Program 1 is selected before the read, when its value is still 0. The read stores 2 there,
    // and a renewed selection would show that 2.
    gain->L2R_SetCurrentProg(1, 0, 1);
    fromText->L2R_TriggerId(3, 3);
    EXPECT_STREQ(fromText->GetText().GetString(), "P\r\nQ");
    EXPECT_EQ(gain->GetPrograms(), (Floats{1, 2}));
    // No program was selected again: the value is still the one program 1 had before.
    EXPECT_EQ(gain->GetValue(), 0.0f);
    EXPECT_TRUE(sink->triggers.empty());
}

TEST_F(PresetTableTest, ShowOrderJoinsTheNamesByStoredOrderOrAutomatedFirst) {
    auto* showOrder = rig.Add<CInstPresetShowOrder>(CInstPresetShowOrder::kTypeId);
    rig.Link(*showOrder, *label);
    rig.Link(*showOrder, *gain);
    // Order 0 puts this preset first by stored order, although it is linked last. The false on
    // input 5 marks it as not automated, which is what moves it behind Gain in the second listing.
    auto* manual = rig.AddFloat("Manual", 0, "0");
    rig.Source(*manual, 5, kBooleanType)->boolValue = false;
    rig.Link(*showOrder, *manual);
    auto* byParameter = rig.Source(*showOrder, 0, kBooleanType);
    auto* sink = rig.Sink(*showOrder);

    showOrder->L2R_TriggerId(20, 1);
    EXPECT_STREQ(showOrder->GetText().GetString(), "Manual\r\nGain\r\nLabel");
    // The flag takes effect with the next trigger: automated Gain comes first, then Manual, then
    // Label. By stored order alone it was Manual, Gain, Label.
    byParameter->boolValue = true;
    showOrder->L2R_TriggerId(21, 1);
    // String presets are no host parameters.
    EXPECT_STREQ(showOrder->R2L_GetString(22, 1).GetString(), "Gain\r\nManual\r\nLabel");
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{1, 1}));
}

}  // namespace
