/*
 * Keeps the list of goals and has the one progress component refresh whenever a goal is added or
 * removed. Goals are plain pointers that nothing here deletes, so a goal must be removed before it
 * is destroyed. Completion is not cached: the count and the text list ask each goal anew.
 */
#include "core/SynthTeachingGoals.h"

#include <algorithm>

#include "core/CInstGoalProgress.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ITeachingGoal.h"
#include "core/ListenerRegistry.h"

void SynthTeachingGoals::AddTeachingGoal(ITeachingGoal* goal) {
    AddOnce(m_teachingGoals, goal);
    RefreshGoalProgress();
}

void SynthTeachingGoals::RemoveTeachingGoal(ITeachingGoal* goal) {
    RemoveFirst(m_teachingGoals, goal);
    RefreshGoalProgress();
}

void SynthTeachingGoals::ClearGoalProgress(CInstGoalProgress* component) {
    if (m_goalProgress == component) m_goalProgress = nullptr;
}

void SynthTeachingGoals::RefreshGoalProgress() {
    // Goals of a schematic being read register one by one; the count is only right at the end, and a
    // closing engine has nobody to tell.
    if (m_synth.GetRuntime().m_reading || m_synth.IsDestroying()) return;
    if (m_goalProgress) m_goalProgress->Refresh();
}

int SynthTeachingGoals::CountCompletedGoals() const {
    return static_cast<int>(std::count_if(m_teachingGoals.begin(), m_teachingGoals.end(),
                                          [](const ITeachingGoal* goal) { return goal->IsGoalReached(); }));
}

void SynthTeachingGoals::ResetGoalCompletion() {
    for (ITeachingGoal* goal : m_teachingGoals) goal->ClearGoalReached();
}

std::vector<CString> SynthTeachingGoals::GetGoalList() const {
    std::vector<CString> list;
    for (ITeachingGoal* goal : m_teachingGoals) {
        CString text = goal->GetGoalLabel();
        // The number is the place in the whole list, named goals included: an unnamed goal after
        // two others becomes Goal3.
        if (text.IsEmpty()) text.Format("Goal%d", static_cast<int>(list.size()) + 1);
        if (goal->IsGoalReached()) {
            const std::int32_t seconds = goal->GetGoalSeconds();
            const std::int32_t hours = seconds / 3600;
            // 3725 seconds give 3725 / 3600 = 1 hour, 62 - 60 = 2 minutes and 3725 % 60 = 5
            // seconds, shown as 01:02:05.
            text.AppendFormat(", Completed in %02d:%02d:%02d", hours, seconds / 60 - 60 * hours, seconds % 60);
        }
        list.push_back(text);
    }
    return list;
}
