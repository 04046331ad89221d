// The question before an export replaces a file, answered in the headless dialog service.
#include "editor/dialogs/COverwriteFileDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/IExportDialogs.h"
#include "editor/dialogs/EditorExportDialogs.h"
#include "support/ExportRig.h"
#include "window/HeadlessDialogService.h"

namespace {

using namespace qm::test;

constexpr int kPathHeader = 7201;
constexpr int kDontAskBox = 7202;

// Puts its own dialogs in the global slot for the length of a test. The destructor restores the
// previous ones in its body, before the member that the slot points to is destroyed.
class OverwriteQuestion : public ::testing::Test {
protected:
    OverwriteQuestion() : previous(GetExportDialogs()) {
        SetExportDialogs(&dialogs);
        GetPreferences().m_warnOverwrites = true;
    }
    ~OverwriteQuestion() override {
        SetExportDialogs(previous);
        service.Reset();
    }
    // Counts forms alone, so a request of another kind cannot pass for the question.
    std::size_t Forms() const {
        std::size_t count = 0;
        for (const auto& request : service.GetRequests()) count += request.kind == DialogKind::Form;
        return count;
    }

    ScopedPreferences preferences;
    EditorExportDialogs dialogs;
    IExportDialogs* previous;
    HeadlessDialogService& service = GetHeadlessDialogService();
};

TEST_F(OverwriteQuestion, TheAnswerAndTheBoxDecideWhetherToReplaceAndAskAgain) {
    struct Case {
        const char* button;
        bool box;
        bool replaced;
        bool warnAfter;
    } cases[] = {
        {"1", false, true, true},
        {"1", true, true, false},
        {"2", true, false, true},  // the box counts only with OK
        {"2", false, false, true},
    };
    for (const Case& c : cases) {
        // The second case turns the warning off. Left that way, the third would be allowed to
        // replace the file without a question, and its scripted Cancel would never be used.
        GetPreferences().m_warnOverwrites = true;
        // Also empties the list of requests, which is why Forms() gives 1 in each round and not a
        // running total.
        service.Reset();
        service.ScriptForm({{FormDialog::IdName(kDontAskBox), "", c.box}}, c.button);
        EXPECT_EQ(ConfirmOverwriteFile("/tmp/out/Plug (64).so"), c.replaced) << c.button << c.box;
        EXPECT_EQ(GetPreferences().m_warnOverwrites, c.warnAfter) << c.button << c.box;
        EXPECT_EQ(Forms(), 1u);
    }
}

TEST_F(OverwriteQuestion, WithTheWarningOffNothingIsAsked) {
    GetPreferences().m_warnOverwrites = false;
    // No answer is scripted: true has to come back without a form being opened.
    EXPECT_TRUE(ConfirmOverwriteFile("/tmp/out/x"));
    EXPECT_TRUE(service.GetRequests().empty());
}

TEST_F(OverwriteQuestion, ThePathIsTheHeadersTextAsItIsHoweverLong) {
    // Format characters and a path far longer than a line stay the text they are.
    const CString path = ("/tmp/%s%d/" + std::string(10000, 'a')).c_str();
    COverwriteFileDlg dialog(path, nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.Field(kPathHeader)->kind, FormFieldKind::Heading);
    EXPECT_EQ(dialog.Field(kPathHeader)->label, path);
    EXPECT_FALSE(dialog.Field(kDontAskBox)->checked);
    EXPECT_EQ(dialog.Button(IDOK)->label, "Replace");
    // A folder and a file name joined with a backslash; the header shows the separator as a slash.
    COverwriteFileDlg joined("/tmp/out\\Plug (64).so", nullptr);
    joined.OnInitDialog();
    EXPECT_EQ(joined.Field(kPathHeader)->label, "/tmp/out/Plug (64).so") << "shown as the file system writes it";
    // "1" is the number of IDOK as text. With no steps the box stays as it opened, so
    // m_dontAskAgain ends as 0.
    service.ScriptForm({}, "1");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_dontAskAgain, 0);
}

}  // namespace
