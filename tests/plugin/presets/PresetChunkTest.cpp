/*
 * Checks the binary chunks through which a preset manager hands its programs to a host and takes
 * them back. The helpers build a chunk field by field: an optional marker with a version, a
 * four-byte tag, format, program count, current program, names, then one record per preset, led by
 * its kind code. SetChunk either applies such a chunk and announces it, or refuses it and leaves
 * presets and names as they were. The fixture links the presets to the manager before the program
 * count is sent, because the count reaches them through that link.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetManager.h"
#include "plugin/presets/CInstPresetString.h"
#include "plugin/presets/PresetChunk.h"
#include "support/ArchiveBytes.h"
#include "support/PresetRig.h"
#include "support/ScopedRunMode.h"
#include "support/SynthDoubles.h"

using namespace qm::test;

namespace {

// Copies exactly four characters without the terminator, so the string must have at least four.
std::vector<std::uint8_t> Tag(const char* tag) { return std::vector<std::uint8_t>(tag, tag + 4); }

// A bank of four programs: marker with the version, names, the float list and the strings. The
// floats are host parameter values, in [0, 1].
ArchiveBytes Bank(std::int32_t version, std::int32_t current = 2, float third = 0.375f) {
    ArchiveBytes bytes;
    // The marker takes seven bytes, three characters and a 32-bit version. After the tag come
    // format 2, four programs and the current program.
    bytes.Bytes({'/', 'C', '/'}).I32(version).Bytes({'Q', 'm', 'C', 'a'}).I32(2).I32(4).I32(current);
    for (const char* name : {"A", "B", "C", "D"}) bytes.ShortString(name);
    // The first 2 is the number of records. The float record then starts with kind 0 and its count
    // of 4.
    bytes.I32(2).I32(0).I32(4).F32(0.125f).F32(0.25f).F32(third).F32(0.5f);
    // Here the 2 is the kind code of a string record, not a count; the 4 after it is the count.
    bytes.I32(2).I32(4).ShortString("w").ShortString("x").ShortString("y").ShortString("z");
    return bytes;
}

// A manager with a float preset (order 1) and a string preset (order 2), four programs.
class PresetChunkTest : public ::testing::Test {
protected:
    PresetChunkTest() {
        manager = rig.Add<CInstPresetManager>(190);
        number = AddPreset<CInstPresetFloat>(189, 9, 1);
        text = AddPreset<CInstPresetString>(536, 4, 2);
        // Defaults have to be in place before the count is sent, since programs 1 to 3 are filled
        // from them. Program 0 exists already, so the string preset keeps an empty text there.
        rig.Source(*number, 7, kFloatType)->floatValue = 0.75f;
        rig.Source(*text, 3, kStringType)->stringValue = "d";
        count = rig.Source(*manager, 0, kIntType);
        count->intValue = 4;
        // Triggering input 0 makes the manager take the count of four and pass it on to both
        // linked presets.
        manager->L2R_TriggerId(1, 0);
        sink = rig.Sink(*manager);
    }

    // Sets the order first, by triggering the input that carries it, and then links the preset to
    // output 0 of the manager. The order input differs by type: 9 for the float preset, 4 for the
    // string preset.
    template <typename Preset>
    Preset* AddPreset(std::int16_t typeId, int orderInput, float order) {
        auto* preset = rig.Add<Preset>(typeId);
        rig.Source(*preset, orderInput, kFloatType)->floatValue = order;
        preset->L2R_TriggerId(1, static_cast<WORD>(orderInput));
        ConnectComponents(*rig.Root(), *PresetRig::OutputOf(*manager, 0), *PresetRig::InputOf(*preset, 0));
        return preset;
    }

    // Copies the bytes out at once, so a test compares its own vector and does not depend on the
    // manager's pointer.
    std::vector<std::uint8_t> GetChunk(bool oneProgram) {
        void* data = nullptr;
        const std::int32_t size = manager->GetChunk(&data, oneProgram);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        return std::vector<std::uint8_t>(bytes, bytes + size);
    }

    bool SetChunk(const std::vector<std::uint8_t>& bytes, bool oneProgram) {
        return manager->SetChunk(bytes.data(), static_cast<std::int32_t>(bytes.size()), oneProgram);
    }

    PresetRig rig;
    CInstPresetManager* manager = nullptr;
    CInstPresetFloat* number = nullptr;
    CInstPresetString* text = nullptr;
    ScriptedComponent* count = nullptr;
    ScriptedComponent* sink = nullptr;
};

TEST(PresetChunkBytes, AOneProgramChunkWithoutPresetsIsThirtySevenBytes) {
    PresetRig rig;
    auto* manager = rig.Add<CInstPresetManager>(190);
    void* data = nullptr;
    // The 37 bytes are 7 for the marker, 4 for the tag, 12 for format, count and current program,
    // 10 for the length-prefixed name "Program 1" and 4 for a record count of zero.
    const std::int32_t size = manager->GetChunk(&data, true);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size),
              (std::vector<std::uint8_t>{0x2F, 0x43, 0x2F, 0, 0, 0, 0, 'Q', 'm', 'C', 'c', 2, 0, 0, 0, 1, 0, 0, 0, 0,
                                         0, 0, 0, 9, 'P', 'r', 'o', 'g', 'r', 'a', 'm', ' ', '1', 0, 0, 0, 0}));
}

TEST(PresetChunkBytes, TheOwnVersionIsThePluginsOnlyInThePluginRunModes) {
    struct Case {
        int runMode;
        bool plugin;
        std::int32_t version;
        std::int32_t expected;
    };
    // Only run modes 2 and 3 with a plugin wrapper report the plugin's version, here 7. Other
    // modes, a missing wrapper or a negative version such as -4 give 0.
    for (const Case& c : {Case{0, true, 7, 0}, Case{1, true, 7, 0}, Case{2, true, 7, 7}, Case{3, true, 7, 7},
                          Case{2, false, 7, 0}, Case{2, true, -4, 0}}) {
        SCOPED_TRACE(c.runMode);
        ScopedRunMode runMode(c.runMode);
        PresetRig rig;
        FakeVstPlugin plugin;
        plugin.version = c.version;
        if (c.plugin) rig.synth.HostWrapper().SetPluginWrapper(&plugin);
        auto* manager = rig.Add<CInstPresetManager>(190);
        EXPECT_EQ(manager->GetOwnChunkVersion(), c.expected);
    }
}

TEST_F(PresetChunkTest, ABankHoldsNamesByProgramAndEveryRecordWithItsKind) {
    manager->StoreProgramName(0, "A");
    manager->StoreProgramName(1, "B");
    // This changes the current program 0 alone, so the expected float record is 0.5 followed by
    // three defaults of 0.75. Names that were not stored appear as "Program 3" and "Program 4",
    // counted from one.
    number->SetParameter(0, 0.5f);
    EXPECT_EQ(GetChunk(false), ArchiveBytes()
                                   .Bytes({'/', 'C', '/'})
                                   .I32(0)
                                   .Bytes({'Q', 'm', 'C', 'a'})
                                   .I32(2)
                                   .I32(4)
                                   .I32(0)
                                   .ShortString("A")
                                   .ShortString("B")
                                   .ShortString("Program 3")
                                   .ShortString("Program 4")
                                   .I32(2)
                                   .I32(0)
                                   .I32(4)
                                   .F32(0.5f)
                                   .F32(0.75f)
                                   .F32(0.75f)
                                   .F32(0.75f)
                                   .I32(2)
                                   .I32(4)
                                   .ShortString("")
                                   .ShortString("d")
                                   .ShortString("d")
                                   .ShortString("d")
                                   .Get());
}

TEST_F(PresetChunkTest, AOneProgramChunkOfProgramThreeCarriesItsName) {
    manager->SelectProgram(3, true, false);
    manager->StoreProgramName(3, "Three");
    const auto bytes = GetChunk(true);
    // The tag follows the seven marker bytes. Three 32-bit fields fill bytes 11 to 22, so the
    // length byte of the name is at 23.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 7, bytes.begin() + 11), Tag("QmCc"));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 23, bytes.begin() + 29),
              (std::vector<std::uint8_t>{5, 'T', 'h', 'r', 'e', 'e'}));
}

TEST_F(PresetChunkTest, ABankRoundTripsAndSelectsItsCurrentProgram) {
    EXPECT_TRUE(SetChunk(Bank(0).Get(), false));
    EXPECT_EQ(number->GetPrograms(), (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}));
    EXPECT_EQ(text->GetPrograms(), (std::vector<CString>{"w", "x", "y", "z"}));
    EXPECT_EQ(manager->GetCurrentProgram(), 2);
    EXPECT_EQ(number->GetValue(), 0.375f);
    EXPECT_STREQ(manager->GetProgramName(3).GetString(), "D");
    // The manager writes its own version, which is 0 here, so only a bank built with version 0 can
    // come back byte for byte.
    EXPECT_EQ(GetChunk(false), Bank(0).Get());
}

TEST_F(PresetChunkTest, AcceptanceSendsTheVersionThenLoadedWithOneIdAndRefusalSelectsTheOldProgramAgain) {
    // Inputs 7 and 8 are the lowest and highest accepted version. With 3 and 5, the bank of
    // version 4 passes and the one of version 6 below does not.
    rig.Source(*manager, 7, kIntType)->intValue = 3;
    rig.Source(*manager, 8, kIntType)->intValue = 5;
    ASSERT_TRUE(SetChunk(Bank(4).Get(), false));
    ASSERT_GE(sink->triggers.size(), 3u);
    const auto& last = sink->triggers;
    EXPECT_EQ(last[last.size() - 2].index, 8);
    EXPECT_EQ(last.back().index, 6);
    // A shared id makes the version on output 8 and the loaded signal on output 6 parts of one
    // event.
    EXPECT_EQ(last[last.size() - 2].id, last.back().id);
    EXPECT_EQ(manager->GetChunkVersion(), 4);
    EXPECT_EQ(manager->R2L_GetInt(0, 8), 4);

    sink->triggers.clear();
    // The refused bank names program 0 as current, so still finding program 2 afterwards shows
    // that the old selection was restored. Output 7, the refusal, comes last.
    EXPECT_FALSE(SetChunk(Bank(6, 0).Get(), false));
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{4, 1, 2, 5, 3, 7}));
    EXPECT_EQ(manager->GetCurrentProgram(), 2);
    EXPECT_EQ(manager->GetChunkVersion(), 0);
    // A refusal must also undo the update nesting and release the audio mutex, or later work would
    // stay blocked.
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread());
}

TEST_F(PresetChunkTest, VersionsInsideTheRangeOrEqualToTheOwnAreAccepted) {
    ScopedRunMode runMode(2);
    FakeVstPlugin plugin;
    plugin.version = 7;
    rig.synth.HostWrapper().SetPluginWrapper(&plugin);
    rig.Source(*manager, 7, kIntType)->intValue = 3;
    rig.Source(*manager, 8, kIntType)->intValue = 5;
    // The range is 3 to 5 and the own version 7. So 7 passes although it lies above the range,
    // while its neighbours 6 and 8 fail.
    for (auto [version, accepted] : {std::pair{3, true}, std::pair{5, true}, std::pair{7, true}, std::pair{2, false},
                                     std::pair{6, false}, std::pair{8, false}}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(SetChunk(Bank(version).Get(), false), accepted);
    }
    // Without the marker there is no version to check.
    std::vector<std::uint8_t> unmarked = Bank(0).Get();
    // Removes the three marker characters and the four version bytes, so the data starts at the
    // tag.
    unmarked.erase(unmarked.begin(), unmarked.begin() + 7);
    EXPECT_TRUE(SetChunk(unmarked, false));
}

struct RefusedChunk {
    const char* name;
    bool oneProgram;
    ArchiveBytes bytes;
};

class PresetChunkRefusalTest : public PresetChunkTest, public ::testing::WithParamInterface<RefusedChunk> {};

TEST_P(PresetChunkRefusalTest, LeavesEveryPresetAndNameAsItWas) {
    const RefusedChunk& c = GetParam();
    // Program 0 now differs from its default of 0.75, so a refusal that reset the preset would be
    // noticed as well as one that kept a value from the chunk.
    number->SetParameter(0, 0.5f);
    const std::vector<float> numbers = number->GetPrograms();
    const std::vector<CString> texts = text->GetPrograms();
    const std::vector<CString> names = manager->GetProgramNames();
    EXPECT_FALSE(SetChunk(c.bytes.Get(), c.oneProgram));
    EXPECT_EQ(number->GetPrograms(), numbers);
    EXPECT_EQ(text->GetPrograms(), texts);
    EXPECT_EQ(manager->GetProgramNames(), names);
    EXPECT_EQ(sink->triggers.back().index, 7);
    EXPECT_EQ(rig.synth.GetUpdateDepth(), 0);
    EXPECT_EQ(rig.synth.GetAudioStopCount(), 0);
    EXPECT_FALSE(AudioMutex.IsHeldByCurrentThread());
}

// Builds a chunk up to the point where the names begin. Only format 2 gets a current program, here
// 0; the caller appends names, record count and records.
ArchiveBytes Head(const char* tag, std::int32_t format, std::int32_t count) {
    ArchiveBytes bytes;
    bytes.Bytes({'/', 'C', '/'}).I32(0).Raw(tag, 4).I32(format).I32(count);
    if (format == 2) bytes.I32(0);
    return bytes;
}

// A record in a one-program chunk is a kind code and a single value, without the count that a bank
// record has.
ArchiveBytes OneProgram(std::int32_t records) { return Head("QmCc", 2, 1).ShortString("P").I32(records); }

// Most cases break one field of an otherwise plausible chunk. In KindMismatchAfterAReadRecord the
// float 0.875 reads well before the second record claims kind 0 for the string preset, so the
// first value must not stay. EndsInAString announces five characters and supplies one.
// NamePrefixBeyondTheData uses the long length form of CArchive strings: after three 0xFF bytes
// the length reads 0x40000000, about a billion characters, with one byte behind it.
INSTANTIATE_TEST_SUITE_P(
    Chunks, PresetChunkRefusalTest,
    ::testing::Values(
        RefusedChunk{"BankTagForOneProgram", true, Bank(0)},
        RefusedChunk{"OneProgramTagForBank", false, OneProgram(0)},
        RefusedChunk{"BankCountAboveThePresets", false, Head("QmCa", 2, 5)},
        RefusedChunk{"BankCountZero", false, Head("QmCa", 2, 0).I32(0)},
        RefusedChunk{"OneProgramCountTwo", true, Head("QmCc", 2, 2).ShortString("a").ShortString("b").I32(0)},
        RefusedChunk{"FormatThree", false, Head("QmCa", 3, 4)},
        RefusedChunk{"NegativeRecordCount", true, OneProgram(-1)},
        RefusedChunk{"KindMismatchAfterAReadRecord", true, OneProgram(2).I32(0).F32(0.875f).I32(0).F32(1)},
        RefusedChunk{"EndsInTheMarker", false, ArchiveBytes().Bytes({'/', 'C', '/', 1})},
        RefusedChunk{"EndsInTheTag", false, ArchiveBytes().Bytes({'/', 'C', '/', 0, 0, 0, 0, 'Q', 'm'})},
        RefusedChunk{"EndsInAFloatList", false,
                     Head("QmCa", 2, 4).ShortString("A").ShortString("B").ShortString("C").ShortString("D").I32(2).I32(0)
                         .I32(4).F32(1)},
        RefusedChunk{"EndsInAString", true, OneProgram(2).I32(0).F32(0.875f).I32(2).Bytes({5, 'a'})},
        RefusedChunk{"NotANumberInABank", false, Bank(0, 2, std::numeric_limits<float>::quiet_NaN())},
        RefusedChunk{"InfinityInABank", false, Bank(0, 2, std::numeric_limits<float>::infinity())},
        RefusedChunk{"FarAboveOneInABank", false, Bank(0, 2, 1e30f)},
        RefusedChunk{"BelowZeroInABank", false, Bank(0, 2, -0.5f)},
        RefusedChunk{"AboveOneInOneProgram", true, OneProgram(1).I32(0).F32(2.0f)},
        RefusedChunk{"NamePrefixBeyondTheData", true,
                     Head("QmCc", 2, 1).Bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 'x'})},
        RefusedChunk{"Empty", false, ArchiveBytes()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresetChunkTest, FewerRecordsThanPresetsResetTheRest) {
    number->SetParameter(0, 0.5f);
    // One record for two presets: the float preset takes 0.875, and the string preset goes from
    // its empty text to the default "d".
    EXPECT_TRUE(SetChunk(OneProgram(1).I32(0).F32(0.875f).Get(), true));
    EXPECT_EQ(number->GetPrograms()[0], 0.875f);
    EXPECT_STREQ(text->GetPrograms()[0].GetString(), "d");
    EXPECT_STREQ(manager->GetCurrentProgramName().GetString(), "P");
}

TEST_F(PresetChunkTest, AFormatOneBankKeepsTheFirstPresetsCurrentProgram) {
    manager->SelectProgram(1, true, false);
    // Format 1 has no current program field, so the selection made above, program 1, has to
    // survive the load.
    ArchiveBytes bytes = Head("QmCa", 1, 2);
    bytes.ShortString("A").ShortString("B").I32(1).I32(0).I32(2).F32(0.125f).F32(0.25f);
    EXPECT_TRUE(SetChunk(bytes.Get(), false));
    EXPECT_EQ(manager->GetCurrentProgram(), 1);
    // The bank brings two of four programs, so programs 2 and 3 fall back to 0.75. The string
    // preset has no record at all and gets its default in each program.
    EXPECT_EQ(number->GetPrograms(), (std::vector<float>{0.125f, 0.25f, 0.75f, 0.75f}));
    EXPECT_EQ(text->GetPrograms(), (std::vector<CString>{"d", "d", "d", "d"}));
}

TEST(PresetChunkMarker, ABufferWithoutTheMarkerIsReadFromItsStart) {
    // The first two bytes match the marker and the third does not, so the bytes already looked at
    // must be given back: the next read yields the slash again, and version stays untouched.
    const std::vector<std::uint8_t> bytes{'/', 'C', 'x', 1, 2};
    std::int32_t version = -1;
    std::uint8_t first = 0;
    LoadFromBytes(bytes, [&](CArchive& ar) {
        EXPECT_FALSE(ReadChunkVersionMarker(ar, version));
        ar >> first;
    });
    EXPECT_EQ(first, '/');
    EXPECT_EQ(version, -1);
}

TEST(PresetChunkWithoutPresets, ABankIsRefusedAndOneProgramOnlyStoresItsName) {
    PresetRig rig;
    auto* manager = rig.Add<CInstPresetManager>(190);
    // The bank is well formed and holds a single program, yet it is refused because no preset is
    // linked. The one-program chunk needs none and stores its name.
    const auto bank = Head("QmCa", 2, 1).ShortString("A").I32(0).Get();
    EXPECT_FALSE(manager->SetChunk(bank.data(), static_cast<std::int32_t>(bank.size()), false));
    const auto one = OneProgram(0).Get();
    EXPECT_TRUE(manager->SetChunk(one.data(), static_cast<std::int32_t>(one.size()), true));
    EXPECT_STREQ(manager->GetCurrentProgramName().GetString(), "P");
}

}  // namespace
