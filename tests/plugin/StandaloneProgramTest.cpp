/*
 * Exports a schematic as a standalone program file and checks the result by its bytes, by loading
 * it in this process and by running it as a child process. The StandaloneExport fixture holds the
 * export settings and writes the file; PackedExport adds an application folder with a fake packer
 * script, which records how the export called it. Loading a program in this process also changes
 * process-wide engine settings, so the tests that do it put them back before they end.
 */
#include "plugin/StandaloneProgram.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "asm/WaveTable.h"
#include "core/CExeExportSettings.h"
#include "streamcode/CodeBuffer.h"
#include "core/CSynth.h"
#include "platform/StringUtils.h"
#include "modules/CInstCustom.h"
#include "plugin/PluginExport.h"
#include "plugin/presets/CInstPresetManager.h"
#include "support/ExportRig.h"

using namespace qm::test;
namespace fs = std::filesystem;

// POSIX leaves this declaration to the program; posix_spawn gets it below, so the child inherits
// this process's environment.
extern char** environ;

namespace {

struct ProgramRun {
    // Stays -1, which no shell status can be, when the output holds no exit mark.
    int exitCode = -1;
    std::string output;
};

// Runs the program with the arguments and waits for it; standard output and error together.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
    ProgramRun run;
    const CString text = RunProcessCaptureOutput(
        "/bin/sh", [&] {
            // The shell receives the program as $0 and the arguments as "$@", so the spaces and
            // brackets of "Demo Program (64)" need no escaping. The echo adds the status as a last
            // line, because the capture returns only text: a good --check gives "Demo
            // Program\nexit=0\n".
            std::vector<CString> all{"-c", "\"$0\" \"$@\"; echo \"exit=$?\"", program.c_str()};
            for (const std::string& argument : arguments) all.push_back(argument.c_str());
            return all;
        }(),
        CString(), false);
    run.output = std::string(text.View());
    // The last mark is the shell's own, even if the program printed the same text earlier. stoi
    // stops at the newline after the digits, and the erase leaves just what the program wrote.
    const std::size_t mark = run.output.rfind("exit=");
    if (mark != std::string::npos) {
        run.exitCode = std::stoi(run.output.substr(mark + 5));
        run.output.erase(mark);
    }
    return run;
}

// Whether the process has a handler for the signal, from the caught-signal mask of its status.
bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The mask is hexadecimal and its bit 0 stands for signal 1, so SIGTERM, 15, is bit 14: a mask
    // of 4000 means it is caught. A status file that cannot be opened gives no lines, and the
    // answer is false.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

class StandaloneExport : public ::testing::Test, protected ExportRig {
protected:
    StandaloneExport() {
        exe.m_name = "Demo Program";
        exe.m_devicesMenu = true;
        exe.m_escQuits = true;
    }
    CString Sys(const std::string& path) { return CString(path.c_str()); }
    std::string Export() {
        const std::string target = Target("Demo Program (64)");
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value; after a failed export the test goes on with the path.
        EXPECT_TRUE(ExportExecutable(Module(), Sys(target), exe, true));
        return target;
    }

    CExeExportSettings exe;
};

TEST_F(StandaloneExport, TheProgramIsTheTemplateWithItsHeaderAndStaysExecutable) {
    const std::string target = Export();
    EXPECT_TRUE(messages.MessageBoxes().empty());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0111u);
    const std::vector<BYTE> program = ReadFileBytes(StandaloneTemplate());
    const std::vector<BYTE> file = ReadFileBytes(target);
    // Also guards the comparison below, which reads as many bytes from the exported file as the
    // template has.
    ASSERT_GT(file.size(), program.size());
    EXPECT_TRUE(std::equal(program.begin(), program.end(), file.begin())) << "the packer option is off";
    const std::vector<AppendedFileEntry> entries = ReadEntries(target);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, CString("mod.qms"));
    EXPECT_EQ(entries[0].offset, program.size());
    const std::vector<BYTE> payload = UnscrambledPayload(file, entries[0]);
    // The string is stored with its length in front: "Demo Program" has 12 characters.
    const std::vector<BYTE> name = {12, 'D', 'e', 'm', 'o', ' ', 'P', 'r', 'o', 'g', 'r', 'a', 'm'};
    ASSERT_GE(payload.size(), name.size());
    EXPECT_TRUE(std::equal(name.begin(), name.end(), payload.begin())) << "the program header first";
    EXPECT_TRUE(LeftoverWorkFiles().empty());

    const ProgramRun run = RunProgram(target, {"--check"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "Demo Program\n");
}

