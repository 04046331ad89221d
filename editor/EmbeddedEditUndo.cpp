/*
 * Lends the undo stack to the shared RecordEmbeddedEdit, which decides whether the edit changed
 * anything and only then calls the lambda that pushes the step.
 */
#include "editor/EmbeddedEditUndo.h"

#include <memory>
#include <utility>

#include "core/IComponentEngine.h"
#include "editor/actions/CActionChangeCode.h"
#include "editor/CUndoStack.h"

bool RecordEmbeddedEdit(IComponentEngine& synth, CUndoStack& undo, EmbeddedEditNotification& record) {
    const bool recorded = RecordEmbeddedEdit(record, [&](CInst& component, std::unique_ptr<CMultiLineStateData> before,
                                                        std::unique_ptr<CMultiLineStateData> after) {
        undo.Push(std::make_unique<CActionChangeCode>(InstHandle(&component), std::move(before), std::move(after)));
    });
    // An edit that changed nothing leaves the engine alone.
    if (recorded) synth.RefreshEngine(true, false, true);
    return recorded;
}
