#include "editor/EmbeddedEditNotification.h"

#include "core/ComponentEnvironment.h"
#include "core/ProcessGlobals.h"
#include "editor/CActionChangeCode.h"
#include "platform/win32/Sync.h"

bool RecordEmbeddedEdit(CSynth& synth, CUndoStack& undo, EmbeddedEditNotification& record) {
    std::unique_ptr<CMultiLineStateData> before = std::move(record.before);
    std::unique_ptr<CMultiLineStateData> after = std::move(record.after);
    if (!record.component || !before || !after || *before == *after) return false;
    {
        CSingleLock audio(&AudioMutex, true);
        undo.Push(std::make_unique<CActionChangeCode>(InstHandle(record.component), std::move(before), std::move(after)));
    }
    SynthRefreshEngine(synth, true, false, true);
    return true;
}
