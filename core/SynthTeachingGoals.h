#pragma once
// The engine's teaching goals and its one goal-progress component. GUI thread only.
#include <list>
#include <vector>

#include "platform/mfc/CString.h"

class ITeachingGoal;
class CInstGoalProgress;
class CSynth;

class SynthTeachingGoals {
public:
    explicit SynthTeachingGoals(CSynth& synth) : m_synth(synth) {}
    SynthTeachingGoals(const SynthTeachingGoals&) = delete;
    SynthTeachingGoals& operator=(const SynthTeachingGoals&) = delete;

    void AddTeachingGoal(ITeachingGoal* goal);
    void RemoveTeachingGoal(ITeachingGoal* goal);
    const std::list<ITeachingGoal*>& GetTeachingGoals() const { return m_teachingGoals; }
    // One goal-progress component at a time: a later one replaces it; clearing needs the holder.
    void SetGoalProgress(CInstGoalProgress* component) { m_goalProgress = component; }
    void ClearGoalProgress(CInstGoalProgress* component);
    CInstGoalProgress* GetGoalProgress() const { return m_goalProgress; }
    // Not while the root module is being read.
    void RefreshGoalProgress();
    int CountCompletedGoals() const;
    void ResetGoalCompletion();
    // "Goal%d" for an unnamed goal; completed ones end in ", Completed in hh:mm:ss".
    std::vector<CString> GetGoalList() const;

private:
    CSynth& m_synth;
    std::list<ITeachingGoal*> m_teachingGoals;
    CInstGoalProgress* m_goalProgress = nullptr;
};
