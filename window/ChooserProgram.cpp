/*
 * Lets the user pick files or a folder through an external chooser program run as a child process.
 * FindProgramOnPath locates an executable, ChooserArguments turns a request into that program's
 * command line, and RunChooserProgram spawns it and reads the chosen paths, one per line, from its
 * standard output. The argument builder and the reader depend on each other: the
 * multiple-selection options ask for newline-separated paths because the reader splits on
 * newlines. While the child runs, the calling thread keeps pumping through DrawnDialog instead of
 * blocking.
 */
#include "window/ChooserProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/Codepage.h"
#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/win32/Sync.h"
#include "window/DrawnDialog.h"

extern char** environ;

namespace {

// Tested before a chunk is appended, so the stored answer can pass 1048576 bytes by up to 4095.
constexpr std::size_t kMaxAnswer = 1 << 20;

// The regular-file test is needed because access with X_OK also succeeds on a directory that can
// be searched.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Native(const CString& text) { return qm::ToNativePath(text); }

}  // namespace

// Returns the first match in PATH order, or an empty string. Empty entries are skipped rather than
// read as the current folder: "/a::/b" tries only /a and /b. An unset PATH finds nothing.
std::string FindProgramOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = folder + "/" + name;
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

// Takes name and pattern parts in twos: "Text|*.txt;*.md||" gives Text with *.txt and *.md. Two
// empty parts end the list, a last part without a partner is ignored, and a name whose patterns
// are all blank is dropped.
std::vector<std::pair<CString, std::vector<CString>>> SplitFileFilter(const CString& filter) {
    std::vector<CString> parts;
    SplitString(filter, parts, "|", false, false);
    std::vector<std::pair<CString, std::vector<CString>>> pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty() && parts[i + 1].IsEmpty()) break;
        std::vector<CString> patterns;
        int at = 0;
        // Tokenize sets the position to -1 once no token is left, which ends the loop.
        for (CString pattern = parts[i + 1].Tokenize(";", at); at >= 0; pattern = parts[i + 1].Tokenize(";", at)) {
            pattern.Trim();
            if (!pattern.IsEmpty()) patterns.push_back(pattern);
        }
        if (!patterns.empty()) pairs.push_back({parts[i], patterns});
    }
    return pairs;
}

std::vector<std::string> ChooserArguments(const std::string& program, const ChooserRequest& request) {
    using Mode = ChooserRequest::Mode;
    const auto filters = SplitFileFilter(request.filter);
    const std::string start = Native(request.initialPath);
    std::vector<std::string> arguments;
    // Only the base name decides the dialect; any program not called kdialog gets the zenity-style
    // options below.
    if (BaseName(program) == "kdialog") {
        arguments = {"--title", qm::Cp1252ToUtf8(request.title.View())};
        if (request.mode == Mode::Folder) {
            arguments.push_back("--getexistingdirectory");
            arguments.push_back(start.empty() ? "." : start);
            return arguments;
        }
        arguments.push_back(request.mode == Mode::Save ? "--getsavefilename" : "--getopenfilename");
        // The start path is positional and the filter follows it, so an empty path needs "." to
        // hold its place.
        arguments.push_back(start.empty() ? "." : start);
        std::string filterText;
        for (const auto& [name, patterns] : filters) {
            // One filter per line, each as name (pattern pattern).
            if (!filterText.empty()) filterText += "\n";
            filterText += qm::Cp1252ToUtf8(name.View()) + " (";
            for (std::size_t i = 0; i < patterns.size(); ++i) filterText += (i ? " " : "") + qm::Cp1252ToUtf8(patterns[i].View());
            filterText += ")";
        }
        if (!filterText.empty()) arguments.push_back(filterText);
        if (request.multiple && request.mode == Mode::Open) {
            arguments.push_back("--multiple");
            arguments.push_back("--separate-output");
        }
        return arguments;
    }
    arguments = {"--file-selection", "--title=" + qm::Cp1252ToUtf8(request.title.View())};
    if (request.mode == Mode::Save) {
        arguments.push_back("--save");
        arguments.push_back("--confirm-overwrite");
    }
    if (request.mode == Mode::Folder) arguments.push_back("--directory");
    if (request.multiple && request.mode == Mode::Open) {
        arguments.push_back("--multiple");
        // A real newline character, matching the line split in RunChooserProgram.
        arguments.push_back("--separator=\n");
    }
    if (!start.empty()) arguments.push_back("--filename=" + start);
    if (request.mode != Mode::Folder)
        for (const auto& [name, patterns] : filters) {
            std::string text = "--file-filter=" + qm::Cp1252ToUtf8(name.View()) + " |";
            for (const CString& pattern : patterns) text += " " + qm::Cp1252ToUtf8(pattern.View());
            arguments.push_back(text);
        }
    return arguments;
}

// Null covers a failed pipe or spawn, a nonzero exit, death by a signal and an empty answer alike,
// so a caller cannot tell a cancelled dialog from a failed start.
std::optional<std::vector<CString>> RunChooserProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of argvText, which must stay unchanged until the spawn
    // returns.
    for (std::string& argument : argvText) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made onto its standard output
    // does not inherit the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A signal mask and ignored signals survive exec, so the child is given an empty mask and the
    // default SIGPIPE action.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int spawnError = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // The parent's write end is closed by now; otherwise the read loop would never see end of
    // file.
    if (spawnError != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }

    DrawnDialog::InputBlock block;
    const WaitingScope waiting;
    std::string output;
    for (;;) {
        pollfd descriptor{pipeEnds[0], POLLIN, 0};
        // Waits at most 20 ms for output, so PumpModal gets its turn even while the child is
        // silent.
        const int ready = ::poll(&descriptor, 1, 20);
        if (ready > 0) {
            char chunk[4096];
            const ssize_t n = ::read(pipeEnds[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // Beyond the limit data is still read but dropped, so the child does not block on a
            // full pipe.
            if (output.size() < kMaxAnswer) output.append(chunk, std::size_t(n));
        }
        DrawnDialog::PumpModal(0);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    for (;;) {
        // End of output does not mean the child has exited, so it is polled without blocking and
        // reaped here, with pumping in between.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        DrawnDialog::PumpModal(20);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    std::vector<CString> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        // Without a final newline the rest of the output is the last line; "/a/x\n/a/y\n" gives
        // two paths, and blank lines are skipped.
        const std::size_t end = std::min(output.find('\n', start), output.size());
        const std::string line = output.substr(start, end - start);
        if (!line.empty()) lines.push_back(qm::FromNativePath(line));
        start = end + 1;
    }
    if (lines.empty()) return std::nullopt;
    return lines;
}
