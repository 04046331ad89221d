#pragma once
// The editor's record of editing actions. Pushing an action applies it and drops what was undone
// before; the stack owns every action in either list. The first action pushed is the save marker.
#include <cstddef>
#include <list>
#include <memory>

#include "editor/InstHandle.h"

class CSchematicModifier;

class CAction {
public:
    // context: the window's view model, null for an action made outside a window (then the view is
    // left alone). The shown module is taken from it.
    explicit CAction(CSchematicModifier* context = nullptr, bool grouped = false);
    virtual ~CAction() = default;
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    virtual void Apply() = 0;
    virtual void Revert() = 0;
    virtual void Reapply() { Apply(); }
    // Part of the same user operation as the action pushed just before it.
    virtual void SetGrouped(bool grouped) { m_grouped = grouped; }
    virtual bool IsGrouped() const { return m_grouped; }
    // The same edit inside another copy of a synchronised module, not yet applied; null when it
    // cannot be carried over.
    virtual std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const;
    virtual bool TogglesPanel() const { return false; }
    virtual bool KeepsSyncMode() const { return false; }
    virtual bool Replicates() const { return true; }
    virtual bool AffectsStreamCode() const { return false; }
    virtual void RefreshAfter(bool applied, bool reapplied, bool reverted);
    virtual bool IsPanelItemAction() const { return false; }
    virtual bool RestoreWirelessTypes(bool applied, bool reapplied, bool reverted);

    bool IsDone() const { return m_done; }
    CSchematicModifier* GetContext() const { return m_context; }
    const InstHandle& GetShownModule() const { return m_shownModule; }

private:
    friend class CUndoStack;
    CSchematicModifier* m_context;
    bool m_done = false;
    bool m_grouped;
    InstHandle m_shownModule{nullptr};
};

class CUndoStack {
public:
    // Appends and applies the action. An action whose apply throws is taken back out (the stack
    // stays as it was) and the exception goes on to the caller. A null action does nothing.
    void Push(std::unique_ptr<CAction> action);
    // False when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    // The action the next Undo or Redo takes; null when there is none.
    CAction* NextToUndo() const { return m_done.empty() ? nullptr : m_done.back().get(); }
    CAction* NextToRedo() const { return m_undone.empty() ? nullptr : m_undone.back().get(); }
    bool IsModified() const;
    // Deletes every action, done and undone.
    void Clear();
    std::size_t GetDoneCount() const { return m_done.size(); }
    std::size_t GetUndoneCount() const { return m_undone.size(); }
    std::size_t GetCount() const { return m_done.size() + m_undone.size(); }
    // Oldest first.
    const std::list<std::unique_ptr<CAction>>& GetDone() const { return m_done; }

private:
    void ClearList(std::list<std::unique_ptr<CAction>>& list);

    std::list<std::unique_ptr<CAction>> m_done;
    std::list<std::unique_ptr<CAction>> m_undone;
    const CAction* m_saveMarker = nullptr;
};
