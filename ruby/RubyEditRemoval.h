#pragma once
// The interpreter host's cleanup of removed Ruby code components. A removed component is kept
// until both its cleanup post has returned and no Ruby object points at it any more, whichever
// comes last; then it is deleted on the interpreter thread, exactly once.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/RubyEditCleanup.h"

class CInst;
class CInstRubyEdit;

class RubyEditRemoval : public IRubyEditCleanup {
public:
    // GUI thread: the component leaves through CInstRubyEdit::CleanupForDelete.
    void TakeForDelete(std::unique_ptr<CInst> component) override;
    // Interpreter thread (or a poster, when no interpreter ever ran): the component's Ruby side is
    // gone; the flag is set under the removal's lock.
    void OnFreeOfRuby(CInstRubyEdit& component, std::atomic<bool>& freeOfRuby);
    // Components waiting for their Ruby side.
    std::size_t GetWaitingCount() const;

private:
    static void DeleteOnInterpreterThread(std::unique_ptr<CInst> component);

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<CInst>> m_waiting;
};

// The process's removal, installed as the Ruby code components' cleanup when the process's
// interpreter host is made.
RubyEditRemoval& GetRubyEditRemoval();
