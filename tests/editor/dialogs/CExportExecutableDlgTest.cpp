/*
 * Runs the executable export dialog against the headless dialog service and checks what it reads
 * at the start and what it writes at the end. The dialog's constructor gathers its starting
 * records from the preferences, the module and the engine's export settings, so a test sets those
 * up first. It then either scripts a whole DoModal run or calls OnInitDialog and invokes the
 * form's callbacks by hand. Record 0 is the 32-bit variant and record 1 the 64-bit one. The
 * engine's store outlives a dialog, so a test that opens several has to allow for what an earlier
 * one left there.
 */
#include "editor/dialogs/CExportExecutableDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ExportSettingsStore.h"
#include "platform/FileUtils.h"
#include "core/CRegistryKey.h"
#include "support/ExportDialogRig.h"
#include "support/IconFileBytes.h"
#include "support/TempFolder.h"

namespace {

using namespace qm::test;

constexpr int kOk = 1;
constexpr int kName = 8719;
// Boxes, folders and icon buttons come once per variant, while the name in 8719 is one field for
// both records.
constexpr int kBox32 = 8707, kBox64 = 8708;
constexpr int kFolder32 = 8715, kFolder64 = 8716;
constexpr int kIcon32 = 8711, kDefaultIcon32 = 8713, kDefaultIcon64 = 8714;

class ExportExecutableDialog : public ExportDialogRig {
protected:
    // Both records empty, so that each test says what it starts from.
    ExportExecutableDialog() { GetPreferences().m_exe32 = GetPreferences().m_exe64 = CExeExportSettings{}; }
    // Scripts the edits and the closing button before DoModal, which plays them back, and returns
    // whether the dialog was accepted. The dialog is gone by then, so callers look at the
    // preferences and the store.
    bool Run(const std::vector<FormChange>& steps, int button = kOk) {
        service.ScriptForm(steps, Id(button));
        return CExportExecutableDlg(*root(), nullptr).DoModal();
    }
    // An empty list of images gives a file that exists but holds no icon, which the dialog treats
    // differently from a missing file.
    CString IconFilePath(const char* name, const std::vector<IconImage>& images) {
        const std::string path = folder.Path() + "/" + name;
        WriteIconFile(path, IconFile(images));
        return path.c_str();
    }
    TempFolder folder;
};

TEST_F(ExportExecutableDialog, OkNeedsACheckedProgramWithAFolderAndAName) {
    struct Case {
        const char* what;
        std::vector<FormChange> steps;
        bool ok;
    };
    // The steps are played in order, and the last case depends on it: a folder field is disabled
    // until its box is checked, so the early text is dropped and the box ends up checked with an
    // empty folder.
    const Case cases[] = {
        {"nothing checked, all filled", {Set(kName, "Prog"), Check(kBox32, false), Check(kBox64, false)}, false},
        {"32-bit with its folder", {Set(kName, "Prog"), Check(kBox32), Set(kFolder32, "/out")}, true},
        {"64-bit with its folder", {Set(kName, "Prog"), Check(kBox64), Set(kFolder64, "/out")}, true},
        {"a checked program without a folder", {Set(kName, "Prog"), Check(kBox32), Set(kFolder32, "/out"), Check(kBox64)}, false},
        {"no name", {Set(kName, ""), Check(kBox64), Set(kFolder64, "/out")}, false},
        {"a folder typed before its box is checked", {Set(kName, "Prog"), Set(kFolder64, "/out"), Check(kBox64)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case leaves its values in the preferences and the store, and either would
        // prefill the next dialog. The "/out" kept from the third case, for one, would give the
        // fourth its missing 64-bit folder.
        GetPreferences().m_exe32 = GetPreferences().m_exe64 = CExeExportSettings{};
        synth.ExportSettings().ForgetExeExportSettings(root());
        EXPECT_EQ(Run(c.steps), c.ok);
    }
}

TEST_F(ExportExecutableDialog, TheBoxesEnableTheirVariantsControls) {
    CExportExecutableDlg dialog(*root(), nullptr);
    dialog.OnInitDialog();
    for (int id : {kFolder32, kFolder64}) EXPECT_FALSE(dialog.Field(id)->enabled);
    for (int id : {8717, kIcon32, kDefaultIcon32, 8718, 8712, kDefaultIcon64}) EXPECT_FALSE(dialog.Button(id)->enabled) << id;
    dialog.Field(kBox64)->checked = true;
    DialogForm& form = dialog.Form();
    // The callback takes the field's index in form.fields, hence the pointer difference. The value
    // is set first because the callback reads it to decide which controls to enable.
    form.model(form, int(dialog.Field(kBox64) - form.fields.data()));
    EXPECT_FALSE(dialog.Field(kFolder32)->enabled);
    EXPECT_TRUE(dialog.Field(kFolder64)->enabled);
    for (int id : {8718, 8712, kDefaultIcon64}) EXPECT_TRUE(dialog.Button(id)->enabled) << id;
}

TEST_F(ExportExecutableDialog, ItStartsFromThePreferencesThenTheModuleThenWhatTheEngineRemembers) {
    GetPreferences().m_exe32.m_name = "From Preferences";
    GetPreferences().m_exe32.m_folder = "/prefs";
    EXPECT_EQ(CExportExecutableDlg(*root(), nullptr).GetSettings(0).m_name, "From Preferences");

    root()->SetLabel("Lead");
    // The 64-bit record has no name in the preferences, so the module's label supplies it.
    EXPECT_EQ(CExportExecutableDlg(*root(), nullptr).GetSettings(1).m_name, "Lead");

    // Text 1 is the program name and text 11 the folder. They replace the preferences' values and
    // the label in both records.
    InfoText(1, "Info Program");
    InfoText(11, "D:\\Out");
    {
        CExportExecutableDlg dialog(*root(), nullptr);
        for (int v : {0, 1}) {
            EXPECT_EQ(dialog.GetSettings(v).m_name, "Info Program");
            EXPECT_EQ(dialog.GetSettings(v).m_folder, "D:\\Out");
        }
    }
    CExeExportSettings kept;
    kept.m_name = "Remembered";
    // A remembered pair is taken whole: its empty folder stays empty below, although the
    // information component still offers D:\Out.
    synth.ExportSettings().StoreExeExportSettings(root(), {kept, kept});
    CExportExecutableDlg dialog(*root(), nullptr);
    EXPECT_EQ(dialog.GetSettings(0).m_name, "Remembered");
    EXPECT_EQ(dialog.GetSettings(1).m_folder, "");
}

TEST_F(ExportExecutableDialog, IconsFallBackToTheDefaultAndAMissingChoiceIsIgnored) {
    const CString good = IconFilePath("myicon.ico", {{16, 16, 32, {1, 2, 3}}});
    const CString empty = IconFilePath("empty.ico", {});
    GetPreferences().m_exe32.m_iconPath = empty;
    GetPreferences().m_exe64.m_iconPath = good;
    CExportExecutableDlg dialog(*root(), nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetSettings(0).m_iconPath, GetDefaultIconPath()) << "a file without icons";
    EXPECT_EQ(dialog.GetSettings(1).m_iconPath, good);
    // 8710 follows the 64-bit record: it shows the good icon while record 0 holds the default.
    EXPECT_EQ(dialog.Field(8710)->text, good) << "the icon static shows it";

    DialogForm& form = dialog.Form();
    // Calls the pressed callback directly, without a modal run, so that the records can be read
    // between presses.
    const auto press = [&](int id) { form.pressed(form, form.FindButton(Id(id))); };
    // Typed without its extension: the default extension is added.
    service.ScriptOpenFiles({(folder.Path() + "/myicon").c_str()});
    press(kIcon32);
    EXPECT_EQ(dialog.GetSettings(0).m_iconPath, good);
    ASSERT_EQ(service.GetRequests().size(), 1u);
    const HeadlessDialogService::Request& request = service.GetRequests()[0];
    EXPECT_EQ(request.kind, DialogKind::OpenFile);
    EXPECT_EQ(request.title, "Select an icon for your application");
    EXPECT_EQ(request.text, "Icon Files (*.ico)|*.ico||");
    EXPECT_EQ(request.initial, "myicon.ico");

    service.ScriptOpenFiles({(folder.Path() + "/missing.ico").c_str()});
    press(kIcon32);
    EXPECT_EQ(dialog.GetSettings(0).m_iconPath, good) << "a file that does not exist is ignored";
    // The press before used up the scripted file, so this one is answered as a cancelled choice.
    press(kIcon32);
    EXPECT_EQ(dialog.GetSettings(0).m_iconPath, good) << "a cancelled choice too";
    // An existing file without icons does count as a choice and replaces the good icon, unlike the
    // missing one above.
    service.ScriptOpenFiles({empty});
    press(kIcon32);
    EXPECT_EQ(dialog.GetSettings(0).m_iconPath, GetDefaultIconPath()) << "one without icons falls back";
    press(kDefaultIcon64);
    EXPECT_EQ(dialog.GetSettings(1).m_iconPath, GetDefaultIconPath());
    EXPECT_EQ(dialog.Field(8710)->text, GetDefaultIconPath());
}

TEST_F(ExportExecutableDialog, LeavingAFolderOrOkRemovesItsTrailingBackslash) {
    service.ScriptForm({Set(kName, "Prog"), Check(kBox32), Check(kBox64), Set(kFolder32, "D:\\Apps32\\"),
                        Set(kFolder64, "D:\\Apps\\"), Leave(kFolder64)},
                       Id(kOk));
    CExportExecutableDlg dialog(*root(), nullptr);
    DialogForm& form = dialog.Form();
    // Wraps the callback the dialog installed. The capture holds a copy of the original, as a
    // reference to form.left would make the wrapper call itself. The check has to happen at this
    // moment, because OK trims folders too and the end result could not tell the two apart.
    form.left = [&, left = form.left](DialogForm& f, int field) {
        left(f, field);
        EXPECT_EQ(dialog.Field(kFolder64)->text, "D:\\Apps");
        EXPECT_EQ(dialog.Field(kFolder32)->text, "D:\\Apps32\\") << "its own edit did not lose the focus";
    };
    ASSERT_TRUE(dialog.DoModal());
    // This edit was never left, so OK itself removed the backslash.
    EXPECT_EQ(GetPreferences().m_exe32.m_folder, "D:\\Apps32");
    EXPECT_EQ(GetPreferences().m_exe64.m_folder, "D:\\Apps");
}

TEST_F(ExportExecutableDialog, OkStoresBothRecordsForTheModuleAndInThePreferencesAndCancelNothing) {
    const std::vector<FormChange> steps{Set(kName, "Synth Program"), Check(kBox64), Set(kFolder64, "/out"), Check(8720),
                                        Check(8727)};
    // The cancelled run goes first, while the preferences and the store are still empty, so that
    // anything found in them would have come from it.
    EXPECT_FALSE(Run(steps, IDCANCEL));
    EXPECT_EQ(GetPreferences().m_exe64.m_name, "");
    EXPECT_EQ(synth.ExportSettings().FindExeExportSettings(root()), nullptr);

    ASSERT_TRUE(Run(steps));
    const CPreferences& p = GetPreferences();
    for (const CExeExportSettings* exe : {&p.m_exe32, &p.m_exe64}) {
        EXPECT_EQ(exe->m_name, "Synth Program") << "edited once for both";
        EXPECT_TRUE(exe->m_fullScreen);
        EXPECT_TRUE(exe->m_createWaveTableFiles);
        EXPECT_FALSE(exe->m_escQuits);
    }
    // Unlike the name and the options above, the export box is kept per variant.
    EXPECT_FALSE(p.m_exe32.m_exportEnabled);
    EXPECT_TRUE(p.m_exe64.m_exportEnabled);
    const ExportSettingsStore::ExeExportSettingsPair* kept = synth.ExportSettings().FindExeExportSettings(root());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->second.m_folder, "/out");

    GetPreferences().Save();
    CRegistryKey key;
    key.Open("Software\\Tallowbrook\\Quillmere", true, false);
    // Settings are found again by these value names, so renaming one would leave what was saved
    // under the old name unread.
    EXPECT_EQ(key.ReadString("Last Exe Name", ""), "Synth Program");
    EXPECT_EQ(key.ReadString("Exe Folder (64)", ""), "/out");
}

}  // namespace
