#pragma once
// A goal as the engine's goal list reads it, with its state set by the test.
#include <cstdint>

#include "core/ITeachingGoal.h"

struct FakeTeachingGoal : ITeachingGoal {
    bool reached = false;
    std::int32_t seconds = 0;
    CString label;

    bool IsGoalReached() const override { return reached; }
    std::int32_t GetGoalSeconds() const override { return seconds; }
    void ClearGoalReached() override { reached = false; }
    const CString& GetGoalLabel() const override { return label; }
};
