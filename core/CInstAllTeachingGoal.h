#pragma once
// A teaching goal: one task of a lesson in the schematic, with whether and when it was completed.
// PENDING(teaching goal component): only what the engine reads of a goal lives here.
#include <cstdint>

#include "core/CInst.h"

class CInstAllTeachingGoal : public CInst {
public:
    using CInst::CInst;

    bool IsCompleted() const { return m_completed; }
    void SetCompleted(bool completed) { m_completed = completed; }
    // Whole seconds from the engine's start time.
    std::int32_t GetCompletionSeconds() const { return m_completionSeconds; }
    void SetCompletionSeconds(std::int32_t seconds) { m_completionSeconds = seconds; }

private:
    bool m_completed = false;
    std::int32_t m_completionSeconds = 0;
};
