#include "plugin/presets/CInstPresetString.h"

#include <gtest/gtest.h>

#include "support/ArchiveBytes.h"
#include "support/PresetRig.h"

using namespace qm::test;

namespace {

class PresetStringTest : public ::testing::Test {
protected:
    PresetStringTest() {
        preset = rig.Add<CInstPresetString>(536);
        // Input 1 supplies the value; input 3 below supplies the default for programs that a chunk
        // or a text row leaves out.
        value = rig.Source(*preset, 1, kStringType);
        defaultValue = rig.Source(*preset, 3, kStringType);
        sink = rig.Sink(*preset);
        manager = rig.Manager({preset});
    }

    std::vector<CString> Programs() { return preset->GetPrograms(); }

    PresetRig rig;
    CInstPresetString* preset = nullptr;
    ScriptedComponent* value = nullptr;
    ScriptedComponent* defaultValue = nullptr;
    ScriptedComponent* sink = nullptr;
    PresetManagerStandIn* manager = nullptr;
};

TEST_F(PresetStringTest, AValueSendsBeforeValueAfterAndNeverTellsTheHost) {
    value->stringValue = "abc";
    preset->L2R_TriggerId(9, 1);
    EXPECT_EQ(SentOutputs(*sink), (std::vector<WORD>{1, 0, 2}));
    EXPECT_STREQ(preset->R2L_GetString(0, 0).GetString(), "abc");
    EXPECT_STREQ(Programs()[0].GetString(), "abc");
    EXPECT_TRUE(manager->automation.empty());
    // The same id and value a second time add no triggers, so the sink keeps its three.
    preset->L2R_TriggerId(9, 1);
    EXPECT_EQ(sink->triggers.size(), 3u);
    EXPECT_FALSE(preset->IsAutomated());
    EXPECT_EQ(preset->GetNumParameters(), 1);
}

TEST_F(PresetStringTest, RecordsHoldEveryFieldAtEveryVersion) {
    for (std::int16_t version : {std::int16_t{80}, std::int16_t{146}, std::int16_t{147}}) {
        SCOPED_TRACE(version);
        ArchiveBytes bytes;
        bytes.I32(2).ShortString("a").ShortString("b").U8(1).ShortString("live");
        // The order is a float from version 147 on and an integer before, so a fraction such as
        // 2.5 needs the newer layout.
        if (version >= 147) {
            bytes.F32(2.5f);
        } else {
            bytes.I32(2);
        }
        EXPECT_EQ(LoadFromBytes(bytes.Get(), [&](CArchive& ar) { preset->LoadData(ar, version); }), 0u);
        EXPECT_EQ(Programs(), (std::vector<CString>{"a", "b"}));
        EXPECT_STREQ(preset->GetValue().GetString(), "live");
        EXPECT_TRUE(preset->IsLocked());
        EXPECT_EQ(preset->GetOrder(), version >= 147 ? 2.5f : 2.0f);
    }
    // The loop ended with version 147, so the preset still holds order 2.5 and saving writes the
    // float layout.
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->SaveData(ar); }),
              ArchiveBytes().I32(2).ShortString("a").ShortString("b").U8(1).ShortString("live").F32(2.5f).Get());
}

TEST_F(PresetStringTest, ChunkRecordsAreArchiveStrings) {
    preset->L2R_SetNProgs(2, 0, 0);
    value->stringValue = "x";
    preset->L2R_TriggerId(1, 1);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { preset->WriteChunk(ar, false, true); }),
              ArchiveBytes().I32(2).ShortString("x").ShortString("").Get());
    defaultValue->stringValue = "d";
    // One string for two programs: program 0 becomes "y", program 1 takes the default "d", and the
    // live value stays "x".
    LoadFromBytes(ArchiveBytes().I32(1).ShortString("y").Get(), [&](CArchive& ar) { preset->ReadChunk(ar, false, 1); });
    EXPECT_EQ(Programs(), (std::vector<CString>{"y", "d"}));
    EXPECT_STREQ(preset->GetValue().GetString(), "x");
}

TEST_F(PresetStringTest, TextCellsEscapeControlCharactersAndReadThemBack) {
    preset->L2R_SetNProgs(2, 0, 0);
    value->stringValue = "a\tb";
    preset->L2R_TriggerId(1, 1);
    CString text;
    preset->WriteText(text, false);
    // The tab inside the value becomes a backslash and a t; the real tab after it separates
    // program 0 from the empty program 1.
    EXPECT_STREQ(text.GetString(), "a\\tb\t");
    text.Empty();
    preset->WriteText(text, true);
    EXPECT_STREQ(text.GetString(), "a\\tb");

    CString row = "a\\tb\tc\r\n";
    preset->ReadText(row, false, true);
    EXPECT_EQ(Programs(), (std::vector<CString>{"a\tb", "c"}));
}

TEST_F(PresetStringTest, AShortRowGivesTheDefaultAtALineEndButEmptyAtTheEndOfTheText) {
    preset->L2R_SetNProgs(3, 0, 0);
    defaultValue->stringValue = "dflt";
    CString row = "a\tb\r\n";
    preset->ReadText(row, false, true);
    EXPECT_EQ(Programs(), (std::vector<CString>{"a", "b", "dflt"}));
    CString last = "a\tb";
    preset->ReadText(last, false, true);
    EXPECT_EQ(Programs(), (std::vector<CString>{"a", "b", ""}));
}

TEST_F(PresetStringTest, CurrentOnlyReadsWithAnOutOfRangeProgramThrowTheReadError) {
    preset->L2R_SetNProgs(3, 0, 0);
    preset->L2R_SetCurrentProg(2, 0, 0);
    // Shrinking to two programs leaves the current one at 2, outside 0 to 1, so both reads below
    // must throw and store nothing.
    preset->L2R_SetNProgs(2, 0, 0);
    CString text = "x";
    EXPECT_THROW(preset->ReadText(text, true, true), int);
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().ShortString("x").Get(),
                               [&](CArchive& ar) { preset->ReadChunk(ar, true, 2); }),
                 int);
    EXPECT_EQ(Programs(), (std::vector<CString>{"", ""}));
}

}  // namespace
