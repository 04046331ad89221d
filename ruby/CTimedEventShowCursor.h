#pragma once
// A front-panel request of Ruby code, run on the GUI thread: the mouse cursor shown or hidden.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventShowCursor : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventShowCursor(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    std::int32_t show = 1;
};
