/*
 * Turns a finished edit into an undo step. The first overload empties the record, drops an edit
 * without a change and passes the snapshots to a callback under the audio mutex; the second
 * supplies a callback that pushes the step.
 */
#include "editor/EmbeddedEditNotification.h"

#include "core/ComponentEnvironment.h"
#include "core/ProcessGlobals.h"
#include "editor/CActionChangeCode.h"
#include "platform/win32/Sync.h"

bool RecordEmbeddedEdit(EmbeddedEditNotification& record, const CodeChangeRecorder& recordChange) {
    std::unique_ptr<CMultiLineStateData> before = std::move(record.before);
    std::unique_ptr<CMultiLineStateData> after = std::move(record.after);
    if (!record.component || !before || !after || *before == *after) return false;
    CSingleLock audio(&AudioMutex, true);
    recordChange(*record.component, std::move(before), std::move(after));
    return true;
}

bool RecordEmbeddedEdit(CSynth& synth, CUndoStack& undo, EmbeddedEditNotification& record) {
    const bool recorded = RecordEmbeddedEdit(record, [&](CInst& component, std::unique_ptr<CMultiLineStateData> before,
                                                        std::unique_ptr<CMultiLineStateData> after) {
        undo.Push(std::make_unique<CActionChangeCode>(InstHandle(&component), std::move(before), std::move(after)));
    });
    // The first overload has released its lock by now, so the refresh runs outside it.
    if (recorded) SynthRefreshEngine(synth, true, false, true);
    return recorded;
}
