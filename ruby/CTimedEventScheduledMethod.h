#pragma once
// A method call that Ruby code scheduled for a later time: when it falls due on the engine's
// queue, the call goes to the interpreter thread and the draining thread waits for it.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyValue.h"

class CTimedEventScheduledMethod : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 21;

    explicit CTimedEventScheduledMethod(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    // Deleted on the interpreter thread, the target drops the Array kept under the pending id,
    // whether the call ran or was cancelled.
    ~CTimedEventScheduledMethod() override;
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    CString methodName;
    RubyValue arguments = kRubyNil;  // an Array
    std::int32_t pendingId = -1;     // under which the Array is kept alive
};
