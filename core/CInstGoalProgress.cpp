/*
 * Registers itself as the engine's goal progress component and shows the goal counts on its
 * outputs. Refresh and Reset store the counts first and then trigger the outputs, and the
 * receivers pull the values back through R2L_GetInt and R2L_GetString. The engine's registration
 * follows the component's life: taken at construction, Start and ReattachLinks, given up at Stop,
 * DetachLinks and destruction.
 */
#include "core/CInstGoalProgress.h"

#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/SynthTeachingGoals.h"
#include "platform/StringUtils.h"

CInstGoalProgress::CInstGoalProgress(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    if (CSynth* owner = GetSynth()) owner->TeachingGoals().SetGoalProgress(this);
    RegisterWithModule();
}

// Never left registered behind: the engine would call a component that is gone.
CInstGoalProgress::~CInstGoalProgress() {
    if (CSynth* synth = GetSynth()) synth->TeachingGoals().ClearGoalProgress(this);
    UnregisterFromModule();
}

// Leaves the engine before the links go, and ReattachLinks joins it again after they are back, so
// a refresh does not meet a half-linked component.
void CInstGoalProgress::DetachLinks() {
    UnregisterFromModule();
    if (CSynth* synth = GetSynth()) synth->TeachingGoals().ClearGoalProgress(this);
    CInst::DetachLinks();
}

void CInstGoalProgress::ReattachLinks() {
    CInst::ReattachLinks();
    if (CSynth* synth = GetSynth()) synth->TeachingGoals().SetGoalProgress(this);
    RegisterWithModule();
}

// Gives up the engine's registration only; the module registration and the last counts stay.
void CInstGoalProgress::Stop() {
    if (CSynth* synth = GetSynth()) synth->TeachingGoals().ClearGoalProgress(this);
}

void CInstGoalProgress::Start() {
    if (CSynth* synth = GetSynth()) synth->TeachingGoals().SetGoalProgress(this);
}

// Answers with the counts of the last Refresh or Reset, not with a fresh count.
std::int32_t CInstGoalProgress::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
    case 0: return m_goalCount;
    case 1: return m_completedCount;
    default: return 0;
    }
}

// Unlike the counts, the goal list is built from the engine at each pull; without an engine the
// text is empty.
CString CInstGoalProgress::R2L_GetString(TriggerId, WORD) {
    CString text;
    if (CSynth* synth = GetSynth()) JoinStrings(synth->TeachingGoals().GetGoalList(), text, CString("\r\n"), true);
    return text;
}

void CInstGoalProgress::L2R_TriggerId(TriggerId, WORD) { Reset(); }

void CInstGoalProgress::Refresh() {
    CSynth* synth = GetSynth();
    if (!synth) return;
    m_goalCount = static_cast<std::int32_t>(synth->TeachingGoals().GetTeachingGoals().size());
    m_completedCount = synth->TeachingGoals().CountCompletedGoals();
    SendCounts();
}

void CInstGoalProgress::Reset() {
    // Set before the engine test, so without an engine the completed count still drops to 0 while
    // the goal count stays and nothing is sent.
    m_completedCount = 0;
    CSynth* synth = GetSynth();
    if (!synth) return;
    m_goalCount = static_cast<std::int32_t>(synth->TeachingGoals().GetTeachingGoals().size());
    synth->TeachingGoals().ResetGoalCompletion();
    SendCounts();
}

// The three outputs share one id, so a receiver linked to several of them can tell that they
// belong to one change.
void CInstGoalProgress::SendCounts() {
    const TriggerId id = NextTriggerId();
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}
