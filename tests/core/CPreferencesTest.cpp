/*
 * Checks that a preferences object starts from defaults, takes over stored registry values when it
 * is built or loaded, and writes them back on Save. Tests prepare and read values through Key,
 * while Raw shows the type and bytes as stored. The fixture sets run mode 0 before each test,
 * since modes 1 to 3 leave the registry alone. Load also copies a number of fields from the 32-bit
 * export records into the 64-bit ones. A last group needs no registry and checks target paths and
 * record copies.
 */
#include "core/CPreferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CRegistryKey.h"
#include "core/ProcessGlobals.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "support/UserFolders.h"

namespace {

using qm::test::ScopedUserFolders;

constexpr const char* kKey = "Software\\Tallowbrook\\Quillmere";

std::string Text(const CString& s) { return std::string(s.View()); }

// Sets the global run mode for one scope. The destructor puts the old mode back even when a failed
// assertion leaves the test early, so the mode cannot leak into later tests. Scopes may nest, as
// they do where the fixture's mode 0 is replaced for one loop pass.
class ScopedRunMode {
public:
    explicit ScopedRunMode(std::int32_t mode) : m_old(RunMode) { SetRunMode(mode); }
    ~ScopedRunMode() { SetRunMode(m_old); }

private:
    std::int32_t m_old;
};

class Preferences : public ::testing::Test {
protected:
    // The preferences key, created when asked.
    CRegistryKey Key(bool create = true) {
        CRegistryKey key;
        EXPECT_EQ(key.Open(kKey, create, false), create ? 1 : 0);
        return key;
    }

