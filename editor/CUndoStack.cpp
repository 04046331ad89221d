/*
 * Keeps actions in two lists, done and undone, each with its next candidate at the back. Undo and
 * Redo run the action first and then move it across, and the save marker is forgotten when its
 * action is deleted.
 */
#include "editor/CUndoStack.h"

#include "editor/CSchematicModifier.h"
#include "modules/CInstCustom.h"

CAction::CAction(CSchematicModifier* context, bool grouped) : m_context(context), m_grouped(grouped) {
    if (context) m_shownModule = InstHandle(context->GetShownModule());
}

std::unique_ptr<CAction> CAction::CloneForCopy(const InstHandle&, const InstHandle&) const { return nullptr; }

void CAction::RefreshAfter(bool, bool, bool) {}

bool CAction::RestoreWirelessTypes(bool, bool, bool) { return false; }

void CUndoStack::Push(std::unique_ptr<CAction> action) {
    if (!action) return;
    m_done.push_back(std::move(action));
    try {
        m_done.back()->Apply();
    } catch (...) {
        m_done.pop_back();
        throw;
    }
    m_done.back()->m_done = true;
    // Comes after Apply so that a throw keeps the redo list. If the marker is among the undone
    // actions it goes too, and the new action becomes the marker below.
    ClearList(m_undone);
    if (!m_saveMarker) m_saveMarker = m_done.back().get();
}

bool CUndoStack::Undo() {
    if (m_done.empty()) return false;
    m_done.back()->Revert();
    m_done.back()->m_done = false;
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    return true;
}

bool CUndoStack::Redo() {
    if (m_undone.empty()) return false;
    m_undone.back()->Reapply();
    m_undone.back()->m_done = true;
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return true;
}

bool CUndoStack::IsModified() const {
    if (!m_saveMarker) return !m_undone.empty();
    // After pushing A and B, undoing both leaves A, the marker, at the back and gives false;
    // undoing only B gives true.
    return m_undone.empty() || m_undone.back().get() != m_saveMarker;
}

void CUndoStack::Clear() {
    ClearList(m_done);
    ClearList(m_undone);
}

void CUndoStack::ClearList(std::list<std::unique_ptr<CAction>>& list) {
    for (const auto& action : list)
        if (action.get() == m_saveMarker) m_saveMarker = nullptr;
    list.clear();
}
