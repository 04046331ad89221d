#pragma once
// What an embedded editor tells the schematic window when an edit ends: the component and its
// snapshots from before and after the edit, which the record owns until an undo step takes them.
#include <cstdint>
#include <memory>

#include "codeedit/CMultiLineStateData.h"

class CInst;
class CSynth;
class CUndoStack;

struct EmbeddedEditNotification {
    static constexpr int kNotifyId = 99001;

    CInst* component = nullptr;
    std::int32_t kind = 1;
    std::unique_ptr<CMultiLineStateData> before;
    std::unique_ptr<CMultiLineStateData> after;
};

// The window's answer: equal snapshots are dropped; different ones become a code-change step on
// the undo stack, done at once under the audio mutex, and the engine is refreshed. True when a
// step was recorded. The record is left empty either way.
bool RecordEmbeddedEdit(CSynth& synth, CUndoStack& undo, EmbeddedEditNotification& record);
