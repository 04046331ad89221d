#pragma once
// A Ruby value made for a component of another subsystem and kept alive as a garbage-collector
// root in the component's holder: kind 0 Float 0.0, 1 an empty Array, 2 an empty Frame.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyValue.h"

class CTimedEventCreateGlobalValue : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 0;

    CTimedEventCreateGlobalValue() : CTimedEventBase(nullptr, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    std::int16_t kind = 0;
    RubyValue* holder = nullptr;
};
