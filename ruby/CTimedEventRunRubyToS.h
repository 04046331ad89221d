#pragma once
// A Ruby value's to_s, for a thread that may not call Ruby itself; the empty text when to_s
// raised.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyValue.h"

class CTimedEventRunRubyToS : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    // Nothing is written through a null result.
    CTimedEventRunRubyToS(RubyValue value, CString* result, CInst* target = nullptr)
        : CTimedEventBase(target, 0.0), value(value), result(result) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    RubyValue value;
    CString* result;
};
