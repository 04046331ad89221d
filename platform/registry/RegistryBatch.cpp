#include "platform/registry/RegistryBatch.h"

#include <utility>

namespace qm {
namespace {

thread_local RegistryBatch* t_current = nullptr;

}  // namespace

bool RegistryChange::ApplyTo(RegistryContent& content) const {
    switch (kind) {
    case Kind::CreateKey: return content.CreateKey(root, path);
    case Kind::SetValue: content.SetValue(root, path, name, value); return true;
    case Kind::DeleteValue: return content.DeleteValue(root, path, name);
    }
    return false;
}

RegistryBatch::RegistryBatch() : m_store(RegistryStore::ForCurrentUser()) {
    if (t_current) {
        m_outer = t_current;
        m_open = false;
        return;
    }
    m_view = m_store.Read(&m_readError);
    t_current = this;
}

RegistryBatch::~RegistryBatch() { Close(); }

void RegistryBatch::Close() noexcept {
    if (t_current == this) t_current = nullptr;
    m_open = false;
    m_changes.clear();
}

RegistryBatch* RegistryBatch::Current() noexcept { return t_current; }

bool RegistryBatch::Record(RegistryChange change) {
    // A change that found nothing to do did nothing when it was made, as a single write would
    // have; replaying it could delete a value that another process wrote since.
    if (!change.ApplyTo(m_view)) return false;
    m_changes.push_back(std::move(change));
    return true;
}

int RegistryBatch::Commit() {
    if (!m_open) return 0;
    std::vector<RegistryChange> changes = std::move(m_changes);
    Close();
    if (changes.empty()) return 0;
    return m_store.Update([&](RegistryContent& content) {
        bool changed = false;
        for (const RegistryChange& change : changes) changed = change.ApplyTo(content) || changed;
        return changed;
    });
}

}  // namespace qm
