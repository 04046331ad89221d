// The system information components: found files, GUIDs, the disk serial, adapter addresses,
// folders, fonts and the local time, through their connectors and records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "components/io/system/CInstSystemTime.h"
#include "core/ConnectorTypeIds.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace connector_types;

constexpr int kFindFiles = 271;
constexpr int kGenerateGuid = 606;
constexpr int kHDSerial = 531;
constexpr int kMAC = 530;
constexpr int kSystemFolders = 544;
constexpr int kSystemFonts = 445;
constexpr int kSystemTime = 484;

// A folder lists its entries in no fixed order, so names are compared as a set. A null list gives
// an empty set, and duplicates collapse, which is why the count is checked separately.
std::set<std::string> AsSet(const std::vector<CString>* names) {
    std::set<std::string> set;
    if (names)
        for (const CString& name : *names) set.emplace(name.View());
    return set;
}

class FindFiles : public MidiComponentTest {
protected:
    // Input 0 supplies the pattern and input 1 starts the search. The three sinks show that a
    // search fires all the outputs, even when it finds nothing.
    FindFiles() {
        finder = Make(kFindFiles);
        pattern = Source(*finder, 0, kString);
        sinks = Sinks(*finder, 3, kTrigger);
    }
    void Search(const std::string& text) {
        pattern->stringValue = CString(text.c_str());
        finder->L2R_TriggerId(synth.NextTriggerId(), 1);
    }
    qm::test::TempFolder folder;
    CInst* finder;
    ScriptedComponent* pattern;
    std::vector<ScriptedComponent*> sinks;
};

TEST_F(FindFiles, AFolderStarListsDotAndDotDotAndEveryEntry) {
    std::ofstream(fs::path(folder.Path()) / "a.txt") << "x";
    fs::create_directory(fs::path(folder.Path()) / "sub");
    // The pattern uses a backslash, so Windows separators must work here as well. One file and one
    // folder plus the two dot entries make 4.
    Search(folder.Path() + "\\*");
    EXPECT_EQ(AsSet(finder->R2L_GetStringArray(0, 0)), (std::set<std::string>{".", "..", "a.txt", "sub"}));
    EXPECT_EQ(finder->R2L_GetInt(0, 1), 4);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1}));
    // Three different ids in the set mean that no two outputs shared one.
    std::set<TriggerId> ids;
    for (ScriptedComponent* sink : sinks) ids.insert(sink->triggers[0].id);
    EXPECT_EQ(ids.size(), 3u) << "a new id on each output";
}

TEST_F(FindFiles, TheStringOutputEndsEveryNameWithALineEnd) {
    std::ofstream(fs::path(folder.Path()) / "a.wav") << "x";
    std::ofstream(fs::path(folder.Path()) / "B.WAV") << "x";
    std::ofstream(fs::path(folder.Path()) / "c.txt") << "x";
    // Matching ignores case, so B.WAV is found as well. Either order is accepted, and the last
    // name has its line end too.
    Search(folder.Path() + "/*.wav");
    const std::string text(finder->R2L_GetString(0, 0).View());
    EXPECT_TRUE(text == "a.wav\r\nB.WAV\r\n" || text == "B.WAV\r\na.wav\r\n") << text;
    EXPECT_EQ(finder->R2L_GetString(0, 1), "");
}

TEST_F(FindFiles, NothingMatchingEmptiesTheListAndStillFiresAllThree) {
    std::ofstream(fs::path(folder.Path()) / "a.wav") << "x";
    Search(folder.Path() + "/*.wav");
    // The list has to hold something first, or the checks for an emptied list below would prove
    // nothing.
    ASSERT_EQ(finder->R2L_GetInt(0, 1), 1);
    // The cases are a folder without a match, a folder that does not exist and an empty pattern.
    // Together with the first search they bring each output to 4 triggers.
    for (const std::string& nothing : {folder.Path() + "/*.mp3", folder.Path() + "/none/*", std::string()}) {
        Search(nothing);
        EXPECT_TRUE(finder->R2L_GetStringArray(0, 0)->empty()) << nothing;
        EXPECT_EQ(finder->R2L_GetInt(0, 1), 0);
        EXPECT_EQ(finder->R2L_GetString(0, 0), "");
    }
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{4, 4, 4}));
    finder->L2R_TriggerId(synth.NextTriggerId(), 0);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{4, 4, 4})) << "only input 1 searches";
}

