#include "core/SynthTeachingGoals.h"

#include <algorithm>

#include "core/CInstAllTeachingGoal.h"
#include "core/CInstGoalProgress.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ListenerRegistry.h"

void SynthTeachingGoals::AddTeachingGoal(CInstAllTeachingGoal* goal) {
    AddOnce(m_teachingGoals, goal);
    RefreshGoalProgress();
}

void SynthTeachingGoals::RemoveTeachingGoal(CInstAllTeachingGoal* goal) {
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
                                          [](const CInstAllTeachingGoal* goal) { return goal->IsCompleted(); }));
}

void SynthTeachingGoals::ResetGoalCompletion() {
    for (CInstAllTeachingGoal* goal : m_teachingGoals) goal->SetCompleted(false);
}

std::vector<CString> SynthTeachingGoals::GetGoalList() const {
    std::vector<CString> list;
    for (CInstAllTeachingGoal* goal : m_teachingGoals) {
        CString text = goal->GetLabel();
        if (text.IsEmpty()) text.Format("Goal%d", static_cast<int>(list.size()) + 1);
        if (goal->IsCompleted()) {
            const std::int32_t seconds = goal->GetCompletionSeconds();
            const std::int32_t hours = seconds / 3600;
            text.AppendFormat(", Completed in %02d:%02d:%02d", hours, seconds / 60 - 60 * hours, seconds % 60);
        }
        list.push_back(text);
    }
    return list;
}
