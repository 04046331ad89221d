#pragma once
// An input's value stored, then the component's event method called with the input (a connector
// reference), the value and the time.
#include <array>
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyEventArg.h"

class CTimedEventRunRubyEventMethod : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRubyEventMethod(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    std::array<RubyEventArg, 3> args;
};
