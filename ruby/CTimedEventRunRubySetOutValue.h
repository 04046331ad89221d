#pragma once
// An output's value stored in the component before anyone reads it.
#include <cstdint>

#include "core/CTimedEventBase.h"
#include "ruby/RubyValue.h"
#include "ruby/StreamFrameFeed.h"

class CTimedEventRunRubySetOutValue : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRubySetOutValue(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    std::int32_t outputIndex = 0;
    std::int32_t pendingId = 0;
    RubyValue value = kRubyNil;
    bool takePending = false;  // the value is the one kept under the pending id
    // Refilled into the value's Frame before it is stored.
    FrameBlockRef frame;
};