TEST_F(StandaloneExport, TheReaderMirrorsTheProgramHeader) {
    GetPreferences().m_fileCompression = true;
    qm::pluginbuild::AddComponent(Module(), qm::pluginbuild::kUserModule, 40, 30, "inner");
    const std::string target = Export();
    const bool savedNoWaveTableFiles = NoWaveTableFiles;
    {
        // Declared before the program, so it is destroyed after it: the loaded engine is still in
        // run mode 1 while it is torn down.
        ScopedRunMode program(1);
        StandaloneProgram loaded(Sys(target));
        const ExecutableHeader& header = loaded.Header();
        EXPECT_EQ(header.name, CString("Demo Program"));
        EXPECT_EQ(header.options, 1 | 8);
        EXPECT_EQ(header.zoom, Module().GetParent()->GetZoom());
        EXPECT_EQ(header.moduleCount, 1);
        EXPECT_TRUE(header.noWaveTableFiles);
        ASSERT_NE(header.topModule, nullptr);
        EXPECT_EQ(header.topModule->GetParent(), loaded.GetSynth().GetRootModule());
        ASSERT_NE(header.topModule->PresetManager(), nullptr);
        EXPECT_EQ(header.topModule->PresetManager()->GetProgramCount(), 3);
        EXPECT_EQ(header.background[0], 255);
        // Loading must be finished when the constructor returns, with every begun update ended
        // again.
        EXPECT_FALSE(loaded.GetSynth().Session().IsLoading());
        EXPECT_EQ(loaded.GetSynth().GetUpdateDepth(), 0);
    }
    // The header's engine settings are the process's: put back what the other tests expect.
    NoWaveTableFiles = savedNoWaveTableFiles;
    SetHeaderCodeBufferSize(-1);
}

// Its start is a construction as a plug-in's is: the after-load component fires once.
TEST_F(StandaloneExport, TheProgramsStartTellsTheAfterLoadComponentOnce) {
    CInst* afterLoad = qm::pluginbuild::AddComponent(Module(), 258, 2, 40);
    // The label is how the counter is found later: this pointer belongs to the exporting
    // schematic, while the loaded program builds components of its own.
    CInst* counter = qm::pluginbuild::AddComponent(Module(), 326, 20, 40, "loaded");
    Module().LinkPins(afterLoad, counter, 0, 0);
    const std::string target = Export();
    const bool savedNoWaveTableFiles = NoWaveTableFiles;
    {
        ScopedRunMode program(1);
        StandaloneProgram loaded(Sys(target));
        CInst* count = nullptr;
        for (const auto& component : loaded.Header().topModule->GetContents().GetComponents())
            if (component->GetLabel() == CString("loaded")) count = component.get();
        ASSERT_NE(count, nullptr);
        // Exactly 1 rules out both a start that never fires and one that fires twice.
        EXPECT_EQ(count->R2L_GetInt(loaded.GetSynth().NextTriggerId(), 0), 1);
    }
    NoWaveTableFiles = savedNoWaveTableFiles;
    SetHeaderCodeBufferSize(-1);
}

TEST_F(StandaloneExport, TheBareTemplateHasNoProgramAndSaysSo) {
    const ProgramRun run = RunProgram(StandaloneTemplate(), {"--check"});
    // A missing schematic ends with 1 and an unknown argument with 2, so the two failures can be
    // told apart.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("File corrupted!"), std::string::npos) << run.output;
    EXPECT_EQ(RunProgram(StandaloneTemplate(), {"--unknown"}).exitCode, 2);
}

