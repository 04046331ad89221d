/*
 * Passes a finished edit to the recorder when its snapshots differ.
 */
#include "codeedit/EmbeddedEditNotification.h"

#include <utility>

#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

bool RecordEmbeddedEdit(EmbeddedEditNotification& record, const CodeChangeRecorder& recordChange) {
    // Moved out before the checks, so the record gives up both snapshots even when nothing is
    // recorded.
    std::unique_ptr<CMultiLineStateData> before = std::move(record.before);
    std::unique_ptr<CMultiLineStateData> after = std::move(record.after);
    if (!record.component || !before || !after || *before == *after) return false;
    CSingleLock audio(&AudioMutex, true);
    recordChange(*record.component, std::move(before), std::move(after));
    return true;
}
