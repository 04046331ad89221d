/*
 * Runs the plug-in export dialog, whose VST2 and VST3 pages share one form, against the headless
 * dialog service. The constructor gathers the settings from the preferences, the module with its
 * information component, and the engine's store; OnInitDialog fills the controls from them, and
 * later changes reach the records through the form's model callback. An export button stores the
 * whole set in the preferences and the store, while Cancel writes to neither. Tests therefore
 * prepare the sources before constructing a dialog, and call OnInitDialog before they drive
 * callbacks by hand.
 */
#include "editor/dialogs/CExportVst.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CRegistryKey.h"
#include "core/ExportSettingsStore.h"
#include "editor/dialogs/CExportVst2Tab.h"
#include "editor/dialogs/CExportVst3Tab.h"
#include "platform/StringUtils.h"
#include "support/AddedConnectors.h"
#include "support/ExportDialogRig.h"
#include "support/TestModule.h"

namespace {

using namespace qm::test;

// The selection of this control is the page index, 0 for VST2 and 1 for VST3.
constexpr int kTabs = 8801;
// The VST2 page.
constexpr int kType2 = 8910, kName2 = 8909, kVendor2 = 8912, kVersion2 = 8913, kId2 = 8918, kNewId = 8919;
// The page's other fields serve both bit widths; the box and the folder come once for 32 and once
// for 64 bits.
constexpr int kBox2_32 = 8907, kBox2_64 = 8908, kFolder2_32 = 8914, kFolder2_64 = 8915;
// Both buttons are enabled under the same conditions but finish with different kinds, 1 and 2 here
// and 3 and 4 on the other page.
constexpr int kExport2 = 8922, kExport2Second = 8923;
// The VST3 page.
constexpr int kName3 = 9009, kGuid = 9020, kNewGuid = 8921, kBox3_64 = 9008, kFolder3_64 = 9015;
constexpr int kExport3 = 9025, kExport3Second = 9026;

// Takes the form with braces. EXPECT is used because ASSERT returns without a value, which a
// function returning a GUID does not allow; a failed parse is reported and the test goes on.
GUID Guid(const char* text) {
    GUID guid{};
    EXPECT_TRUE(StringToClsid(text, guid)) << text;
    return guid;
}

class ExportVstDialog : public ExportDialogRig {
protected:
    // Gives each test empty records and the VST2 page at opening, since m_exportedVst3Last decides
    // which page is shown first.
    ExportVstDialog() {
        CPreferences& p = GetPreferences();
        p.m_vst32 = p.m_vst64 = CVstExportSettings{};
        p.m_vst3_32 = p.m_vst3_64 = CVst3ExportSettings{};
        p.m_exportedVst3Last = false;
    }
    // A change of the control as the form makes it: the value set, then the model told.
    static void Change(CExportVst& dialog, int id, const CString& text) {
        FormField* field = dialog.Field(id);
        // A failed ASSERT leaves this helper but not the calling test; it is here to stop a null
        // field from being written to.
        ASSERT_NE(field, nullptr) << id;
        field->text = text;
        Changed(dialog, id);
    }
    static void Tick(CExportVst& dialog, int id, bool on) {
        dialog.Field(id)->checked = on;
        Changed(dialog, id);
    }
    // The model callback identifies a field by its index in form.fields. The subtraction relies on
    // Field returning a pointer into that same array.
    static void Changed(CExportVst& dialog, int id) {
        DialogForm& form = dialog.Form();
        form.model(form, int(dialog.Field(id) - form.fields.data()));
    }
    // Reports the loss of focus without touching the value, as the folder trimming hangs on this
    // callback and not on the model one.
    static void Left(CExportVst& dialog, int id) {
        DialogForm& form = dialog.Form();
        form.left(form, int(dialog.Field(id) - form.fields.data()));
    }
    static void Press(CExportVst& dialog, int id) {
        DialogForm& form = dialog.Form();
        form.pressed(form, form.FindButton(Id(id)));
    }
    static bool Enabled(CExportVst& dialog, int button) { return dialog.Button(button)->enabled; }
};

// The conditions are met one at a time, box, then folder, then name, so each expectation turns on
// the step just before it.
TEST_F(ExportVstDialog, TheExportButtonsNeedACheckedPluginWithAFolderAndAName) {
    CExportVst dialog(*root(), nullptr);
    dialog.OnInitDialog();
    EXPECT_FALSE(Enabled(dialog, kExport2));
    EXPECT_FALSE(Enabled(dialog, kExport2Second));
    EXPECT_FALSE(dialog.Field(kFolder2_64)->enabled);
    Tick(dialog, kBox2_64, true);
    EXPECT_TRUE(dialog.Field(kFolder2_64)->enabled);
    EXPECT_FALSE(dialog.Field(kFolder2_32)->enabled);
    EXPECT_FALSE(Enabled(dialog, kExport2)) << "no folder yet";
    Change(dialog, kFolder2_64, "/plugins");
    EXPECT_FALSE(Enabled(dialog, kExport2)) << "no name yet";
    Change(dialog, kName2, "Synth");
    EXPECT_TRUE(Enabled(dialog, kExport2));
    EXPECT_TRUE(Enabled(dialog, kExport2Second));
    EXPECT_FALSE(Enabled(dialog, kExport3)) << "the other page has its own";
    Tick(dialog, kBox2_32, true);
    EXPECT_FALSE(Enabled(dialog, kExport2)) << "every checked plug-in needs its folder";
    Tick(dialog, kBox2_32, false);
    // Name and 64-bit folder are still filled in here, so the missing box alone disables the
    // buttons.
    Tick(dialog, kBox2_64, false);
    EXPECT_FALSE(Enabled(dialog, kExport2));
    EXPECT_FALSE(Enabled(dialog, kExport2Second));
}

TEST_F(ExportVstDialog, AFolderLosesItsTrailingBackslashWhenItsOwnEditIsLeftOrAnExportPressed) {
    CExportVst dialog(*root(), nullptr);
    dialog.OnInitDialog();
    Tick(dialog, kBox2_32, true);
    Tick(dialog, kBox2_64, true);
    Change(dialog, kFolder2_32, "C:\\Plugins\\");
    Change(dialog, kFolder2_64, "D:\\Plugins64\\");
    Left(dialog, kFolder2_32);
    EXPECT_EQ(dialog.Field(kFolder2_32)->text, "C:\\Plugins");
    EXPECT_EQ(dialog.Field(kFolder2_64)->text, "D:\\Plugins64\\");
    Left(dialog, kName2);
    EXPECT_EQ(dialog.Field(kFolder2_64)->text, "D:\\Plugins64\\") << "another edit left";

    Change(dialog, kName2, "Synth");
    // No steps are needed, as the values changed by hand are already in the dialog's records. The
    // 64-bit folder still ends in a backslash and its edit was never left, so the trimmed value
    // below is the work of the export press.
    service.ScriptForm({}, Id(kExport2));
    // The run's own opening fills the controls from the settings read so far.
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(GetPreferences().m_vst64.m_folder, "D:\\Plugins64");
    EXPECT_EQ(GetPreferences().m_vst32.m_folder, "C:\\Plugins");
}

TEST_F(ExportVstDialog, AModuleWithInstrumentPinsOrAnInformationComponentPresetsThePages) {
    // With these pins the VST2 kind becomes 1 and the VST3 kind 19, although the preferences hold
    // default records and no information component has been filled in yet.
    AddedConnectors<TestModule> instrument(&synth, root());
    instrument.AddIn(connector_types::kMidi);
    instrument.AddOut(connector_types::kMono);
    instrument.AddOut(connector_types::kStream);
    instrument.SetLabel("Keys");
    {
        CExportVst dialog(instrument, nullptr);
        for (const CVstExportSettings* vst : {&dialog.GetSettings().vst2x86, &dialog.GetSettings().vst2x64}) {
            EXPECT_EQ(vst->m_kind, 1);
            EXPECT_EQ(vst->m_name, "Keys");
        }
        // In a VST3 record m_kind is an index that Vst3SubCategoryName turns into text, so it does
        // not compare with the VST2 kind.
        EXPECT_EQ(dialog.GetSettings().vst3x64.m_kind, 19);
    }

    // The information component gives no vendor and no e-mail below, so these values have to come
    // through unchanged.
    GetPreferences().m_vst32.m_vendor = GetPreferences().m_vst64.m_vendor = "Kept Vendor";
    GetPreferences().m_vst3_32.m_email = GetPreferences().m_vst3_64.m_email = "kept@here";
    // The numbers pick the component's values: 0 is the category, 1 the name, 5 the class ID, 10
    // the flag for embedding DLLs and 11 the folder. Name and folder go to the VST2 records
    // checked here, category and class ID to the VST3 ones.
    InfoText(0, "Fx|Delay");
    InfoText(1, "Info Delay");
    InfoText(11, "/info/out");
    InfoText(5, "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}");
    InfoFlag(10, true);
    CExportVst dialog(*root(), nullptr);
    const CVstExportSettingsSet& s = dialog.GetSettings();
    for (const CVstExportSettings* vst : {&s.vst2x86, &s.vst2x64}) {
        EXPECT_EQ(vst->m_kind, 0) << "an effect";
        EXPECT_EQ(vst->m_name, "Info Delay");
        EXPECT_EQ(vst->m_folder, "/info/out");
        EXPECT_EQ(vst->m_vendor, "Kept Vendor") << "an empty text takes nothing";
        EXPECT_TRUE(vst->m_embedAllDlls);
    }
    for (const CVst3ExportSettings* vst3 : {&s.vst3x86, &s.vst3x64}) {
        EXPECT_EQ(std::string(Vst3SubCategoryName(vst3->m_kind)), "Fx|Delay");
        EXPECT_TRUE(vst3->m_classId == Guid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"));
        EXPECT_EQ(vst3->m_email, "kept@here");
    }
}

TEST_F(ExportVstDialog, AnUnlinkedVersionAndAJunkClassIdKeepWhatThePreferencesSay) {
    CPreferences& p = GetPreferences();
    // Values other than the defaults, so that a kept one can be told from a reset one.
    p.m_vst32.m_version = p.m_vst64.m_version = 7;
    p.m_vst3_32.m_classId = p.m_vst3_64.m_classId = GUID{1, 2, 3, {4}};
    // Text that is present but does not parse counts as not given, and the class ID from the
    // preferences stays.
    InfoText(5, "no guid");
    {
        CExportVst dialog(*root(), nullptr);
        EXPECT_EQ(dialog.GetSettings().vst2x64.m_version, 7) << "unlinked";
        EXPECT_TRUE(dialog.GetSettings().vst3x64.m_classId == (GUID{1, 2, 3, {4}}));
    }
    // An empty text can mean that nothing was given, but 0 is a proper version. For this input the
    // link decides instead: unlinked keeps the 7, linked takes the 0.
    Source(Info(), 3, connector_types::kInt)->intValue = 0;
    CExportVst dialog(*root(), nullptr);
    EXPECT_EQ(dialog.GetSettings().vst2x86.m_version, 0) << "linked and 0";
    EXPECT_EQ(dialog.GetSettings().vst3x64.m_version, 0);
}

TEST_F(ExportVstDialog, RememberedSettingsWinAndTheLastPageExportedFromOpens) {
    // A competing name, to show that the stored set wins over the information component.
    InfoText(1, "Info Name");
    CVstExportSettingsSet kept;
    kept.vst2x86.m_name = kept.vst2x64.m_name = "Remembered";
    kept.vst2x86.m_uniqueId = kept.vst2x64.m_uniqueId = "KEPT";
    synth.ExportSettings().StoreVstExportSettings(root(), kept);
    GetPreferences().m_exportedVst3Last = true;
    CExportVst dialog(*root(), nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetSettings().vst2x64.m_name, "Remembered");
    EXPECT_EQ(dialog.Field(kId2)->text, "KEPT") << "a stored ID is kept";
    EXPECT_EQ(dialog.GetCurrentTab(), 1);
    EXPECT_EQ(dialog.Field(kTabs)->selection, 1);
    EXPECT_TRUE(dialog.Field(kName3)->visible);
    EXPECT_FALSE(dialog.Field(kName2)->visible);
    EXPECT_FALSE(dialog.Button(kExport2)->visible);

    // Changing the selection has no effect until the model callback runs; that call swaps the
    // visible fields and buttons.
    dialog.Field(kTabs)->selection = 0;
    Changed(dialog, kTabs);
    EXPECT_TRUE(dialog.Field(kName2)->visible);
    EXPECT_FALSE(dialog.Button(kNewGuid)->visible);
    // An index out of range is ignored and not clamped, which would have opened page 1.
    dialog.SelectTab(5);
    EXPECT_EQ(dialog.GetCurrentTab(), 0) << "no such page";
}

TEST_F(ExportVstDialog, APluginIdIsTheRunTimesSequenceSeededByTheTime) {
    struct Case {
        WORD minute, second, ms;
        const char* id;
    };
    // Worked out apart from the code; at 00:00.000 the second draw is a space and is drawn again.
    const Case cases[] = {{34, 56, 789, "r)6@"}, {0, 0, 0, "FB34"}};
    for (const Case& c : cases) {
        // The third member of SYSTEMTIME is the day of the week, so 5 and 18 mean Friday the 18th.
        SYSTEMTIME time{2026, 12, 5, 18, 12, c.minute, c.second, c.ms};
        EXPECT_EQ(CExportVst2Tab::PluginIdForTime(time), c.id);
    }
    // Nine minutes, sixty seconds and eleven millisecond values make 5940 times, enough to meet
    // many redraws without trying each millisecond of an hour.
    for (WORD minute = 0; minute < 60; minute += 7)
        for (WORD second = 0; second < 60; ++second)
            for (WORD ms = 0; ms < 1000; ms += 97) {
                const CString id = CExportVst2Tab::PluginIdForTime(SYSTEMTIME{2026, 1, 0, 1, 0, minute, second, ms});
                // Asserted first, because the loop below indexes four characters.
                ASSERT_EQ(id.GetLength(), 4);
                for (int k = 0; k < 4; ++k) {
                    ASSERT_GE(id[k], '#');
                    ASSERT_LE(id[k], '|');
                    // The lower bound already rules out the space, the exclamation mark and the
                    // quotation mark. Within the range, the per cent sign, the ampersand and the
                    // angle brackets must be missing as well.
                    ASSERT_EQ(std::string(" !\"%&<>").find(id[k]), std::string::npos) << id.GetString();
                }
            }
}

TEST_F(ExportVstDialog, NewIdChangesTheFieldAndAnEmptyIdGetsOneAtOpening) {
    CExportVst dialog(*root(), nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Field(kId2)->text.GetLength(), 4) << "generated at opening";
    // Eight characters, so that a length of 4 after the press can come only from a new ID.
    Change(dialog, kId2, "xxxxxxxx");
    Press(dialog, kNewId);
    EXPECT_EQ(dialog.Field(kId2)->text.GetLength(), 4);
    EXPECT_EQ(dialog.GetSettings().vst2x64.m_uniqueId, dialog.Field(kId2)->text) << "both records";
}

TEST_F(ExportVstDialog, TheGuidShowsWithoutBracesAndTextThatDoesNotParseIsTheZeroGuid) {
    EXPECT_EQ(CExportVst3Tab::GuidText(Guid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}")), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    EXPECT_TRUE(CExportVst3Tab::GuidFromText("6ba7b810-9dad-11d1-80b4-00c04fd430c8") ==
                Guid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"));
    const std::string bytes(300, '\xFF');
    // Each of these has to give the zero GUID and not a partly read one: a wrong last digit, the
    // braces that the field leaves out, no text, far too much text, and bytes that are negative
    // where char is signed.
    for (const CString& bad : {CString("6BA7B810-9DAD-11D1-80B4-00C04FD430CX"), CString("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}"),
                               CString(""), CString(std::string(10000, '6').c_str()), CString(bytes.c_str())})
        EXPECT_TRUE(CExportVst3Tab::GuidFromText(bad) == GUID{}) << bad.GetLength();

    // Starts from a valid class ID, so that a zero GUID afterwards comes from the bad text and not
    // from an empty record.
    const GUID stored = Guid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}");
    GetPreferences().m_vst3_32.m_classId = GetPreferences().m_vst3_64.m_classId = stored;
    {
        CExportVst dialog(*root(), nullptr);
        // The page is chosen first because controls on a hidden page take no change. The version
        // aimed at the VST2 page relies on that and must be dropped.
        service.ScriptForm({Choose(kTabs, 1), Check(kBox3_64), Set(kName3, "Three"), Set(kFolder3_64, "/vst3"),
                            Set(kGuid, "6BA7B810-9DAD-11D1-80B4-00C04FD430C!"), Set(kVersion2, "9")},
                           Id(kExport3));
        ASSERT_TRUE(dialog.DoModal());
        EXPECT_EQ(dialog.GetExportKind(), 3);
    }
    EXPECT_TRUE(GetPreferences().m_vst3_64.m_classId == GUID{}) << "stored as the zero GUID";
    EXPECT_EQ(GetPreferences().m_vst32.m_version, 0) << "the hidden VST2 page took no change";
    // Without the stored set the next dialog reads the preferences, where the zero GUID counts as
    // none and OnInitDialog generates one.
    synth.ExportSettings().ForgetVstExportSettings(root());
    CExportVst reopened(*root(), nullptr);
    reopened.OnInitDialog();
    EXPECT_FALSE(reopened.GetSettings().vst3x64.m_classId == GUID{}) << "a new GUID at the next opening";
    // 32 hexadecimal digits and 4 hyphens make 36; braces would make it 38.
    EXPECT_EQ(reopened.Field(kGuid)->text.GetLength(), 36);
    EXPECT_NE(reopened.Field(kGuid)->text.Find('{'), 0);
    const CString before = reopened.Field(kGuid)->text;
    Press(reopened, kNewGuid);
    EXPECT_NE(reopened.Field(kGuid)->text, before);
}

TEST_F(ExportVstDialog, EachExportButtonFinishesWithItsKindAndStoresEverythingAndCancelNothing) {
    struct Case {
        int page;
        int box, name, folder;
        int button;
        int kind;
    };
    const Case cases[] = {
        {0, kBox2_64, kName2, kFolder2_64, kExport2, 1},
        {0, kBox2_64, kName2, kFolder2_64, kExport2Second, 2},
        {1, kBox3_64, kName3, kFolder3_64, kExport3, 3},
        {1, kBox3_64, kName3, kFolder3_64, kExport3Second, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The case before left its settings in the store and the preferences. The last page used
        // is not reset, because the steps choose their page themselves.
        synth.ExportSettings().ForgetVstExportSettings(root());
        GetPreferences().m_vst32 = GetPreferences().m_vst64 = CVstExportSettings{};
        // One list serves both pages: the last three steps belong to the VST2 page and are dropped
        // while the VST3 page shows.
        const std::vector<FormChange> steps{Choose(kTabs, c.page), Check(c.box), Set(c.name, "Plug"), Set(c.folder, "/out"),
                                            Set(kVersion2, "abc"), Choose(kType2, 1), Set(kVendor2, "Vendor")};
        // A marker that the cancelled run must leave alone; an accepted run on the VST2 page then
        // replaces it with "Plug".
        GetPreferences().m_vst64.m_name = "Before";
        {
            CExportVst cancelled(*root(), nullptr);
            service.ScriptForm(steps, Id(IDCANCEL));
            EXPECT_FALSE(cancelled.DoModal());
            // 0 means that no export was chosen, as the four buttons give 1 to 4.
            EXPECT_EQ(cancelled.GetExportKind(), 0);
        }
        EXPECT_EQ(GetPreferences().m_vst64.m_name, "Before");
        EXPECT_EQ(synth.ExportSettings().FindVstExportSettings(root()), nullptr);

        CExportVst dialog(*root(), nullptr);
        service.ScriptForm(steps, Id(c.button));
        ASSERT_TRUE(dialog.DoModal());
        EXPECT_EQ(dialog.GetExportKind(), c.kind);
        EXPECT_EQ(GetPreferences().m_exportedVst3Last, c.page == 1);
        ASSERT_NE(synth.ExportSettings().FindVstExportSettings(root()), nullptr);
        const CPreferences& p = GetPreferences();
        if (c.page == 0) {
            EXPECT_EQ(p.m_vst64.m_name, "Plug");
            EXPECT_EQ(p.m_vst32.m_name, "Plug") << "edited once for both";
            EXPECT_EQ(p.m_vst32.m_version, 0) << "\"abc\" reads as 0";
            EXPECT_EQ(p.m_vst64.m_kind, 1);
            EXPECT_EQ(p.m_vst64.m_vendor, "Vendor");
            EXPECT_TRUE(p.m_vst64.m_exportEnabled);
            EXPECT_FALSE(p.m_vst32.m_exportEnabled);
        } else {
            EXPECT_EQ(p.m_vst3_64.m_name, "Plug");
            EXPECT_EQ(p.m_vst3_64.m_folder, "/out");
            EXPECT_EQ(p.m_vst64.m_kind, 0) << "the hidden page took nothing";
        }
    }
    GetPreferences().Save();
    CRegistryKey key;
    key.Open("Software\\Tallowbrook\\Quillmere", true, false);
    // The last two cases both exported from the VST3 page, so these values are theirs.
    EXPECT_EQ(key.ReadString("Last VST3 Plugin Name", ""), "Plug");
    EXPECT_EQ(key.ReadString("VST3 Plugins Folder (64)", ""), "/out");
}

}  // namespace
