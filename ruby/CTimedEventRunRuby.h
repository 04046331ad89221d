#pragma once
// An input's value stored, then the component's code compiled and run.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyEventArg.h"

class CTimedEventRunRuby : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRuby(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    std::int16_t inputIndex = -1;  // -1: no input
    RubyEventArg inputValue;
    bool runInit = true;
    bool systemModule = false;
};
