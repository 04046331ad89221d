// The export commands with the editing environment's dialogs, answered as a user would in the
// headless dialog service.
#include "editor/dialogs/EditorExportDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin/ExportCommands.h"
#include "support/ExportRig.h"
#include "window/HeadlessDialogService.h"

namespace {

using namespace qm::test;
namespace fs = std::filesystem;

// Runs the export commands from end to end with the editor's own dialogs and checks the files left
// in the output folder. The fixture installs its dialog object for the commands to use and starts
// from default export settings, so that each test ticks its own targets. Answers must be queued
// before the command runs, one for each dialog it opens, in the order they appear.
class EditorExportDialogsTest : public ::testing::Test, protected ExportRig {
protected:
    EditorExportDialogsTest() : previous(GetExportDialogs()) {
        SetExportDialogs(&dialogs);
        CPreferences& p = GetPreferences();
        p.m_vst32 = p.m_vst64 = CVstExportSettings{};
        p.m_exe32 = p.m_exe64 = CExeExportSettings{};
        p.m_exportedVst3Last = false;
    }
    ~EditorExportDialogsTest() override {
        // The earlier dialogs are put back while this fixture's object is still alive, so the
        // global setting never points at a destroyed one.
        SetExportDialogs(previous);
        service.Reset();
    }
    std::size_t Written() {
        std::size_t count = 0;
        // Counts entries whatever their names, so an unexpected extra file shows up too.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out.Path())) ++count;
        return count;
    }

    EditorExportDialogs dialogs;
    IExportDialogs* previous;
    HeadlessDialogService& service = GetHeadlessDialogService();
};

TEST_F(EditorExportDialogsTest, TheVst2PagesSecondExportWritesTheCheckedPluginAndCancelNothing) {
    service.ScriptForm({}, "2");
    RunExportVstCommand(Module());
    EXPECT_EQ(Written(), 0u);
    EXPECT_FALSE(GetPreferences().m_vst64.m_exportEnabled) << "Cancel stored nothing";

    // Fields are addressed by their control id as text. The name typed here becomes "Dialog Plug
    // (64).so" on disk.
    service.ScriptForm({{"8908", "", true}, {"8909", "Dialog Plug"}, {"8915", out.Path().c_str()}}, "8923");
    RunExportVstCommand(Module());
    EXPECT_TRUE(fs::exists(Target("Dialog Plug (64).so")));
    EXPECT_EQ(ReadEntries(Target("Dialog Plug (64).so")).size(), 1u);
    EXPECT_TRUE(messages.MessageBoxes().empty());
}

TEST_F(EditorExportDialogsTest, TheProgramDialogsOkWritesTheProgram) {
    // The folder is given with a trailing slash, and the program must still land directly in it.
    service.ScriptForm({{"8719", "Dialog Program"}, {"8708", "", true}, {"8716", (out.Path() + "/").c_str()}}, "1");
    RunExportExecutableCommand(Module());
    EXPECT_TRUE(fs::exists(Target("Dialog Program (64)")));
    EXPECT_EQ(Written(), 1u);
}

TEST_F(EditorExportDialogsTest, AnExistingTargetIsReplacedOnlyWhenTheUserSaysSo) {
    // The temporary stream closes at the end of this statement, so the three bytes are on disk
    // before the export looks for the file.
    std::ofstream(Target("Kept (64)")) << "old";
    GetPreferences().m_exe64.m_name = "Kept";
    GetPreferences().m_exe64.m_folder = out.Path().c_str();
    GetPreferences().m_exe64.m_exportEnabled = true;
    GetPreferences().m_exe32.m_name = "Kept";
    GetPreferences().m_warnOverwrites = true;
    // The dialog takes the module's name unless the user types another.
    const std::vector<FormChange> keep{{"8719", "Kept"}};
    service.ScriptForm(keep, "1");
    // The second answer goes to the replace question: Cancel here, OK in the round below.
    service.ScriptForm({}, "2");
    RunExportExecutableCommand(Module());
    EXPECT_EQ(ReadFileBytes(Target("Kept (64)")).size(), 3u);
    ASSERT_EQ(service.GetRequests().size(), 2u);
    EXPECT_EQ(service.GetRequests()[1].title, "Replace File");

    service.Reset();
    service.ScriptForm(keep, "1");
    service.ScriptForm({}, "1");
    RunExportExecutableCommand(Module());
    // Three bytes was the size of the old content, so a larger file means it was replaced.
    EXPECT_GT(ReadFileBytes(Target("Kept (64)")).size(), 3u);
}

}  // namespace