using SystemComponents = MidiComponentTest;

TEST_F(SystemComponents, AGuidIsMadeAtOnceStoredAndRenewedByATrigger) {
    CInst* guid = Make(kGenerateGuid);
    const CString first = guid->R2L_GetString(0, 0);
    GUID parsed{};
    EXPECT_TRUE(StringToClsid(first, parsed)) << first.GetString();
    EXPECT_EQ(guid->R2L_GetString(0, 1), "");

    const std::vector<std::uint8_t> record = qm::test::StoreToBytes([&](CArchive& ar) { guid->SaveData(ar); });
    CInst* loaded = Make(kGenerateGuid);
    // The new component starts with a GUID of its own, so the match after loading can only come
    // from the record.
    EXPECT_NE(loaded->R2L_GetString(0, 0), first);
    EXPECT_EQ(qm::test::LoadFromBytes(record, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(loaded->R2L_GetString(0, 0), first) << "the stored GUID until a trigger";

    ScriptedComponent* sink = Sink(*loaded, 0, kString);
    // The incoming id 777 is passed on unchanged, unlike the serial and address components, which
    // send a new one.
    loaded->L2R_TriggerId(777, 0);
    EXPECT_NE(loaded->R2L_GetString(0, 0), first);
    ASSERT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(sink->triggers[0].id, 777u);
}

TEST_F(SystemComponents, SerialAndAddressesAreReadOnATriggerAndFireWithAFreshId) {
    for (int type : {kHDSerial, kMAC}) {
        CInst* component = Make(type);
        ScriptedComponent* sink = Sink(*component, 0, kString);
        // The value stays empty until a trigger, so making the component must not already query
        // the machine.
        EXPECT_EQ(component->R2L_GetString(0, 0), "") << "nothing read yet";
        component->L2R_TriggerId(5, 0);
        ASSERT_EQ(sink->triggers.size(), 1u) << type;
        EXPECT_NE(sink->triggers[0].id, 5u) << "a refreshed id";
        const std::string text(component->R2L_GetString(0, 0).View());
        // The result depends on the machine, so only its form is checked: hexadecimal digits, with
        // dashes and commas as separators. The fixed text for an unsupported machine is accepted
        // too.
        if (type == kMAC && text != "Not Supported") {
            for (char c : text) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) || c == '-' || c == ',') << text;
        }
    }
}

TEST_F(SystemComponents, FoldersFollowTheUsersFoldersAndInputZero) {
    qm::test::TempFolder folder;
    // The variables are set before the component is made. They are declared after the folder, so
    // they are restored before the folder goes.
    qm::test::ScopedEnvironmentVariable data("XDG_DATA_HOME", (folder.Path() + "/data").c_str());
    qm::test::ScopedEnvironmentVariable documents("XDG_DOCUMENTS_DIR", (folder.Path() + "/docs").c_str());
    qm::test::ScopedRunMode editor{0};
    CInst* folders = Make(kSystemFolders);
    EXPECT_EQ(std::string(folders->R2L_GetString(0, 0).View()), folder.Path() + "/docs");
    EXPECT_EQ(std::string(folders->R2L_GetString(0, 1).View()), folder.Path() + "/data");
    EXPECT_TRUE(fs::is_directory(folder.Path() + "/docs")) << "made as the shell makes it";
    // The number on input 0 affects output 2. It is read at each request: -1 gives the application
    // folder, 26 the same folder as output 1, and 3 an empty string, with no trigger in between.
    ScriptedComponent* number = Source(*folders, 0, kInt);
    number->intValue = -1;
    EXPECT_EQ(folders->R2L_GetString(0, 2), GetApplicationFolder());
    number->intValue = 26;
    EXPECT_EQ(std::string(folders->R2L_GetString(0, 2).View()), folder.Path() + "/data");
    number->intValue = 3;
    EXPECT_EQ(folders->R2L_GetString(0, 2), "") << "a number without a folder";
    EXPECT_EQ(folders->R2L_GetString(0, 3), "");

    std::vector<ScriptedComponent*> sinks = Sinks(*folders, 3, kString);
    // Loading fires all three outputs once. A trigger on input 0 then fires just output 2, the one
    // that depends on the number, and keeps the incoming id.
    folders->OnLoaded();
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 1}));
    folders->L2R_TriggerId(99, 0);
    EXPECT_EQ(Counts(sinks), (std::vector<std::size_t>{1, 1, 2}));
    EXPECT_EQ(sinks[2]->triggers[1].id, 99u);
}

