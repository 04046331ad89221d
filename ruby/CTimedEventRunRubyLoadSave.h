/*
 * Carries the addresses of a buffer pointer and its length to the interpreter thread, with the
 * direction.
 */
#pragma once
// The component's doLoad or doSave over the caller's buffer.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventRunRubyLoadSave : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRubyLoadSave(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    // Not owned: both addresses must stay valid until the event has run.
    std::uint8_t** data = nullptr;
    std::int32_t* length = nullptr;
    bool load = false;
};
