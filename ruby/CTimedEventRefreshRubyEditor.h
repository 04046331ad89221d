#pragma once
// Run on the GUI thread after a Ruby component's error line changed: its editors mark the line.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventRefreshRubyEditor : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventRefreshRubyEditor(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;
};
