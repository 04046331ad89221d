#include "core/TypeWalkTracker.h"

#include <algorithm>
#include <limits>

#include "core/CConnectorBase.h"

namespace type_walk {

namespace {

constexpr std::uint64_t kNoStop = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kRecordedInputs = 32;

struct WalkState {
    // Starts above the marks' 0, so a component never passed is never settled.
    std::uint64_t changes = 1;
    std::uint64_t visits = 0;
    std::uint64_t typeChanges = 0;
    // The earliest passage a stopped walk met since the innermost input walk began.
    std::uint64_t lowestStop = kNoStop;
    // Handovers answered by no passage, and types changed by exact passages.
    std::uint64_t opaque = 0;
    std::uint64_t exactChanges = 0;
    int depth = 0;
    bool repeatAll = false;
    // The walk under way (one per handover from outside any walk) and whether it still leaves
    // every link it crossed settled; the last walk that did, and the change count after it.
    std::uint64_t walk = 0;
    std::uint64_t walkTypeChanges = 0;
    bool walkSettles = false;
    std::uint64_t settledWalk = 0;
    std::uint64_t settledWalkAt = 0;
    const CInst* pendingOwner = nullptr;
    Handover* pending = nullptr;
    const CInst* pendingRelinkOwner = nullptr;
    RelinkHandover* pendingRelink = nullptr;
};

thread_local WalkState t_walk;

bool Bit(std::uint32_t mask, std::size_t j) { return j < kRecordedInputs && ((mask >> j) & 1u) != 0; }

// What a walked type gives a plain stream connector depends on these only.
int Family(ConnectorTypeId type) {
    if (type == 28 || type == 48) return 3;
    if (ConnectorTypeHasTrait(type, AnyPoly)) return 2;
    return ConnectorTypeHasTrait(type, AnyMono) ? 1 : 0;
}

}  // namespace

bool IsSettled(const TypeWalkMarks& marks, std::size_t input) {
    if (t_walk.repeatAll) return false;
    if (marks.settled == t_walk.changes && Bit(marks.complete, input)) return true;
    return marks.walk != 0 && marks.walk == t_walk.settledWalk && t_walk.settledWalkAt == t_walk.changes &&
           Bit(marks.walked, input);
}

void NoteRelink() { ++t_walk.changes; }
void NoteTypeChange() { ++t_walk.typeChanges; }

RepeatAllWalks::RepeatAllWalks() : m_saved(t_walk.repeatAll) { t_walk.repeatAll = true; }
RepeatAllWalks::~RepeatAllWalks() { t_walk.repeatAll = m_saved; }

Handover::Handover(const CInst* owner) {
    if (t_walk.depth == 0) {
        // A walk begun anywhere may reach what an earlier walk recorded.
        ++t_walk.changes;
        ++t_walk.walk;
        t_walk.walkTypeChanges = t_walk.typeChanges;
        t_walk.walkSettles = true;
    }
    ++t_walk.depth;
    t_walk.pendingOwner = owner;
    t_walk.pending = this;
}

Handover::~Handover() {
    --t_walk.depth;
    if (t_walk.pending == this) t_walk.pending = nullptr;
    if (!m_acknowledged) {
        ++t_walk.opaque;
        ++t_walk.changes;
        t_walk.walkSettles = false;
    }
    if (t_walk.depth == 0) {
        const bool settles = t_walk.walkSettles && t_walk.typeChanges == t_walk.walkTypeChanges;
        t_walk.settledWalk = settles ? t_walk.walk : 0;
        t_walk.settledWalkAt = t_walk.changes;
    }
}

RelinkHandover::RelinkHandover(const CInst* owner) {
    t_walk.pendingRelinkOwner = owner;
    t_walk.pendingRelink = this;
}

RelinkHandover::~RelinkHandover() {
    if (t_walk.pendingRelink == this) t_walk.pendingRelink = nullptr;
    // Whatever a relink of a component's own did after its walks is not known here.
    if (!m_acknowledged) ++t_walk.changes;
}

void AcknowledgeRelink(const CInst* component) {
    if (t_walk.pendingRelink && t_walk.pendingRelinkOwner == component) t_walk.pendingRelink->m_acknowledged = true;
    t_walk.pendingRelink = nullptr;
}

Passage::Passage(const CInst& component, TypeWalkMarks& marks, Kind kind) : m_marks(marks), m_kind(kind) {
    if (t_walk.pending && t_walk.pendingOwner == &component) t_walk.pending->m_acknowledged = true;
    t_walk.pending = nullptr;
}

Passage::~Passage() {
    if (!m_began) return;
    const bool kept = m_completeAt == t_walk.changes;
    m_marks.settled = kept ? m_completeAt : 0;
    m_marks.complete = kept ? m_complete : 0;
}

void Passage::Stopped(ConnectorTypeId type) {
    t_walk.lowestStop = std::min(t_walk.lowestStop, m_marks.visit);
    // A new walk could arrive here first with this type and go on differently.
    const bool consistent = m_marks.walk == t_walk.walk && ConnectorTypeHasTrait(type, AnyStream) &&
                            (m_kind == Adoption   ? Family(type) == Family(m_marks.adopted)
                             : m_kind == Exact    ? type == m_marks.adopted
                                                  : false);
    if (!consistent) t_walk.walkSettles = false;
}

void Passage::Begin(ConnectorTypeId type) {
    m_began = true;
    m_marks.visit = ++t_walk.visits;
    m_marks.walk = t_walk.depth > 0 ? t_walk.walk : 0;
    m_marks.walked = 0;
    m_marks.adopted = type;
    m_completeAt = t_walk.changes;
}

void Passage::Write(CConnectorBase& connector, ConnectorTypeId type) {
    if (connector.GetType() != type) ++t_walk.exactChanges;
    connector.SetType(type);
}

Passage::Scope Passage::Enter() {
    const Scope scope{t_walk.visits + 1, t_walk.lowestStop, t_walk.opaque, t_walk.exactChanges};
    t_walk.lowestStop = kNoStop;
    return scope;
}

void Passage::Leave(std::size_t j, bool walked, const Scope& scope) {
    // Complete: every stop met a passage made inside this input's walk, every handover reached a
    // passage and no exact passage changed a type.
    const bool complete = t_walk.lowestStop >= scope.firstVisit && t_walk.opaque == scope.opaque &&
                          t_walk.exactChanges == scope.exactChanges;
    t_walk.lowestStop = std::min(scope.lowestStop, t_walk.lowestStop);
    if (!walked || j >= kRecordedInputs) return;
    m_marks.walked |= std::uint32_t{1} << j;
    if (!complete) return;
    if (m_completeAt != t_walk.changes) {
        m_complete = 0;
        m_completeAt = t_walk.changes;
    }
    m_complete |= std::uint32_t{1} << j;
}

}  // namespace type_walk
