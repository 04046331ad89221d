#pragma once
// The end of a value that CTimedEventCreateGlobalValue made: its holder is no longer a
// garbage-collector root.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyValue.h"

class CTimedEventFreeGlobalValue : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 0;

    CTimedEventFreeGlobalValue() : CTimedEventBase(nullptr, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    RubyValue* holder = nullptr;
};
