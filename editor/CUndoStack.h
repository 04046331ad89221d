#pragma once
// The editor's undo history: actions that can be done and undone, the last done on top. Pushing
// an action does it at once and drops what was undone before.
#include <cstddef>
#include <memory>
#include <vector>

class CAction {
public:
    virtual ~CAction() = default;
    virtual void Do() = 0;
    virtual void Undo() = 0;
};

class CUndoStack {
public:
    void Push(std::unique_ptr<CAction> action);
    // False when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    // Deletes every action, done and undone.
    void Clear();
    std::size_t GetDoneCount() const { return m_done; }
    std::size_t GetCount() const { return m_actions.size(); }

private:
    std::vector<std::unique_ptr<CAction>> m_actions;
    std::size_t m_done = 0;
};
