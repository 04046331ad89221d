#pragma once
// The component's global and input variables set up again after its connectors changed.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventSetupGlobalAndInputVars : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 14;

    explicit CTimedEventSetupGlobalAndInputVars(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;
};