    struct Stored {
        DWORD type = 0;
        std::vector<BYTE> data;
        bool found = false;
    };
    Stored Raw(const char* name) {
        Stored stored;
        HKEY key = nullptr;
        // Goes straight to the registry calls, not through CRegistryKey, so a test sees the stored
        // form and not one the class has converted.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return stored;
        DWORD size = 0;
        // The first query has no buffer and yields the type and size; the second fills a buffer of
        // that size.
        if (RegQueryValueEx(key, name, nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
            stored.data.resize(size);
            stored.found = RegQueryValueEx(key, name, nullptr, nullptr, stored.data.data(), &size) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
        return stored;
    }

    ScopedUserFolders m_user;
    // Takes effect before each test body, so the preferences built there may read and write the
    // registry.
    ScopedRunMode m_runMode{0};
};

TEST_F(Preferences, DefaultsWithoutAnyRegistryKey) {
    CPreferences p;
    EXPECT_EQ(p.m_triggerLimit, 1000);
    EXPECT_EQ(p.m_lastMaxCodeSize, 500000);
    EXPECT_EQ(p.m_defaultZoom, 8.0f);
    EXPECT_EQ(p.m_linkCurvature, 0.5f);
    EXPECT_EQ(p.m_navigatorUpdates, 2);
    EXPECT_EQ(p.m_autoLinkProximity, 8);
    EXPECT_EQ(p.m_recoverySaveFrequency, 30);
    EXPECT_EQ(p.m_completeDelay, 350);
    EXPECT_EQ(p.m_pcKeyboardMidiChannel, 1);
    EXPECT_EQ(p.m_rubyTimeout, 8000);
    EXPECT_EQ(Text(p.m_filterTypes), "1111111111111110100100100100100000");
    EXPECT_EQ(p.m_toolboxScale, 4.75f);
    EXPECT_EQ(p.m_toolboxScrollBraking, 0.7f);
    EXPECT_TRUE(p.m_showToolbox);
    EXPECT_TRUE(p.m_showMeasurementsInPixels);
    EXPECT_TRUE(p.m_rubyInterpreterOn);
    EXPECT_FALSE(p.m_displayExactFloats);
    EXPECT_FALSE(p.m_savePositionsAsBytes);
    EXPECT_TRUE(p.m_brixel.IsEmpty());
    // A length of 0 marks a placement that was not loaded, and Save leaves such a one out.
    EXPECT_EQ(p.m_windowPlacement.length, 0u);
    EXPECT_FALSE(p.m_windowPositionLoaded);

    EXPECT_EQ(Text(p.m_exe32.m_name), "Quillmere Application");
    EXPECT_EQ(Text(p.m_exe32.m_iconPath), Text(GetDefaultIconPath()));
    EXPECT_EQ(Text(p.m_exe32.m_folder), Text(GetDocumentsFolder()));
    EXPECT_EQ(Text(p.m_exe64.m_folder), Text(p.m_exe32.m_folder));
    EXPECT_TRUE(p.m_exe32.m_exportEnabled);
    EXPECT_FALSE(p.m_exe64.m_exportEnabled);
    EXPECT_TRUE(p.m_exe64.m_launchOnCompletion);
    EXPECT_FALSE(p.m_exe64.m_fullScreen);
    EXPECT_TRUE(p.m_exe64.m_compressExecutable);
    EXPECT_EQ(Text(p.m_vst32.m_name), "Quillmere VST");
    EXPECT_EQ(Text(p.m_vst64.m_vendor), "Quillmere");
    EXPECT_EQ(p.m_vst64.m_version, 1);
    EXPECT_NE(p.m_vst32.m_folder.Find("\\Steinberg\\VstPlugins"), -1);
    EXPECT_NE(p.m_vst3_64.m_folder.Find("\\Common Files\\VST3"), -1);
    EXPECT_EQ(p.m_vst3_32.m_classId, GUID{});
    EXPECT_TRUE(p.m_vst3_32.m_exportEnabled);
    EXPECT_FALSE(p.m_vst3_64.m_exportEnabled);
    // Building the defaults reads and writes nothing.
    EXPECT_FALSE(std::filesystem::exists(m_user.RegistryFile()));
}

TEST_F(Preferences, SavedSettingsLoadBackInTheirRegistryForms) {
    CPreferences p;
    p.m_triggerLimit = 1;
    p.m_showToolbox = false;
    p.m_defaultZoom = 3.0f;
    p.m_pcKeyboardMidiChannel = 16;
    p.m_filterTypes = "0000";
    p.m_lastSnippetFolder = "C:\\Snippets";
    p.m_exe32.m_name = "Player";
    p.m_exe64.m_folder = "/out64";
    p.m_vst3_32.m_classId = GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    p.Save();

    const Stored zoom = Raw("Default Zoom");
    // The float is stored widened to an 8-byte double, as binary data.
    EXPECT_EQ(zoom.type, DWORD{REG_BINARY});
    ASSERT_EQ(zoom.data.size(), 8u);
    double stored = 0;
    std::memcpy(&stored, zoom.data.data(), 8);
    EXPECT_EQ(stored, 3.0);
    // A boolean takes four bytes, like a number. The lowest byte comes first, so channel 16 below
    // is 16, 0, 0, 0.
    EXPECT_EQ(Raw("Show Toolbox").data, (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(Raw("PC Kekbd MIDI Channel").data, (std::vector<BYTE>{16, 0, 0, 0}));
    EXPECT_EQ(Raw("Filter Types").type, DWORD{REG_SZ});
    // The last eight bytes of the GUID are split after the second, which gives 0102-030405060708.
    EXPECT_EQ(Text(Key().ReadString("Last VST3 GUID", "")), "{12345678-9ABC-DEF0-0102-030405060708}");
    // Mirrored fields of the 64-bit records have no value of their own.
    EXPECT_TRUE(Raw("Exe Folder (64)").found);
    EXPECT_FALSE(Raw("Last Exe Name (64)").found);
    // Settings that are not stored stay out.
    EXPECT_FALSE(Raw("Brixel").found);

    CPreferences loaded;
    EXPECT_EQ(loaded.m_triggerLimit, 1);
    EXPECT_FALSE(loaded.m_showToolbox);
    EXPECT_EQ(loaded.m_defaultZoom, 3.0f);
    EXPECT_EQ(loaded.m_pcKeyboardMidiChannel, 16);
    EXPECT_EQ(Text(loaded.m_filterTypes), "0000");
    EXPECT_EQ(Text(loaded.m_lastSnippetFolder), "C:\\Snippets");
    EXPECT_EQ(Text(loaded.m_exe32.m_name), "Player");
    // Only the 32-bit name was set and stored; the load copies it into the 64-bit record, while
    // the 64-bit folder has a stored value of its own.
    EXPECT_EQ(Text(loaded.m_exe64.m_name), "Player");
    EXPECT_EQ(Text(loaded.m_exe64.m_folder), "/out64");
    EXPECT_EQ(loaded.m_vst3_64.m_classId, p.m_vst3_32.m_classId);
}

TEST_F(Preferences, SaveRewritesTheRegistryFileOnceAndKeepsOtherValuesOfTheKey) {
    Key().WriteString("Written by someone else", "kept");
    CPreferences p;
    // The placement and the Brixel text are written under a condition; setting both makes Save
    // write these optional values too.
    p.m_windowPlacement.length = sizeof(WINDOWPLACEMENT);
    p.m_brixel = "board-1";
    // The counter runs on for the thread, so only the difference belongs to this Save.
    const unsigned long long before = qm::AtomicFileWriter::SyncCountOnThisThread();
    p.Save();
    const unsigned long long syncs = qm::AtomicFileWriter::SyncCountOnThisThread() - before;
    EXPECT_GE(syncs, 1u);
    // One rewrite needs one or two syncs; a rewrite for each value would need far more.
    EXPECT_LE(syncs, 2u);
    EXPECT_TRUE(Raw("Window Position").found);
    EXPECT_TRUE(Raw("Brixel").found);
    EXPECT_TRUE(Raw("Exported VST3 last").found);
    EXPECT_EQ(Text(Key().ReadString("Written by someone else", "")), "kept");
}

TEST_F(Preferences, ABooleanIsOnOnlyWhenTheStoredNumberIsOne) {
    // 2 and -1 rule out a plain test for nonzero, and 257, whose low byte is 1, rules out a read
    // of one byte.
    const std::pair<std::int32_t, bool> cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}, {257, false}};
    for (auto [stored, expected] : cases) {
        Key().WriteInt("Show Navigator", stored);
        Key().WriteInt("Display exact floats", stored);
        CPreferences p;
        EXPECT_EQ(p.m_showNavigator, expected) << stored;
        EXPECT_EQ(p.m_displayExactFloats, expected) << stored;
    }
}

TEST_F(Preferences, ValuesOfTheWrongFormKeepTheCurrentSetting) {
    CRegistryKey key = Key();
    key.WriteString("Trigger Limit", "1");                                 // a text where a number belongs
    key.WriteInt("Default Zoom", 3);                                       // 4 bytes read as a double
    // Two doubles are 16 bytes, more than the number can take, so the default of 30 stays.
    const double eight[2] = {1.0, 2.0};
    key.WriteBinary("Recovery Save Frequency", eight, sizeof eight);       // too wide
    key.WriteInt("Filter Types", 5);                                       // a number where a text belongs
    key.WriteInt("PC Kekbd MIDI Channel", 0x1FF);                          // only the low byte counts
    key.WriteString("Last VST3 GUID", "{not-a-guid}");
    CPreferences p;
    // The bytes 0x31 and 0, lowest first, make 49, which replaces the default of 1000. Data
    // shorter than the number is thus taken, while wider data is not.
    EXPECT_EQ(p.m_triggerLimit, 0x31);                                     // the text's bytes "1\0"
    EXPECT_NE(p.m_defaultZoom, 8.0f);
    EXPECT_EQ(p.m_recoverySaveFrequency, 30);
    EXPECT_EQ(Text(p.m_filterTypes), "1111111111111110100100100100100000");
    EXPECT_EQ(p.m_pcKeyboardMidiChannel, 0xFF);
    EXPECT_EQ(p.m_vst3_32.m_classId, GUID{});
    EXPECT_EQ(p.m_vst3_64.m_classId, GUID{});
}

TEST_F(Preferences, WithoutTheKeyNothingIsMirrored) {
    CPreferences p;
    // Both fields are set after the constructor's own load, so a copy in the 64-bit records could
    // come only from the Load below.
    p.m_vst32.m_name = "Changed";
    p.m_exe32.m_fullScreen = true;
    p.Load();
    EXPECT_EQ(Text(p.m_vst64.m_name), "Quillmere VST");
    EXPECT_FALSE(p.m_exe64.m_fullScreen);
    // With the key, even an empty one, the load mirrors.
    Key();
    p.Load();
    EXPECT_EQ(Text(p.m_vst64.m_name), "Changed");
    EXPECT_TRUE(p.m_exe64.m_fullScreen);
}

TEST_F(Preferences, The64BitVstRecordMirrorsIdentityButKeepsItsFolderAndExportFlag) {
    CRegistryKey key = Key();
    key.WriteInt("VST Export Type", 1);
    key.WriteString("Last Plugin Name", "Synth");
    key.WriteString("Last Vendor Name", "Tallowbrook");
    key.WriteString("Last Plugins ID", "QmSy");
    key.WriteInt("Last Plugin Version", 7);
    key.WriteString("Plugins Folder", "/plugins32");
    key.WriteString("Plugins Folder (64)", "/plugins64");
    // The two flags differ, as do the two folders, so a mix-up of the records would show.
    key.WriteInt("Export VST", 0);
    key.WriteInt("Export VST (64)", 1);
    key.WriteInt("VST Embed all Dlls", 1);
    CPreferences p;
    EXPECT_EQ(p.m_vst64.m_kind, 1);
    EXPECT_EQ(Text(p.m_vst64.m_name), "Synth");
    EXPECT_EQ(Text(p.m_vst64.m_vendor), "Tallowbrook");
    EXPECT_EQ(Text(p.m_vst64.m_uniqueId), "QmSy");
    EXPECT_EQ(p.m_vst64.m_version, 7);
    EXPECT_TRUE(p.m_vst64.m_embedAllDlls);
    EXPECT_EQ(Text(p.m_vst32.m_folder), "/plugins32");
    EXPECT_EQ(Text(p.m_vst64.m_folder), "/plugins64");
    EXPECT_FALSE(p.m_vst32.m_exportEnabled);
    EXPECT_TRUE(p.m_vst64.m_exportEnabled);
}

TEST_F(Preferences, ExportedRunModesNeitherReadNorWrite) {
    Key().WriteInt("Trigger Limit", 1);
    for (std::int32_t mode : {1, 2, 3}) {
        ScopedRunMode runMode(mode);
        CPreferences p;
        EXPECT_EQ(p.m_triggerLimit, 1000) << mode;
        // Under run mode 0 this default is the documents folder; here it is left empty.
        EXPECT_TRUE(p.m_exe32.m_folder.IsEmpty()) << mode;
        // 55 differs from the stored 1 and the default 1000, so the next read shows whether Save
        // wrote it.
        p.m_triggerLimit = 55;
        p.Save();
        EXPECT_EQ(Key().ReadInt("Trigger Limit", 0), 1) << mode;
        EXPECT_FALSE(Raw("Toolbox Size").found) << mode;
    }
}

TEST_F(Preferences, TooLongTextsStayInMemoryButTheStoredValueIsKept) {
    Key().WriteString("Last Schematic Folder", "/previous");
    CPreferences p;
    // A text over the length that can be stored is skipped by Save, not cut, and the older value
    // stays.
    p.m_lastSchematicFolder = CString(std::string(300, 'x'));
    p.Save();
    EXPECT_EQ(p.m_lastSchematicFolder.GetLength(), 300);
    EXPECT_EQ(Text(Key().ReadString("Last Schematic Folder", "")), "/previous");
}

TEST_F(Preferences, BrixelIsSavedOnlyWhenNotEmpty) {
    CPreferences p;
    p.m_brixel = "board-7";
    p.Save();
    // An empty text skips the write and does not delete what an earlier save stored.
    p.m_brixel.Empty();
    p.Save();
    EXPECT_EQ(Text(Key().ReadString("Brixel", "")), "board-7");
}

TEST_F(Preferences, TheTagBarIsSavedAsShownWhileItIsSuspended) {
    CPreferences p;
    // Save stores 1 while the bar is suspended even though its flag is off, and 0 for the same
    // flag once the suspension ends. The fallback of -1 in the reads tells a missing value from a
    // stored 0.
    p.m_showTagBar = false;
    p.m_tagBarSuspended = true;
    p.Save();
    EXPECT_EQ(Key().ReadInt("Show Tag Bar", -1), 1);
    p.m_tagBarSuspended = false;
    p.Save();
    EXPECT_EQ(Key().ReadInt("Show Tag Bar", -1), 0);
    EXPECT_FALSE(Raw("tag bar suspended").found);
}

TEST_F(Preferences, WindowPositionIsSavedOnlyWhenItsLengthFieldIs44) {
    CPreferences p;
    // The other fields are filled and the length is 0, so the length alone decides.
    // WINDOWPLACEMENT has 44 bytes: three 4-byte fields, two points of 8 and a rectangle of 16.
    p.m_windowPlacement = WINDOWPLACEMENT{0, 1, 2, {3, 4}, {5, 6}, {7, 8, 9, 10}};
    p.Save();
    EXPECT_FALSE(Raw("Window Position").found);
    p.m_windowPlacement.length = 40;
    p.Save();
    EXPECT_FALSE(Raw("Window Position").found);
    p.m_windowPlacement.length = sizeof(WINDOWPLACEMENT);
    p.Save();
    const Stored stored = Raw("Window Position");
    EXPECT_EQ(stored.type, DWORD{REG_BINARY});
    EXPECT_EQ(stored.data.size(), 44u);

    CPreferences loaded;
    EXPECT_TRUE(loaded.m_windowPositionLoaded);
    EXPECT_EQ(std::memcmp(&loaded.m_windowPlacement, &p.m_windowPlacement, 44), 0);
    // A stored placement of another size is not taken.
    const BYTE shortPlacement[20] = {44};
    // The first byte makes the length field read 44, so the refusal must come from the 20 bytes
    // stored.
    Key().WriteBinary("Window Position", shortPlacement, sizeof shortPlacement);
    CPreferences again;
    EXPECT_FALSE(again.m_windowPositionLoaded);
    EXPECT_EQ(again.m_windowPlacement.length, 0u);
}

TEST_F(Preferences, GetPreferencesAnswersOneObject) { EXPECT_EQ(&GetPreferences(), &GetPreferences()); }

struct TargetPathCase {
    const char* name;
    const char* suffix;
    const char* folder;
    const char* exe;
    const char* vst;
    const char* vst3;
};

TEST(ExportSettings, TargetPathCleansNameAndSuffixAndJoinsAsStored) {
    const TargetPathCase cases[] = {
        {"a/b:c", " (64)", "D:\\Out", "D:\\Out\\abc (64)", "D:\\Out\\abc (64).so", "D:\\Out\\abc (64).vst3"},
        {"\\/:*?\"<>|", "", "D:\\Out", "D:\\Out\\noname", "D:\\Out\\noname.so", "D:\\Out\\noname.vst3"},
        {"Synth", " <64>", "/home/u/out/", "/home/u/out/\\Synth 64", "/home/u/out/\\Synth 64.so",
         "/home/u/out/\\Synth 64.vst3"},
        {"", "", "", "\\noname", "\\noname.so", "\\noname.vst3"},
    };
    for (const TargetPathCase& c : cases) {
        CExeExportSettings exe;
        CVstExportSettings vst;
        CVst3ExportSettings vst3;
        exe.m_name = vst.m_name = vst3.m_name = c.name;
        exe.m_folder = vst.m_folder = vst3.m_folder = c.folder;
        EXPECT_EQ(Text(exe.GetTargetPath(c.suffix)), c.exe) << c.name;
        EXPECT_EQ(Text(vst.GetTargetPath(c.suffix)), c.vst) << c.name;
        EXPECT_EQ(Text(vst3.GetTargetPath(c.suffix)), c.vst3) << c.name;
    }
}

TEST(ExportSettings, CopyingARecordCopiesEveryField) {
    CVst3ExportSettings a;
    a.m_kind = 4;
    a.m_name = "n";
    a.m_email = "e";
    a.m_classId.Data1 = 9;
    a.m_hostEditorResizing = true;
    CVst3ExportSettings b;
    b = a;
    // Changing the source after the copy shows that the copy has a text of its own.
    a.m_name = "changed";
    EXPECT_EQ(b.m_kind, 4);
    EXPECT_EQ(Text(b.m_name), "n");
    EXPECT_EQ(Text(b.m_email), "e");
    EXPECT_EQ(b.m_classId.Data1, 9u);
    EXPECT_TRUE(b.m_hostEditorResizing);
}

}  // namespace
