// Program and bank files: their header, the save and load components, and the bad input that
// the file and text components refuse without changing a preset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "plugin/presets/CInstPresetFromPlainText.h"
#include "plugin/presets/CInstPresetLoad.h"
#include "plugin/presets/CInstPresetSave.h"
#include "plugin/presets/PresetFileHeader.h"
#include "support/PresetStorageRig.h"
#include "support/TempFolder.h"

using namespace qm::test;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Floats = std::vector<float>;

// The header fields of these files have the highest byte first, unlike the chunk behind them,
// which CArchive writes lowest byte first. Access through at() throws when the file is too short.
std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t offset) {
    return (std::uint32_t{bytes.at(offset)} << 24) | (std::uint32_t{bytes.at(offset + 1)} << 16) |
           (std::uint32_t{bytes.at(offset + 2)} << 8) | std::uint32_t{bytes.at(offset + 3)};
}

// Shifts by 24, 16, 8 and 0, so 123456 is stored as 00 01 E2 40.
void PutBigEndianAt(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The range must lie inside the bytes, as iterators are not checked the way at() is.
std::string Text(const Bytes& bytes, std::size_t offset, std::size_t size) {
    return std::string(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + size));
}

// A missing path or a folder gives an empty result, so Save can be called in tests where no file
// is produced.
Bytes ReadFile(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return {};
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const Floats kGain{0.5f, 1.0f, -2.0f};
// One inner list per program, each with the two elements of the curve.
const std::vector<Floats> kCurve{{1, 2}, {3, 4}, {5, 6}};

// A float "Gain" and a two-element float array "Curve" of three programs, linked to a save, a
// load and a from-text component.
class PresetFileTest : public ::testing::Test {
public:
    // Each storage component is linked to the gain first and the curve second, the same sequence
    // as their orders 1 and 2. The inputs are then given scripted sources whose values a test can
    // change before it triggers the component.
    PresetFileTest() {
        gain = rig.AddFloat("Gain", 1, "0.5\t1\t-2");
        // The text runs the other way from kCurve: a row is an element and a column a program.
        // Rows 1 3 5 and 2 4 6 therefore give program 0 the pair 1, 2.
        curve = rig.AddFloatArray("Curve", 2, 3, 2, "(2)\r\n1\t\t1\t3\t5\r\n2\t\t2\t4\t6");
        save = rig.Add<CInstPresetSave>(CInstPresetSave::kTypeId);
        load = rig.Add<CInstPresetLoad>(CInstPresetLoad::kTypeId);
        fromText = rig.Add<CInstPresetFromPlainText>(CInstPresetFromPlainText::kTypeId);
        for (CInst* storage : {static_cast<CInst*>(save), static_cast<CInst*>(load), static_cast<CInst*>(fromText)}) {
            rig.Link(*storage, *gain);
            rig.Link(*storage, *curve);
        }
        savePath = rig.Source(*save, 0, kStringType);
        saveNames = rig.Source(*save, 1, kStringType);
        saveOne = rig.Source(*save, 2, kBooleanType);
        saveId = rig.Source(*save, 3, kStringType);
        saveVersion = rig.Source(*save, 4, kIntType);
        saveSink = rig.Sink(*save);
        // Inputs 4 and 5 of the load component, the version limits, stay unlinked here, since
        // linking them switches the range check on.
        loadPath = rig.Source(*load, 0, kStringType);
        loadOne = rig.Source(*load, 2, kBooleanType);
        loadId = rig.Source(*load, 3, kStringType);
        loadSink = rig.Sink(*load);
        table = rig.Source(*fromText, 0, kStringType);
        fromSink = rig.Sink(*fromText);
        // Both sides need the same id, or a load refuses the file that was just saved.
        saveId->stringValue = loadId->stringValue = "Qmab";
        saveNames->stringValue = "First,Second,Third";
    }

    std::string File(const char* name) { return folder.Path() + "/" + name; }

    // Saves into the file and answers its bytes.
    Bytes Save(const std::string& path, bool oneProgram, std::int32_t version) {
        savePath->stringValue = path.c_str();
        saveOne->boolValue = oneProgram;
        saveVersion->intValue = version;
        save->L2R_TriggerId(rig.NextId(), 5);
        return ReadFile(path);
    }

    // Clears the sink first, so a test sees the outputs of this load alone.
    void Load(const std::string& path, bool oneProgram) {
        loadPath->stringValue = path.c_str();
        loadOne->boolValue = oneProgram;
        loadSink->triggers.clear();
        load->L2R_TriggerId(rig.NextId(), 6);
    }

    // Replaces the stored values by three default programs, all zero for the gain, so a later
    // match with kGain can only come from the loaded file.
    void Scramble() {
        gain->L2R_SetNProgs(3, 0, 1);
        curve->L2R_SetNProgs(3, 0, 1);
    }

    TempFolder folder;
    PresetStorageRig rig;
    CInstPresetFloat* gain = nullptr;
    CInstPresetFloatArray* curve = nullptr;
    CInstPresetSave* save = nullptr;
    CInstPresetLoad* load = nullptr;
    CInstPresetFromPlainText* fromText = nullptr;
    ScriptedComponent *savePath, *saveNames, *saveOne, *saveId, *saveVersion, *saveSink;
    ScriptedComponent *loadPath, *loadOne, *loadId, *loadSink;
    ScriptedComponent *table, *fromSink;
};

TEST_F(PresetFileTest, AProgramFileCarriesTheCurrentProgramBehindItsSixtyByteHeader) {
    gain->L2R_SetCurrentProg(1, 0, 1);
    saveId->stringValue = "ab";
    const Bytes file = Save(File("one.fxp"), true, 7);
    ASSERT_GT(file.size(), 60u);
    const std::uint32_t chunk = static_cast<std::uint32_t>(file.size() - 60);
    EXPECT_EQ(Text(file, 0, 4), "CcnK");
    // The size field leaves out the magic and itself, 8 bytes in all: 60 - 8 = 52 header bytes
    // plus the chunk.
    EXPECT_EQ(BigEndianAt(file, 4), chunk + 52);
    EXPECT_EQ(Text(file, 8, 4), "FPCh");
    EXPECT_EQ(BigEndianAt(file, 12), 1u);
    // An id shorter than four characters is padded with spaces.
    EXPECT_EQ(Text(file, 16, 4), "ab  ");
    EXPECT_EQ(BigEndianAt(file, 20), 7u);
    EXPECT_EQ(BigEndianAt(file, 24), 1u);
    // The name field is 28 bytes wide: six letters and 22 zeros. The name is the second in the
    // list because program 1 is current.
    EXPECT_EQ(Text(file, 28, 28), std::string("Second") + std::string(22, '\0'));
    EXPECT_EQ(BigEndianAt(file, 56), chunk);
    EXPECT_EQ(Text(file, 60, 3), "/C/");
    EXPECT_EQ(SentOutputs(*saveSink), (std::vector<WORD>{1}));

    // A lone name is used although program 1 is current. Of its 30 characters 27 are kept, so the
    // field still ends with a zero.
    saveNames->stringValue = "A name of exactly thirty chars";
    const Bytes longName = Save(File("long.fxp"), true, 7);
    EXPECT_EQ(Text(longName, 28, 28), std::string("A name of exactly thirty ch") + '\0');
}

TEST_F(PresetFileTest, ABankFileCountsItsProgramsBehindItsHundredAndSixtyByteHeader) {
    const Bytes file = Save(File("all.fxb"), false, -3);
    ASSERT_GT(file.size(), 160u);
    const std::uint32_t chunk = static_cast<std::uint32_t>(file.size() - 160);
    EXPECT_EQ(Text(file, 0, 4), "CcnK");
    // The same rule as in a program file: 160 - 8 = 152 header bytes plus the chunk.
    EXPECT_EQ(BigEndianAt(file, 4), chunk + 152);
    EXPECT_EQ(Text(file, 8, 4), "FBCh");
    // A negative version, here -3, is written as 0.
    EXPECT_EQ(BigEndianAt(file, 20), 0u);
    EXPECT_EQ(BigEndianAt(file, 24), 3u);
    // A bank has 128 zero bytes where a program file has its name, which moves the chunk size to
    // offset 156.
    EXPECT_EQ(Text(file, 28, 128), std::string(128, '\0'));
    EXPECT_EQ(BigEndianAt(file, 156), chunk);
}

TEST_F(PresetFileTest, ABankSavedThenLoadedRestoresEveryProgramAndAnswersInOrder) {
    Save(File("all.fxb"), false, 4);
    Scramble();
    Load(File("all.fxb"), false);
    EXPECT_EQ(gain->GetPrograms(), kGain);
    EXPECT_EQ(curve->GetPrograms(), kCurve);
    EXPECT_STREQ(load->GetText().GetString(), "First\r\nSecond\r\nThird");
    EXPECT_EQ(load->R2L_GetInt(1, 4), 4);
    EXPECT_EQ(SentOutputs(*loadSink), (std::vector<WORD>{1, 4, 2}));
    ASSERT_EQ(loadSink->triggers.size(), 3u);
    // The version on output 4 and the success on output 2 belong to one event; output 1 was sent
    // earlier under an id of its own.
    EXPECT_EQ(loadSink->triggers[1].id, loadSink->triggers[2].id);
    EXPECT_NE(loadSink->triggers[0].id, loadSink->triggers[1].id);

    // A program file goes into the current program only; a two-character id matches its padding.
    saveId->stringValue = loadId->stringValue = "ab";
    gain->L2R_SetCurrentProg(2, 0, 1);
    curve->L2R_SetCurrentProg(2, 0, 1);
    Save(File("one.fxp"), true, 0);
    Scramble();
    // The file holds program 2 with the gain -2, but program 0 is current when it is loaded, so
    // the value lands there and the other two stay zero.
    gain->L2R_SetCurrentProg(0, 0, 1);
    curve->L2R_SetCurrentProg(0, 0, 1);
    Load(File("one.fxp"), true);
    EXPECT_EQ(gain->GetPrograms(), (Floats{-2, 0, 0}));
    EXPECT_EQ(SentOutputs(*loadSink), (std::vector<WORD>{1, 4, 2}));
}

TEST_F(PresetFileTest, WithTheVersionInputsUnlinkedAnyVersionFromZeroUpLoads) {
    Bytes file = Save(File("all.fxb"), false, 0);
    // Offset 20 is the version in the header. The marker inside the chunk keeps its 0, and with no
    // limits linked both numbers pass.
    PutBigEndianAt(file, 20, 123456);
    WriteFile(File("any.fxb"), file);
    Load(File("any.fxb"), false);
    EXPECT_EQ(SentOutputs(*loadSink), (std::vector<WORD>{1, 4, 2}));
}

// --- Bad input: the failure output, no preset changed.

struct BadInput {
    const char* name;
    // The action and the sink are functions of the fixture, because the table of cases is made
    // before a fixture exists.
    std::function<void(PresetFileTest&)> act;
    std::function<const ScriptedComponent*(PresetFileTest&)> sink;
    std::vector<WORD> outputs;
};

// GoogleTest finds this function by the argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

class PresetBadInputTest : public PresetFileTest, public ::testing::WithParamInterface<BadInput> {
public:
    // The saved bank with one change, loaded.
    void LoadChangedBank(const std::function<void(Bytes&)>& change, bool oneProgram = false) {
        Bytes file = Save(File("good.fxb"), false, 4);
        change(file);
        WriteFile(File("bad.fxb"), file);
        Load(File("bad.fxb"), oneProgram);
    }
    // Linking the two limits turns on the range check, so this has to run before the load.
    void Window(std::int32_t lowest, std::int32_t highest) {
        rig.Source(*load, 4, kIntType)->intValue = lowest;
        rig.Source(*load, 5, kIntType)->intValue = highest;
    }
    void FromText(const std::string& text) {
        table->stringValue = text.c_str();
        fromText->L2R_TriggerId(rig.NextId(), 3);
    }
};

const ScriptedComponent* LoadSink(PresetFileTest& t) { return t.loadSink; }
const ScriptedComponent* FromTextSink(PresetFileTest& t) { return t.fromSink; }
const ScriptedComponent* SaveSink(PresetFileTest& t) { return t.saveSink; }

// The cast holds because the table is used by PresetBadInputTest alone, which passes itself as the
// fixture.
PresetBadInputTest& Bad(PresetFileTest& t) { return static_cast<PresetBadInputTest&>(t); }

// A valid start of a table that announces two parameters. Its gain values 7, 8 and 9 differ from
// kGain, so applying this row before the rest is checked would be noticed.
constexpr const char* kTableHead = "Preset Table Format\r\nNumber of programs = 3\r\nNumber of parameters = 2\r\n"
                                   "\r\nParameter\tType\r\nGain\tFloat\t7\t8\t9\r\n";

TEST_P(PresetBadInputTest, FailsAndChangesNoPreset) {
    const BadInput& c = GetParam();
    c.act(*this);
    EXPECT_EQ(SentOutputs(*c.sink(*this)), c.outputs);
    EXPECT_EQ(gain->GetPrograms(), kGain);
    EXPECT_EQ(curve->GetPrograms(), kCurve);
    // Texts and file version must also still be in their initial state, not just the programs.
    EXPECT_TRUE(load->GetText().IsEmpty());
    EXPECT_TRUE(fromText->GetText().IsEmpty());
    EXPECT_EQ(load->GetFileVersion(), 0);
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread());
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
}