// Without --check the program runs headless until it is closed.
TEST_F(StandaloneExport, TheProgramRunsUntilItIsClosed) {
    const std::string target = Export();
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(target.c_str()), nullptr};
    // Spawned directly, because RunProgram returns only after the program has ended.
    ASSERT_EQ(::posix_spawn(&pid, target.c_str(), nullptr, nullptr, argv, environ), 0);
    // Closing means SIGTERM once the program catches it; until then the signal would kill it.
    for (int wait = 0; wait < 500 && !CatchesSignal(pid, SIGTERM); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop also ends after 500 waits of 10 ms, about five seconds, so the handler has to be
    // checked once more before the signal is sent.
    ASSERT_TRUE(CatchesSignal(pid, SIGTERM));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int status = 0;
    // With WNOHANG, 0 means the child has not ended; its pid would mean it quit by itself during
    // the 300 ms.
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "still running";
    ::kill(pid, SIGTERM);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // False if the signal itself killed the program, so this asks for an orderly end through the
    // handler.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The packer is a program of the test's making: it records its arguments, waits a little and
// changes the program it was given, so the export shows whether it was waited for.
class PackedExport : public StandaloneExport {
protected:
    PackedExport() {
        fs::copy_file(StandaloneTemplate(), application.Path() + "/quillmere-standalone");
        const std::string packer = application.Path() + "/upx";
        // The script writes its own path and each argument on separate lines, so a wrongly split
        // argument changes the line count. $2 is the program, as the option comes before it. The
        // stream is a temporary and is closed at the end of the statement, before anything runs
        // the script.
        std::ofstream(packer) << "#!/bin/sh\n"
                                 "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n"
                                 "sleep 0.3\n"
                                 "printf PACKED >> \"$2\"\n";
        fs::permissions(packer, fs::perms::owner_all);
        exe.m_compressExecutable = true;
    }
    // Gives the packer's path, its option and the temporary program, in that order, or nothing if
    // the packer never ran. Each run overwrites the record.
    std::vector<std::string> Arguments() {
        std::vector<std::string> lines;
        std::ifstream in(application.Path() + "/arguments");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Must stay above the folder override, whose initialiser uses this path and which is destroyed
    // first.
    TempFolder application;
    ScopedApplicationFolder folder{CString(application.Path().c_str())};
};

TEST_F(PackedExport, ThePackerRunsWithExactlyItsArgumentsAndIsWaitedFor) {
    const std::string target = Export();
    const std::vector<std::string> arguments = Arguments();
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], application.Path() + "/upx");
    EXPECT_EQ(arguments[1], "--compress-resources=0");
    const std::string data = qm::ToNativePath(GetUserDataFolder());
    EXPECT_EQ(fs::path(arguments[2]).parent_path(), fs::path(data));
    EXPECT_EQ(fs::path(arguments[2]).filename().string().rfind("exesrc-", 0), 0u);
    EXPECT_FALSE(fs::exists(arguments[2])) << "the temporary program is gone";

    const std::vector<BYTE> program = ReadFileBytes(StandaloneTemplate());
    const std::vector<BYTE> file = ReadFileBytes(target);
    const std::vector<AppendedFileEntry> entries = ReadEntries(target);
    ASSERT_EQ(entries.size(), 1u);
    // The six bytes are the script's "PACKED": the schematic has to be appended after the packer
    // has finished, or its offset would be the template's size.
    ASSERT_EQ(entries[0].offset, program.size() + 6);
    EXPECT_EQ(std::string(file.begin() + program.size(), file.begin() + program.size() + 6), "PACKED");
    EXPECT_EQ(RunProgram(target, {"--check"}).output, "Demo Program\n");
}

TEST_F(PackedExport, WithTheOptionOffThePackerDoesNotRun) {
    exe.m_compressExecutable = false;
    const std::string target = Export();
    EXPECT_FALSE(fs::exists(application.Path() + "/arguments"));
    EXPECT_EQ(ReadEntries(target).at(0).offset, ReadFileBytes(StandaloneTemplate()).size());
}

// Two exports at once must not share a temporary program.
TEST_F(PackedExport, EachExportHasATemporaryProgramOfItsOwn) {
    Export();
    // Copied before the second export, whose packer run replaces the record.
    const std::string first = Arguments().at(2);
    Export();
    EXPECT_NE(Arguments().at(2), first);
}

}  // namespace
