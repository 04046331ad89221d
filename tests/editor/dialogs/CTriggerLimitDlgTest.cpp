// The trigger-limit setting: the preference it starts from, what OK stores and applies.
#include "editor/dialogs/CTriggerLimitDlg.h"

#include <gtest/gtest.h>

#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "support/ExportRig.h"
#include "support/ScopedPreference.h"
#include "window/HeadlessDialogService.h"

namespace {

using namespace qm::test;

// Checks how the trigger-limit box maps to the stored preference, the runtime's limit mode and the
// depth limit of links. A ticked box stands for 1000 and gives a depth of 20; an unticked one
// stands for 1 and gives 1000. Run queues a scripted answer and then opens the dialog, which takes
// its tick and button from that script.
constexpr int kLowLimitBox = 7301;

class TriggerLimit : public ::testing::Test {
protected:
    ~TriggerLimit() override {
        service.Reset();
        // The depth limit is read through a static function of CLink, so it is not tied to this
        // test's synth and has to be reset through the runtime.
        synth.GetRuntime().SetTriggerLimitMode(0);
    }
    void Run(bool checked, const char* button) {
        service.ScriptForm({{FormDialog::IdName(kLowLimitBox), "", checked}}, button);
        TriggerLimitDialog().RunModal(synth, nullptr);
    }

    ScopedPreferences preferences;
    HeadlessDialogService& service = GetHeadlessDialogService();
    CSynth synth;
};

TEST_F(TriggerLimit, TheBoxStartsFromThePreference) {
    // Of the values tried only 1 leaves the box unticked; 0 ticks it just as 1000 does.
    for (const auto& [preference, checked] : {std::pair{1, false}, {1000, true}, {0, true}}) {
        GetPreferences().m_triggerLimit = preference;
        CTriggerLimitDlg dialog(nullptr, nullptr);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.Field(kLowLimitBox)->checked, checked) << preference;
    }
}

TEST_F(TriggerLimit, OkStoresAndAppliesTheLimitAndCancelNothing) {
    GetPreferences().m_triggerLimit = 1;
    Run(true, "1");
    EXPECT_EQ(GetPreferences().m_triggerLimit, 1000);
    EXPECT_EQ(synth.GetRuntime().GetTriggerLimitMode(), 1000);
    EXPECT_EQ(CLink::GetDepthLimit(), 20);

    // Button 2 is IDCANCEL. The box is unticked here, so a stored answer would show as 1.
    Run(false, "2");
    EXPECT_EQ(GetPreferences().m_triggerLimit, 1000);
    EXPECT_EQ(CLink::GetDepthLimit(), 20);

    Run(false, "1");
    EXPECT_EQ(GetPreferences().m_triggerLimit, 1);
    EXPECT_EQ(synth.GetRuntime().GetTriggerLimitMode(), 1);
    EXPECT_EQ(CLink::GetDepthLimit(), 1000);
}

TEST_F(TriggerLimit, WithoutARuntimeOnlyThePreferenceChanges) {
    // Mode 1 puts the depth at 1000 first; had the ticked box been applied, the last check would
    // find 20.
    synth.GetRuntime().SetTriggerLimitMode(1);
    GetPreferences().m_triggerLimit = 1;
    service.ScriptForm({{FormDialog::IdName(kLowLimitBox), "", true}}, "1");
    EXPECT_EQ(CTriggerLimitDlg(nullptr, nullptr).DoModal(), IDOK);
    EXPECT_EQ(GetPreferences().m_triggerLimit, 1000);
    EXPECT_EQ(CLink::GetDepthLimit(), 1000);
}

}  // namespace
