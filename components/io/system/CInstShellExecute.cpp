/*
 * Pulls the texts when input 2 is triggered, splits them into arguments and starts the program or
 * opens the document. Output 0 is sent by Done, which runs either at the end of the trigger or,
 * when RunProgram has left a worker waiting, from HandleSyncEvent after that worker posted
 * kProgramEnded. The worker does not touch the connectors; it drains the program's output and
 * posts.
 */
#include "components/io/system/CInstShellExecute.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stop_token>

#include "components/io/system/DefaultApplication.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "core/threads/CStopWake.h"
#include "platform/FileUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr std::int32_t kProgramEnded = 1;

// Reads the program's output away until every writer has closed it, or the worker is stopped.
void DrainUntilClosed(int output, std::stop_token token) {
    // The stop callback signals the wake descriptor, which ends a poll that has no timeout.
    CStopWake wake;
    const std::stop_callback stop(token, [&wake] { wake.Signal(); });
    // The bytes are thrown away; reading them keeps a talkative program from stalling on a full
    // buffer.
    char block[100];
    while (!token.stop_requested()) {
        pollfd waits[2] = {{output, POLLIN, 0}, {wake.Descriptor(), POLLIN, 0}};
        const int ready = ::poll(waits, wake.Descriptor() >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        // The wake entry is checked before the read, so a stop does not lead into another read.
        if (ready < 0 || (waits[1].revents & POLLIN)) break;
        const ssize_t n = ::read(output, block, sizeof block);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A result of 0 means that all writers have closed; other errors end the wait too.
        if (n <= 0) break;
    }
}

}  // namespace

// The workers capture this object, so they are stopped before its members go.
CInstShellExecute::~CInstShellExecute() { m_waits.StopAll(); }

// Linking input 2 must not start a program by itself.
bool CInstShellExecute::TriggersOnLinkChange(WORD index) { return index != 2 && CSyncInst::TriggersOnLinkChange(index); }

std::vector<CString> CInstShellExecute::SplitArguments(const CString& text) { return CParsePath::SplitArguments(text); }

void CInstShellExecute::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 2) return;
    CConnectorIn* commandInput = InputAt(0);
    CConnectorIn* fileInput = InputAt(1);
    const CString command = commandInput ? commandInput->R2L_GetString(NextTriggerId()) : CString();
    const CString file = fileInput ? fileInput->R2L_GetString(NextTriggerId()) : CString();
    bool waiting = false;
    // The comparison is case-sensitive: "Open" would be started as a program of that name.
    if (command == "open") {
        OpenWithDefaultApplication(file, "CInstShellExecute");
    } else if (command.Left(5) == "runas") {
        // "runas gedit" leaves " gedit" here, and trimming makes it "gedit", the first argument
        // given to pkexec.
        CString program = command.Mid(5);
        program.TrimLeft();
        std::vector<CString> arguments{program};
        for (const CString& argument : SplitArguments(file)) arguments.push_back(argument);
        const CString elevate = FindProgramOnPath("pkexec");
        if (program.IsEmpty())
            OutputDebugString("CInstShellExecute> runas without a program\n");
        else if (!FileExists(elevate) || !StartProgram(elevate, arguments, GetFolderPart(program)))
            OutputDebugString("CInstShellExecute> pkexec is not available: nothing was run\n");
    } else {
        CConnectorIn* dontWait = InputAt(3);
        // A missing input 3 counts as false, so the component waits.
        const bool wait = !(dontWait && dontWait->R2L_GetBoolean(NextTriggerId()));
        waiting = RunProgram(command + " " + file, wait);
    }
    if (!waiting) Done();
}

bool CInstShellExecute::RunProgram(const CString& commandLine, bool wait) {
    // The command "aplay -q" with the file "a.wav" becomes "aplay -q a.wav": program aplay,
    // arguments -q and a.wav. A file name with spaces needs its own double quotes.
    std::vector<CString> arguments = SplitArguments(commandLine);
    if (arguments.empty()) {
        OutputDebugString("CInstShellExecute> empty command\n");
        return false;
    }
    const CString program = FindProgramOnPath(arguments.front());
    arguments.erase(arguments.begin());
    const CString folder = GetFolderPart(program);
    if (!wait) {
        StartProgram(program, arguments, folder);
        return false;
    }
    const int output = StartProgramWithOutput(program, arguments, folder);
    if (output < 0) return false;
    // The worker owns the descriptor from here and closes it; if no worker starts, it is closed
    // below.
    const bool started = m_waits.Start([this, output](std::stop_token token) {
        DrainUntilClosed(output, token);
        ::close(output);
        if (!token.stop_requested()) PostSyncEvent(std::make_unique<SyncEvent>(kProgramEnded));
    });
    if (!started) ::close(output);
    return started;
}

void CInstShellExecute::HandleSyncEvent(SyncEvent* event) {
    if (event && event->tag == kProgramEnded) Done();
}

void CInstShellExecute::Done() {
    if (CConnectorOut* out = OutputAt(0)) out->Send(NextTriggerId());
}
