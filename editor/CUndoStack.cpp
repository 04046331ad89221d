#include "editor/CUndoStack.h"

void CUndoStack::Push(std::unique_ptr<CAction> action) {
    if (!action) return;
    m_actions.resize(m_done);
    m_actions.push_back(std::move(action));
    m_done = m_actions.size();
    m_actions.back()->Do();
}

bool CUndoStack::Undo() {
    if (m_done == 0) return false;
    m_actions[--m_done]->Undo();
    return true;
}

bool CUndoStack::Redo() {
    if (m_done == m_actions.size()) return false;
    m_actions[m_done++]->Do();
    return true;
}

void CUndoStack::Clear() {
    m_actions.clear();
    m_done = 0;
}
