#pragma once
// A front-panel request of Ruby code, run on the GUI thread: a message box owned by the schematic
// window, whose answer goes back to the component's messageBoxFinished.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CInstRubyEdit;

class CTimedEventMessageBox : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventMessageBox(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    std::int32_t id = 0;
    CString text;
    CString caption;
    std::uint32_t style = 0;  // message-box style bits; 0 is one OK button
    CInstRubyEdit* component = nullptr;
};
