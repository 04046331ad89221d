#pragma once
// A value Ruby code sent into the schematic, fired on the GUI thread: out of an output (after the
// owner stored it as that output's value), into an input, or to a component's T_Event.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyValue.h"

class CConnectorIn;

class CTimedEventTrigger : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventTrigger(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    // Deleted on the interpreter thread, the target drops the value kept under the pending id.
    ~CTimedEventTrigger() override;
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    CConnectorIn* input = nullptr;
    RubyValue value = kRubyNil;
    // The id under which the target (the Ruby component that sent the value) keeps it alive.
    std::int32_t pendingId = 0;
};
