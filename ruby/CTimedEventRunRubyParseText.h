/*
 * Carries its own copy of the text and a pointer to the results.
 */
#pragma once
// The component's parse method colours the code editor's text.
#include <cstdint>

#include "core/CTimedEventBase.h"

struct RubyColouredLines;

class CTimedEventRunRubyParseText : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 22;

    explicit CTimedEventRunRubyParseText(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void ExecuteOnRubyThread() override;

    CString text;
    // Not owned: the caller's object must outlive the run, which receives this pointer as it is.
    RubyColouredLines* lines = nullptr;
};
