/*
 * Runs the plug-in and program export commands on the rig's module and checks what a user would
 * notice: dialogs, questions, message boxes, files and a started program. The fixture first points
 * the preferences at a temporary folder and leaves a single target on, the 64-bit VST 2 one. A
 * test then creates the fake dialogs, sets their answers and any further preferences, and runs the
 * command. The order matters, since the commands take their settings from the shared preferences
 * and their answers from whichever fake dialogs exist at that moment.
 */
#include "plugin/ExportCommands.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/DriverDllMask.h"
#include "core/ProcessGlobals.h"
#include "core/WindowsTimers.h"
#include "platform/StringUtils.h"
#include "support/ExportRig.h"
#include "support/FakeExportDialogs.h"
#include "support/RecordingComponent.h"
#include "support/ScopedDriverDllMasks.h"

using namespace qm::test;
namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the file is complete when this
// returns. Existing content is replaced.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The processes whose program file is the path, by their /proc entries.
std::vector<pid_t> ProcessesRunning(const std::string& path) {
    std::vector<pid_t> found;
    std::error_code ignored;
    // The kernel's exe links hold resolved paths, so a symbolic link in the temporary folder's
    // path has to be resolved before comparing. If the file doesn't exist, the result is empty and
    // matches no process.
    const fs::path wanted = fs::canonical(path, ignored);
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        // Process entries are the ones named by digits alone; skipping the others also keeps
        // std::stoi below from throwing on a name such as "self".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code error;
        // Reading the link fails for a process that has just ended or belongs to another user;
        // such entries are passed over instead of ending the search.
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        if (!error && exe == wanted) found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

class ExportCommand : public ::testing::Test, protected ExportRig {
protected:
    ExportCommand() {
        CPreferences& p = GetPreferences();
        // Both targets start from the rig's settings, and the lines below change just the folder
        // and the switches. The later assignments must follow this one, or it would overwrite
        // them.
        p.m_vst32 = p.m_vst64 = settings;
        p.m_vst32.m_folder = p.m_vst64.m_folder = out.Path().c_str();
        p.m_vst32.m_exportEnabled = false;
        p.m_vst64.m_exportEnabled = true;
        p.m_exe32.m_exportEnabled = p.m_exe64.m_exportEnabled = false;
        // Launching is off unless a test asks for it, so an export doesn't leave a program
        // running.
        p.m_exe32.m_launchOnCompletion = p.m_exe64.m_launchOnCompletion = false;
        p.m_vst3_32.m_exportEnabled = p.m_vst3_64.m_exportEnabled = false;
        p.m_exe32.m_name = p.m_exe64.m_name = "Demo Program";
        p.m_exe32.m_folder = p.m_exe64.m_folder = out.Path().c_str();
        p.m_vst3_32.m_name = p.m_vst3_64.m_name = "Demo Three";
        p.m_vst3_32.m_folder = p.m_vst3_64.m_folder = out.Path().c_str();
    }
    std::vector<std::string> Written() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out.Path())) names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare against a literal
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<CString> Boxes() {
        std::vector<CString> texts;
        for (const auto& box : messages.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(ExportCommand, WithoutDialogsOrWithoutOkNothingHappens) {
    // No fake dialogs exist yet, so nobody can confirm the settings, and both commands have to end
    // without writing.
    RunExportVstCommand(Module());
    RunExportExecutableCommand(Module());
    EXPECT_TRUE(Written().empty());
    FakeExportDialogs dialogs;
    dialogs.settingsAnswer = false;
    RunExportVstCommand(Module());
    RunExportExecutableCommand(Module());
    // Both dialogs come from the second pair of calls: one per command, each answered with Cancel.
    EXPECT_EQ(dialogs.settingsDialogs, 2);
    EXPECT_TRUE(dialogs.progressTitles.empty());
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ExportCommand, NeitherTargetEnabledExportsNothing) {
    FakeExportDialogs dialogs;
    // The fixture had already switched the other targets off, so neither command has anything left
    // to write.
    GetPreferences().m_vst64.m_exportEnabled = false;
    RunExportVstCommand(Module());
    RunExportExecutableCommand(Module());
    EXPECT_TRUE(Written().empty());
    // The dialogs were accepted, yet the wait cursor was never touched: the commands stop before
    // the writing stage.
    EXPECT_TRUE(dialogs.waitCursor.empty());
}

// The driver warnings are asked once the settings dialog was closed with OK, before anything is
// written: also when nothing is then written.
TEST_F(ExportCommand, TheDriverWarningsComeAfterOk) {
    // Gives component type 800 a driver for the length of the test, so the component added next is
    // enough to call for a warning.
    ScopedDriverDllMasks masks{{{800, kDriverDllPhidgets}}};
    Module().GetContents().AddComponent(std::make_unique<RecordingComponent>(800, Module().GetSynth(), &Module()));
    FakeExportDialogs dialogs;
    // With no target on, a warning can't be a by-product of writing a file.
    GetPreferences().m_vst64.m_exportEnabled = false;
    dialogs.settingsAnswer = false;
    RunExportVstCommand(Module());
    EXPECT_TRUE(dialogs.driverDllWarnings.empty());
    dialogs.settingsAnswer = true;
    RunExportVstCommand(Module());
    RunExportExecutableCommand(Module());
    // Three runs but two warnings: one for each accepted dialog and none for the cancelled one.
    EXPECT_EQ(dialogs.driverDllWarnings, (std::vector<int>{7505, 7505}));
}

// The 32-bit target fails on its own; the 64-bit one is written beside it all the same. An empty
// name is "noname".
TEST_F(ExportCommand, BothVst2TargetsAreTriedAndOnlyThe64BitOneIsWritten) {
    FakeExportDialogs dialogs;
    GetPreferences().m_vst32.m_exportEnabled = true;
    GetPreferences().m_vst32.m_name = GetPreferences().m_vst64.m_name = "";
    // Both flags start at the opposite of what the hooks should record, so a hook that is never
    // called fails the test too.
    bool pausedInDialog = false;
    bool focusInProgress = true;
    dialogs.onSettingsDialog = [&] { pausedInDialog = LoadOrExportInProgress; };
    dialogs.onProgressDialog = [&] { focusInProgress = SchematicWindowTakesFocus; };
    RunExportVstCommand(Module());
    EXPECT_EQ(Written(), std::vector<std::string>{"noname (64).so"});
    EXPECT_EQ(Boxes(), std::vector<CString>{ResourceString(19199)});
    EXPECT_EQ(dialogs.progressTitles, std::vector<CString>{ResourceString(19198)});
    EXPECT_TRUE(pausedInDialog);
    EXPECT_FALSE(focusInProgress);
    // Both globals must be back at their idle values although one of the two targets failed.
    EXPECT_FALSE(LoadOrExportInProgress);
    EXPECT_TRUE(SchematicWindowTakesFocus);
    // Switched on once and off once around both targets, not once per target.
    EXPECT_EQ(dialogs.waitCursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(ReadEntries(out.Path() + "/noname (64).so").size(), 1u);
}

TEST_F(ExportCommand, Vst3TargetsFailWithTheirMessageAndWriteNothing) {
    FakeExportDialogs dialogs;
    dialogs.chosenKind = PluginExportKind::Vst3;
    GetPreferences().m_vst3_32.m_exportEnabled = GetPreferences().m_vst3_64.m_exportEnabled = true;
    RunExportVstCommand(Module());
    EXPECT_TRUE(Written().empty());
    // Two equal messages, one for each target: the refusal of the first doesn't stop the second.
    EXPECT_EQ(Boxes(), std::vector<CString>(2, ResourceString(19201)));
    // The 32-bit one is refused before its progress dialog opens.
    EXPECT_EQ(dialogs.progressTitles, std::vector<CString>{ResourceString(19200)});
}

TEST_F(ExportCommand, AnExistingTargetAsksAndDecliningExportsNothing) {
    FakeExportDialogs dialogs;
    const std::string target = out.Path() + "/Demo Plug (64).so";
    WriteText(target, "old");
    // The first value answers the question; the second would switch off the question for later
    // exports.
    dialogs.overwriteAnswer = {false, false};
    RunExportVstCommand(Module());
    // Asked with the target path as the settings make it.
    EXPECT_EQ(dialogs.askedOverwrite, std::vector<CString>{CString((out.Path() + "\\Demo Plug (64).so").c_str())});
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_TRUE(dialogs.progressTitles.empty());

    dialogs.overwriteAnswer = {true, false};
    RunExportVstCommand(Module());
    // One appended entry can't come from the three bytes "old", so the file really was replaced.
    EXPECT_EQ(ReadEntries(target).size(), 1u);
    EXPECT_TRUE(Boxes().empty());
}

// The 32-bit program fails with its message; the 64-bit one is written and started on its own,
// with no shell between.
TEST_F(ExportCommand, TheProgramIsWrittenAndLaunchedWhenAsked) {
    FakeExportDialogs dialogs;
    CPreferences& p = GetPreferences();
    p.m_exe32.m_exportEnabled = p.m_exe64.m_exportEnabled = true;
    // Set for the 64-bit target alone, the one that can be written.
    p.m_exe64.m_launchOnCompletion = true;
    RunExportExecutableCommand(Module());
    const std::string target = out.Path() + "/Demo Program (64)";
    EXPECT_EQ(Written(), std::vector<std::string>{"Demo Program (64)"});
    EXPECT_EQ(Boxes(), std::vector<CString>{CString("Couldn't create Executable!")});
    EXPECT_EQ(dialogs.progressTitles, std::vector<CString>{ResourceString(19202)});

    std::vector<pid_t> running;
    // The command doesn't wait for the program to show up, so this polls for at most 100 times 20
    // ms, about two seconds, and leaves as soon as it is found.
    for (int wait = 0; wait < 100 && running.empty(); ++wait) {
        running = ProcessesRunning(target);
        if (running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Has to stop the test on failure, because running[0] is used from here on.
    ASSERT_EQ(running.size(), 1u);
    // The new image is named before its arguments are laid out: until exec ends, cmdline reads empty.
    const std::string cmdlinePath = "/proc/" + std::to_string(running[0]) + "/cmdline";
    std::string cmdline = ReadText(cmdlinePath);
    for (int wait = 0; wait < 100 && cmdline.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cmdline = ReadText(cmdlinePath);
    }
    // In cmdline each argument ends with a zero byte, so the path and a single zero mean one
    // argument, the program itself. A shell in between would have left its own words here.
    EXPECT_EQ(cmdline, target + std::string(1, '\0'));
    ::kill(running[0], SIGTERM);
    // The signal is asynchronous, so the end is polled for as well. An ended process that nobody
    // has waited for yet has no readable exe link and already counts as gone.
    for (int wait = 0; wait < 100 && !ProcessesRunning(target).empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ProcessesRunning(target).empty());
}

}  // namespace
