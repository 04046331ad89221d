#pragma once
// A named method of the component's Ruby object, called with up to eight arguments; the result,
// when asked for, is written through the result's address.
#include <array>
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyEventArg.h"

class CTimedEventRunRubyMethod : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRubyMethod(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    CString methodName;
    std::array<RubyEventArg, 8> args;
    std::int32_t argCount = 0;
    RubyEventArg* result = nullptr;
};
