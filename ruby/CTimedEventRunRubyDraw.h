#pragma once
// The component's draw method, on the drawing context its View input published.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CTimedEventRunRubyDraw : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRubyDraw(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    std::int32_t viewInputIndex = 0;
    CString viewInputName;
};
