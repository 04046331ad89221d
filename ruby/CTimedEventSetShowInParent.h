#pragma once
// A front-panel request of Ruby code, run on the GUI thread: the show-in-parent flag of the
// panel behind a View input.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CConnectorBase;

class CTimedEventSetShowInParent : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventSetShowInParent(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    CConnectorBase* viewInput = nullptr;
    std::uint32_t triggerId = 0;
    bool show = false;
};
