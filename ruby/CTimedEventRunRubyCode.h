#pragma once
// Ruby source evaluated on the interpreter thread, without a component; what it raises is ignored.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventRunRubyCode : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    CTimedEventRunRubyCode() : CTimedEventBase(nullptr, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    CString codeText;
};