TEST_F(SystemComponents, FontsAreTheSortedFamiliesReadAgainAfterATrigger) {
    CInst* fonts = Make(kSystemFonts);
    std::vector<CString>* names = fonts->R2L_GetStringArray(0, 0);
    ASSERT_NE(names, nullptr);
    ASSERT_FALSE(names->empty()) << "the test machine has fonts";
    std::set<std::string> unique;
    for (std::size_t i = 0; i < names->size(); ++i) {
        unique.emplace((*names)[i].View());
        if (i > 0) {
            // A strict comparison of neighbours covers both the sorting and the absence of
            // duplicates.
            EXPECT_LT(std::string((*names)[i - 1].View()), std::string((*names)[i].View()));
        }
    }
    EXPECT_EQ(unique.size(), names->size());
    ScriptedComponent* sink = Sink(*fonts, 0, kStringArray);
    fonts->L2R_TriggerId(31, 0);
    EXPECT_EQ(sink->triggers.size(), 1u);
    // The list is requested again after the trigger, not read through the earlier pointer, because
    // the component may have rebuilt it.
    EXPECT_EQ(fonts->R2L_GetStringArray(0, 0)->size(), unique.size());
}

// The structure lists year, month, day of week and then day, so 5 is a Friday and 18 the date. No
// two of the eight values are equal, so outputs that were mixed up would show.
void FixedTime(SYSTEMTIME* time) { *time = SYSTEMTIME{2026, 12, 5, 18, 3, 4, 59, 987}; }

TEST_F(SystemComponents, TheTimeIsReadOnATriggerAndItsOwnIdIsIgnored) {
    auto* clock = Make<CInstSystemTime>(kSystemTime);
    clock->SetClock(&FixedTime);
    std::vector<ScriptedComponent*> sinks = Sinks(*clock, 8, kInt);
    clock->L2R_TriggerId(40, 0);
    // The outputs run in their own order: day of week, day, month, year, then the time down to
    // milliseconds. An output past the last one gives 0.
    const std::vector<std::int32_t> expected{5, 18, 12, 2026, 3, 4, 59, 987};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(clock->R2L_GetInt(0, static_cast<WORD>(i)), expected[i]) << i;
    EXPECT_EQ(clock->R2L_GetInt(0, 8), 0);
    ASSERT_EQ(sinks[7]->triggers.size(), 1u);
    const TriggerId sent = sinks[0]->triggers[0].id;
    EXPECT_NE(sent, 40u);
    clock->L2R_TriggerId(40, 0);
    EXPECT_EQ(sinks[0]->triggers.size(), 2u) << "the same incoming id again is not ignored";
    const TriggerId sentLast = sinks[0]->triggers[1].id;
    // Sending back the id it last sent imitates an output wired to its own input; ignoring that id
    // keeps such a loop from running forever.
    clock->L2R_TriggerId(sentLast, 0);
    EXPECT_EQ(sinks[0]->triggers.size(), 2u) << "its own last id is";
    clock->L2R_TriggerId(synth.NextTriggerId(), 1);
    EXPECT_EQ(sinks[0]->triggers.size(), 2u) << "input 0 only";

    const std::vector<std::uint8_t> record = qm::test::StoreToBytes([&](CArchive& ar) { clock->SaveData(ar); });
    // Each number is stored low byte first: 2026 is 0x07EA and becomes EA 07, and 987 is 0x03DB
    // and becomes DB 03. Eight fields of two bytes make 16 bytes.
    const std::vector<std::uint8_t> fields{5, 0, 18, 0, 12, 0, 0xEA, 0x07, 3, 0, 4, 0, 59, 0, 0xDB, 0x03};
    EXPECT_EQ(record, fields) << "day of week first, 16 bits each";
    CInst* loaded = Make(kSystemTime);
    EXPECT_EQ(qm::test::LoadFromBytes(record, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    // This component was given no fixed clock and no trigger, so the values can only come from the
    // record.
    EXPECT_EQ(loaded->R2L_GetInt(0, 3), 2026);
    EXPECT_EQ(loaded->R2L_GetInt(0, 7), 987);
}

}  // namespace
