#pragma once
// A method that Ruby code scheduled, called now.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyValue.h"

class CTimedEventRunRubyScheduledMethod : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRubyScheduledMethod(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    CString methodName;
    RubyValue arguments = kRubyNil;  // an Array
    std::int32_t pendingId = -1;  // under which the Array is kept alive
};
