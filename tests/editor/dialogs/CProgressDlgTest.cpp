// The export's progress window over the headless dialog service: the bar follows the load and
// save counter, and Cancel stops the export.
#include "editor/dialogs/CProgressDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dialogs/EditorExportDialogs.h"
#include "modules/CLoadProgress.h"
#include "platform/StringUtils.h"
#include "plugin/PluginExport.h"
#include "support/ExportRig.h"
#include "window/HeadlessDialogService.h"

namespace {

using namespace qm::test;
namespace build = qm::pluginbuild;

// Exports with the editor's dialogs installed, so the progress window is opened by the export
// itself. The previous dialogs go back before the member is destroyed.
class ProgressWindow : public ::testing::Test, protected ExportRig {
protected:
    ProgressWindow() : previous(GetExportDialogs()) { SetExportDialogs(&dialogs); }
    ~ProgressWindow() override {
        SetExportDialogs(previous);
        service.Reset();
    }
    bool Export(const std::string& target) { return ExportVst2Plugin(Module(), target.c_str(), settings, true); }

    EditorExportDialogs dialogs;
    IExportDialogs* previous;
    HeadlessDialogService& service = GetHeadlessDialogService();
};

TEST_F(ProgressWindow, TheBarRunsToTheEndAndTheWindowCloses) {
    build::AddComponent(Module(), build::kUserModule, 40, 30, "inner");
    ASSERT_TRUE(Export(Target("plug.so")));
    ASSERT_EQ(service.GetProgressForms().size(), 1u);
    // The service keeps the log of a window after it has closed, so the final state can still be
    // read.
    const auto& log = *service.GetProgressForms()[0];
    EXPECT_EQ(log.title, ResourceString(CProgressDlg::kTemplateId));
    EXPECT_EQ(log.texts, std::vector<CString>{ResourceString(19198)});
    EXPECT_EQ(log.range, 2);
    EXPECT_EQ(log.position, 2);
    EXPECT_FALSE(log.open);
}

TEST_F(ProgressWindow, CancelStopsTheExportAndLeavesTheOldFile) {
    build::AddComponent(Module(), build::kUserModule, 40, 30, "inner");
    const std::string target = Target("plug.so");
    // The temporary stream closes at the end of the statement, so the old bytes are on disk before
    // the export starts.
    std::ofstream(target) << "old";
    // Has to be scripted beforehand, because Export does not return until the export has ended.
    service.ScriptProgressCancel();
    EXPECT_FALSE(Export(target));
    EXPECT_EQ(ReadFileBytes(target), (std::vector<BYTE>{'o', 'l', 'd'}));
    ASSERT_EQ(service.GetProgressForms().size(), 1u);
    EXPECT_LT(service.GetProgressForms()[0]->position, 2) << "the counter stopped";
    EXPECT_FALSE(service.GetProgressForms()[0]->open);
    EXPECT_TRUE(messages.MessageBoxes().empty()) << "a cancel is no failure";
}

TEST_F(ProgressWindow, TheBarCountsFromTheRangesLowEndAndCancelEndsTheWindowOnce) {
    CLoadProgress counter(nullptr, 30);
    CProgressDlg dialog(counter, nullptr);
    ASSERT_TRUE(dialog.Create("Writing"));
    // Positions are recorded relative to the low end: 15 in a range of 10 to 30 is 5 of 20.
    dialog.SetRange32(10, 30);
    dialog.SetPos(15);
    const auto& log = *service.GetProgressForms().back();
    EXPECT_EQ(log.position, 5);
    EXPECT_EQ(log.range, 20);
    EXPECT_FALSE(counter.IsCancelled());

    // Setting the flag does nothing by itself; the next SetPos notices it. That call still records
    // 16 - 10 = 6, then cancels the counter and closes the window. The later 17 would have given
    // 7, so a position still at 6 shows that it was ignored.
    service.GetProgressForms().back()->cancelled = true;
    dialog.SetPos(16);
    EXPECT_TRUE(counter.IsCancelled());
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(log.open);
    dialog.SetPos(17);  // the window is gone: nothing more to move
    EXPECT_EQ(log.position, 6);
}

}  // namespace
