#pragma once
// Run on the GUI thread after a Ruby component's error line changed: its editors mark the line.
// It carries the Ruby run kind and name, like the events it follows, though the GUI queue runs it.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventRefreshRubyEditor : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRefreshRubyEditor(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;
};
