// The export settings dialogs open with what the module's first plug-in information component says:
// its texts where they are not empty, its version once linked, its flags always.
#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "components/io/system/CInstVstPluginInfo.h"
#include "core/CPreferences.h"
#include "core/ConnectorTypeIds.h"
#include "plugin/ExportCommands.h"
#include "platform/StringUtils.h"
#include "support/FakeExportDialogs.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

// The settings dialog is answered with Cancel, and its hook copies the preferences while it is
// open. Tests therefore look at what the dialog would show, in shown, and no export follows.
class ExportPrefill : public MidiComponentTest {
protected:
    // The copy is taken in the initializer list, before the body puts recognizable values into the
    // shared preferences.
    ExportPrefill() : kept(GetPreferences()) {
        CPreferences& p = GetPreferences();
        p.m_vst32.m_name = p.m_vst64.m_name = "Kept";
        p.m_vst32.m_version = p.m_vst64.m_version = 7;
        p.m_vst3_32.m_classId = p.m_vst3_64.m_classId = GUID{1, 2, 3, {4}};
        p.m_vst3_32.m_email = "kept@here";
        p.m_exe32.m_name = "Kept Program";
        dialogs.settingsAnswer = false;
        dialogs.onSettingsDialog = [this] { shown = GetPreferences(); };
        info = Make<CInstVstPluginInfo>(CInstVstPluginInfo::kTypeId);
    }
    // The preferences outlive the test, so the six settings groups are put back for whichever test
    // runs next.
    ~ExportPrefill() override {
        CPreferences& p = GetPreferences();
        p.m_vst32 = kept.m_vst32;
        p.m_vst64 = kept.m_vst64;
        p.m_vst3_32 = kept.m_vst3_32;
        p.m_vst3_64 = kept.m_vst3_64;
        p.m_exe32 = kept.m_exe32;
        p.m_exe64 = kept.m_exe64;
    }
    // Links a string source to the given input; an input without a source counts as unset.
    void Text(int input, const char* text) { Source(*info, input, kString)->stringValue = text; }

    CPreferences kept;
    CPreferences shown;
    qm::test::FakeExportDialogs dialogs;
    CInstVstPluginInfo* info;
};

TEST_F(ExportPrefill, ThePluginDialogsTakeTheTextsThatAreSetAndKeepTheRest) {
    // Input 0 is the category. "Instrument|Synth" becomes kind 1 for VST 2 and kind 24 for VST 3,
    // as checked below.
    Text(0, "Instrument|Synth");
    Text(1, "Info Synth");
    Text(5, "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}");
    Source(*info, 10, kBoolean)->boolValue = true;
    RunExportVstCommand(*root());
    // shown is filled by the dialog hook alone, so the checks below mean nothing unless the dialog
    // opened.
    ASSERT_EQ(dialogs.settingsDialogs, 1);
    for (const CVstExportSettings* vst : {&shown.m_vst32, &shown.m_vst64}) {
        EXPECT_EQ(vst->m_name, "Info Synth");
        EXPECT_EQ(vst->m_kind, 1) << "an instrument";
        EXPECT_EQ(vst->m_version, 7) << "an unlinked version keeps the dialog's";
        EXPECT_TRUE(vst->m_embedAllDlls);
    }
    GUID expected{};
    ASSERT_TRUE(StringToClsid("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}", expected));
    for (const CVst3ExportSettings* vst3 : {&shown.m_vst3_32, &shown.m_vst3_64}) {
        EXPECT_EQ(vst3->m_kind, 24);
        EXPECT_TRUE(vst3->m_classId == expected);
        EXPECT_EQ(vst3->m_name, "Info Synth");
    }
    EXPECT_EQ(shown.m_vst3_32.m_email, "kept@here");
}

TEST_F(ExportPrefill, ALinkedVersionOfZeroAndJunkClassIdsAreHandledAsTheDialogsExpect) {
    // For the version the link decides, not the value: a linked 0 replaces the 7 from the fixture,
    // whereas an empty text would have left the old text in place.
    Source(*info, 3, kInt)->intValue = 0;
    Text(5, "no guid");
    RunExportVstCommand(*root());
    EXPECT_EQ(shown.m_vst32.m_version, 0) << "linked and 0";
    EXPECT_TRUE(shown.m_vst3_32.m_classId == (GUID{1, 2, 3, {4}})) << "junk keeps the previous class id";
    EXPECT_EQ(shown.m_vst32.m_name, "Kept");
    EXPECT_EQ(shown.m_vst32.m_kind, 0);
}

TEST_F(ExportPrefill, TheProgramDialogTakesNameAndFolder) {
    Text(1, "Info Program");
    // Input 11 is the folder. The program settings take it just as they take the name from input
    // 1.
    Text(11, "/tmp/out");
    RunExportExecutableCommand(*root());
    EXPECT_EQ(shown.m_exe32.m_name, "Info Program");
    EXPECT_EQ(shown.m_exe64.m_folder, "/tmp/out");
}

TEST_F(ExportPrefill, WithoutAnInformationComponentNothingChanges) {
    // With the component gone there is nothing to prefill from, and the dialog has to open with
    // the preferences as they were.
    root()->GetContents().RemoveComponent(info);
    RunExportExecutableCommand(*root());
    EXPECT_EQ(shown.m_exe32.m_name, "Kept Program");
}

}  // namespace
