#pragma once
// The component lets go of its Ruby values before it is deleted.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventCleanupRuby : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventCleanupRuby(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    // Flagged for deletion on the interpreter thread, the event never runs: the release happens
    // when the interpreter thread deletes it, whether it was queued, refused or dropped.
    ~CTimedEventCleanupRuby() override;
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;
};
