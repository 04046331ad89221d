/*
 * Marks a goal as reached on its first trigger and records the seconds since the runtime's start
 * time. The goal belongs to two lists, the engine's goal list and its module's registration, and
 * construction, link changes, stopping and destruction keep these in step. Changes to the reached
 * state while running are followed by RefreshProgress; changing the label or the types takes a
 * reached goal back.
 */
#include "components/generic/CInstAllTeachingGoal.h"

#include <ctime>

#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "core/SynthTeachingGoals.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

// No Template row: the input shows Trigger until something else is linked.
constexpr SignatureRows<10, 1> kRows = {{
    {kTrigger},
    {kFloat},
    {kInt},
    {kString},
    {kBoolean},
    {kColour},
    {kArea},
    {kFloatArray},
    {kIntArray},
    {kStringArray},
}};

constexpr std::int16_t kTypeRecordVersion = 152;

}  // namespace

// The type id is ignored, as no input types are locked here.
CInstAllTeachingGoal::CInstAllTeachingGoal(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstAllBase(kGenericTypeId, synth, parent, x, y) {
    RegisterWithModule();
    JoinGoalList();
}

// A goal whose load failed, or that goes with its module, leaves no pointer in the goal list or
// the module's stop list.
CInstAllTeachingGoal::~CInstAllTeachingGoal() {
    UnregisterFromModule();
    // The goal list is reached through the engine, so it is left alone while the synth itself is
    // being destroyed.
    if (!IsSynthBeingDestroyed()) LeaveGoalList();
}

const TypeSignatureTable& CInstAllTeachingGoal::GetTypeSignatures() {
    static constexpr TypeSignatureTable table(kRows);
    return table;
}

void CInstAllTeachingGoal::JoinGoalList() {
    if (IComponentEngine* synth = GetEngine()) synth->TeachingGoals().AddTeachingGoal(this);
}

void CInstAllTeachingGoal::LeaveGoalList() {
    if (IComponentEngine* synth = GetEngine()) synth->TeachingGoals().RemoveTeachingGoal(this);
}

void CInstAllTeachingGoal::RefreshProgress() {
    if (IComponentEngine* synth = GetEngine()) synth->TeachingGoals().RefreshGoalProgress();
}

// --- Record

void CInstAllTeachingGoal::LoadData(CArchive& ar, std::int16_t version) {
    // Records before version 152 hold no type record and start directly with the reached byte.
    if (version >= kTypeRecordVersion)
        LoadTypes(ar, version);
    else
        ResolveTypes(false, -1);
    BYTE reached = 0;
    std::int32_t seconds = 0;
    // One byte, then a 32-bit count, in the order SaveData writes them.
    ar >> reached >> seconds;
    m_reached = reached != 0;
    m_elapsedSeconds = seconds;
}

void CInstAllTeachingGoal::SaveData(CArchive& ar) {
    SaveTypes(ar);
    ar << static_cast<BYTE>(m_reached ? 1 : 0) << m_elapsedSeconds;
}

// --- Membership

void CInstAllTeachingGoal::DetachLinks() {
    // Both memberships end before the base drops the links; ReattachLinks restores them in the
    // reverse order.
    UnregisterFromModule();
    LeaveGoalList();
    CInstAllBase::DetachLinks();
}

void CInstAllTeachingGoal::ReattachLinks() {
    CInstAllBase::ReattachLinks();
    JoinGoalList();
    RegisterWithModule();
}

// Only the goal list is left; the module registration stays, and Start joins the list again.
void CInstAllTeachingGoal::Stop() {
    LeaveGoalList();
    CInstAllBase::Stop();
}

void CInstAllTeachingGoal::Start() { JoinGoalList(); }

// --- Reaching

bool CInstAllTeachingGoal::CanSetInputType(WORD) { return true; }

void CInstAllTeachingGoal::L2R_TriggerId(TriggerId, WORD) {
    // Later triggers return here, so the time of the first one is kept.
    if (m_reached) return;
    m_reached = true;
    if (IComponentEngine* synth = GetEngine())
        m_elapsedSeconds = static_cast<std::int32_t>(std::time(nullptr) - synth->GetRuntime().m_startTime);
    RefreshProgress();
}

// Does not refresh the progress; callers do so afterwards, when the state is already cleared.
void CInstAllTeachingGoal::Unreach() {
    m_reached = false;
    m_elapsedSeconds = 0;
}

void CInstAllTeachingGoal::OnTypesChanged(TriggerId) {
    // An unreached goal has nothing to take back, so no refresh is needed.
    if (!m_reached) return;
    Unreach();
    RefreshProgress();
}

void CInstAllTeachingGoal::SetLabel(const CString& label) {
    CInst::SetLabel(label);
    if (m_reached) Unreach();
    // Runs even for an unreached goal, because the label has changed either way.
    RefreshProgress();
}