// Output 1 opens a failed load just as it opens a good one; then 3 takes the place of 4 and 2.
const std::vector<WORD> kLoadFailed{1, 3};

// The changes aim at different stages of a load. Cutting to 100 bytes ends inside the 160-byte
// header, while dropping the last five damages only the chunk. Byte 19 is the last character of
// the id, so Qmab becomes Qmac, and 0xFFFFFFFF at offset 20 reads as version -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetBadInputTest,
    ::testing::Values(
        BadInput{"MissingFile", [](PresetFileTest& t) { Bad(t).Load(Bad(t).File("none.fxb"), false); }, LoadSink,
                 kLoadFailed},
        BadInput{"FolderAsFile", [](PresetFileTest& t) { Bad(t).Load(Bad(t).File(""), false); }, LoadSink,
                 kLoadFailed},
        BadInput{"Truncated",
                 [](PresetFileTest& t) { Bad(t).LoadChangedBank([](Bytes& b) { b.resize(100); }); }, LoadSink,
                 kLoadFailed},
        BadInput{"TruncatedChunk",
                 [](PresetFileTest& t) { Bad(t).LoadChangedBank([](Bytes& b) { b.resize(b.size() - 5); }); },
                 LoadSink, kLoadFailed},
        BadInput{"ForeignMagic", [](PresetFileTest& t) { Bad(t).LoadChangedBank([](Bytes& b) { b[0] = 'X'; }); },
                 LoadSink, kLoadFailed},
        BadInput{"ProgramFileToABankLoad",
                 [](PresetFileTest& t) {
                     // The file is valid in itself; only the kind of load does not fit it.
                     Bad(t).Save(Bad(t).File("one.fxp"), true, 0);
                     Bad(t).Load(Bad(t).File("one.fxp"), false);
                 },
                 LoadSink, kLoadFailed},
        BadInput{"BankFileToAProgramLoad",
                 [](PresetFileTest& t) { Bad(t).LoadChangedBank([](Bytes&) {}, true); }, LoadSink, kLoadFailed},
        BadInput{"FormatVersionTwo",
                 [](PresetFileTest& t) { Bad(t).LoadChangedBank([](Bytes& b) { PutBigEndianAt(b, 12, 2); }); },
                 LoadSink, kLoadFailed},
        BadInput{"WrongId", [](PresetFileTest& t) { Bad(t).LoadChangedBank([](Bytes& b) { b[19] = 'c'; }); },
                 LoadSink, kLoadFailed},
        BadInput{"NegativeVersion",
                 [](PresetFileTest& t) { Bad(t).LoadChangedBank([](Bytes& b) { PutBigEndianAt(b, 20, 0xFFFFFFFF); }); },
                 LoadSink, kLoadFailed},
        BadInput{"VersionAboveTheWindow",
                 [](PresetFileTest& t) {
                     // The saved version 4 lies one above the upper limit, and the file is left
                     // unchanged.
                     Bad(t).Window(1, 3);
                     Bad(t).LoadChangedBank([](Bytes&) {});
                 },
                 LoadSink, kLoadFailed},
        BadInput{"MarkerVersionOutsideTheWindow",
                 [](PresetFileTest& t) {
                     Bad(t).Window(2, 5);
                     // The header says 4, the marker behind it 9.
                     Bad(t).LoadChangedBank([](Bytes& b) { b[163] = 9; });
                 },
                 LoadSink, kLoadFailed},
        BadInput{"RecordOfAnotherKind",
                 [](PresetFileTest& t) {
                     // The first record's kind code, behind the marker, tag, format, counts and names.
                     Bad(t).LoadChangedBank([](Bytes& b) {
                         // The terms are the file header, the marker, four 32-bit fields, and the
                         // names First, Second and Third with a length byte each. They add up to
                         // 202, where the record count stands.
                         const std::size_t records = 160 + 7 + 16 + 6 + 7 + 6;
                         // The kind code follows the four-byte record count, at 206. Code 2 means
                         // a string record, but the first preset is a float.
                         b.at(records + 4) = 2;
                     });
                 },
                 LoadSink, kLoadFailed},
        BadInput{"SurplusElementRows",
                 [](PresetFileTest& t) {
                     // The curve has two elements, so a third row does not fit, even though the
                     // row count agrees with the (3).
                     Bad(t).FromText(std::string(kTableHead) +
                                     "Curve\tFloat Array\t(3)\r\n1\t\t0\t0\t0\r\n2\t\t0\t0\t0\r\n3\t\t0\t0\t0\r\n");
                 },
                 FromTextSink, (std::vector<WORD>{1, 3})},
        BadInput{"TenMegabyteTable",
                 [](PresetFileTest& t) {
                     std::string text = kTableHead;
                     // Gain and curve are complete and fit their presets, so the failure comes
                     // from the extra row with its ten megabytes of digits, and the good rows
                     // before it must not be applied.
                     text += "Curve\tFloat Array\t(2)\r\n1\t\t0\t0\t0\r\n2\t\t0\t0\t0\r\nJunk\tJunk\t";
                     text.append(10 * 1024 * 1024, '7');
                     Bad(t).FromText(text);
                 },
                 FromTextSink, (std::vector<WORD>{1, 3})},
        BadInput{"SaveIntoAFolderThatIsAFile",
                 [](PresetFileTest& t) {
                     // A plain file cannot act as a folder, so a path below it cannot be created.
                     WriteFile(Bad(t).File("plain"), Bytes{1});
                     Bad(t).Save(Bad(t).File("plain") + "/x.fxb", false, 0);
                 },
                 SaveSink, (std::vector<WORD>{2})},
        BadInput{"SaveOverAFolder",
                 [](PresetFileTest& t) {
                     // The target name is taken by a folder, which the failed save must leave in
                     // place.
                     std::filesystem::create_directory(Bad(t).File("taken.fxb"));
                     Bad(t).Save(Bad(t).File("taken.fxb"), false, 0);
                     EXPECT_TRUE(std::filesystem::is_directory(Bad(t).File("taken.fxb")));
                 },
                 SaveSink, (std::vector<WORD>{2})}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

TEST_F(PresetFileTest, AFailedSaveKeepsTheOldFile) {
    const Bytes before = Save(File("keep.fxb"), false, 1);
    // The first save left its success output in the sink; without clearing, the comparison below
    // would see both saves.
    saveSink->triggers.clear();
    // The records cannot be built: the old file stays whole.
    rig.Source(*gain, 6, kBooleanType)->onGetBoolean = [](TriggerId, WORD) -> bool { throw 7; };
    // Version 2 would give different bytes from version 1, so equal contents prove that the file
    // was not rewritten.
    Save(File("keep.fxb"), false, 2);
    EXPECT_EQ(SentOutputs(*saveSink), (std::vector<WORD>{2}));
    EXPECT_EQ(ReadFile(File("keep.fxb")), before);
}

}  // namespace

namespace {

TEST(PresetStorageFactory, TheFileTextAndOrderComponentsComeFromTheFactoryWithTheirTexts) {
    struct Case {
        std::int16_t typeId;
        const char* caption;
    };
    // The rig stands outside the loop because each component is created with its synth and root,
    // and is destroyed at the end of its pass while both still exist.
    PresetRig rig;
    for (const Case& c : {Case{1159, "Presets from Text"}, Case{1160, "Presets to Text"}, Case{1161, "Preset Order"},
                          Case{1163, "Load Presets"}, Case{1164, "Save Presets"}}) {
        SCOPED_TRACE(c.typeId);
        std::unique_ptr<CInst> component = CreateComponent(c.typeId, &rig.synth, rig.Root(), 0, 0);
        // The cast checks the shared base class, and as it yields null for a null pointer it also
        // covers a type id the factory does not know.
        ASSERT_NE(dynamic_cast<CInstPresetStorage*>(component.get()), nullptr);
        EXPECT_STREQ(component->GetCaption().GetString(), c.caption);
    }
}

}  // namespace
