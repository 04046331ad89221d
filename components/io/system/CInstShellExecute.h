#pragma once
// Starts a program or opens a document, on a trigger on input 2. Input 0 is the command, input 1
// the file or the parameters:
// - "open": the document of input 1 opens in its default application (xdg-open);
// - "runas" and a program: the program runs with the rights of another user (pkexec), input 1 its
//   parameters;
// - otherwise input 0 and input 1, joined by a space, are the program and its arguments.
// No shell sees the text: it is split into arguments (spaces separate, double quotes group) and
// the program started with them. A bare program name is looked up on PATH. Output 0 fires at once,
// or, for a program while input 3 is false, once the program (and whatever inherited its output)
// has closed its output; waiting runs on a worker, so the trigger never blocks.
#include <vector>

#include "core/threads/CSyncInst.h"
#include "core/threads/CWorkerSet.h"

class CInstShellExecute final : public CSyncInst {
public:
    using CSyncInst::CSyncInst;
    ~CInstShellExecute() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    // The command text split as the component splits it.
    static std::vector<CString> SplitArguments(const CString& text);

private:
    // True when a worker waits for the program; false when it did not start or nothing waits.
    bool RunProgram(const CString& commandLine, bool wait);
    void Done();

    CWorkerSet m_waits{"CInstShellExecute"};
};
