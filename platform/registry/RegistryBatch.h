#pragma once
// Gathers the registry changes that the calling thread makes through the registry calls while the
// batch is open, and writes them at Commit in one locked rewrite of the registry file: the lock is
// taken, the file read again, every change applied in order and the result written once. So a
// save of many values costs one rewrite, and values that another process wrote meanwhile are kept
// as they are by single writes. While the batch is open the thread's queries answer from the
// content read when it opened, with the batch's own changes applied; other threads and processes
// see none of them before the commit. A batch opened while another is open on the thread joins
// it: the outer one writes.
#include <string>
#include <vector>

#include "platform/registry/RegistryContent.h"
#include "platform/registry/RegistryStore.h"

namespace qm {

// One change as the registry calls make it, replayed on the file's content at the commit.
struct RegistryChange {
    enum class Kind { CreateKey, SetValue, DeleteValue };
    Kind kind;
    int root;
    std::string path;
    std::string name;
    RegistryValue value;

    // True when the content changed (a key created, a value set, a value that existed deleted).
    bool ApplyTo(RegistryContent& content) const;
};

class RegistryBatch {
public:
    // Opens the batch on the current user's store.
    RegistryBatch();
    // Discards the changes that were not committed.
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // Writes the gathered changes (nothing at all when there are none) and closes the batch; later
    // calls go to the file one by one again. 0 or the errno of the failure, in which case nothing
    // was written. A joined batch answers 0 and leaves the writing to the outer one.
    int Commit();

    // The open batch of the calling thread, or null. For the registry calls.
    static RegistryBatch* Current() noexcept;
    // The content as this thread sees it now; error is 0 or the errno of the first read.
    const RegistryContent& View(int& error) const {
        error = m_readError;
        return m_view;
    }
    // Applies the change to the view and, when it changed anything, keeps it for the commit;
    // answers ApplyTo's result.
    bool Record(RegistryChange change);

private:
    void Close() noexcept;

    RegistryBatch* m_outer = nullptr;  // the batch this one joined
    bool m_open = true;
    RegistryStore m_store;
    RegistryContent m_view;
    int m_readError = 0;
    std::vector<RegistryChange> m_changes;
};

}  // namespace qm
