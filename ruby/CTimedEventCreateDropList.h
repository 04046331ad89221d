#pragma once
// A front-panel request of Ruby code, run on the GUI thread: a drop list at a point of the view
// of a View input, which reports back through dropListFinished or dropListCanceled.
#include <cstdint>
#include <vector>

#include "core/CTimedEventBase.h"

class CInstRubyEdit;

class CTimedEventCreateDropList : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventCreateDropList(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    std::int32_t viewInput = 0;
    std::int32_t id = 0;
    float x = 0.0f;  // grid units of the view
    float y = 0.0f;
    CString items;
    std::int32_t checked = -1;
    std::vector<std::int32_t> disabled;
    CString options;
    CInstRubyEdit* component = nullptr;
};
