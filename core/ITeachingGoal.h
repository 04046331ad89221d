#pragma once
// A goal of a guided exercise as the engine's goal list reads it: reached or not, the whole seconds
// from the engine's start it took, and its name. The teaching goal component implements it.
#include <cstdint>

#include "platform/mfc/CString.h"

class ITeachingGoal {
public:
    virtual bool IsGoalReached() const = 0;
    virtual std::int32_t GetGoalSeconds() const = 0;
    // Clears the reached flag only; the seconds stay until the goal is reached again.
    virtual void ClearGoalReached() = 0;
    // The component's label; empty for an unnamed goal.
    virtual const CString& GetGoalLabel() const = 0;

protected:
    ~ITeachingGoal() = default;
};
