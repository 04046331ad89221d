#pragma once
// What an embedded editor tells the schematic window when an edit ends: the notification header
// (the window, its control id, code 0), then the component and its snapshots from before and after
// the edit, which the record owns until an undo step takes them.
#include <cstdint>
#include <functional>
#include <memory>

#include "codeedit/CMultiLineStateData.h"
#include "platform/win32/Types.h"

class CInst;

struct EmbeddedEditNotification {
    static constexpr int kNotifyId = 99001;

    HWND window = nullptr;
    std::uintptr_t controlId = 0;
    std::uint32_t code = 0;
    CInst* component = nullptr;
    std::int32_t kind = 1;
    std::unique_ptr<CMultiLineStateData> before;
    std::unique_ptr<CMultiLineStateData> after;
};

// Takes the component and both snapshots; it runs with the audio mutex held, so the audio thread
// never runs the code while the component takes the new text over.
using CodeChangeRecorder =
    std::function<void(CInst& component, std::unique_ptr<CMultiLineStateData> before, std::unique_ptr<CMultiLineStateData> after)>;

// Equal snapshots (or a record without a component or one of them) are dropped; different ones go
// to the recorder. True when they did. The record is left empty either way.
bool RecordEmbeddedEdit(EmbeddedEditNotification& record, const CodeChangeRecorder& recordChange);
