#pragma once
// Relinking a stream section makes every component the relink reaches walk its type back up the
// input it was reached through, after its targets have done the same. A target's walk has then
// just passed through the component and up that very input with that very type, so the
// component's own walk would write what is already there: in a chain, each walk repeats the one
// before it and a relink costs the square of the chain's length. This tracker lets a component
// leave such a walk out when one of two records shows it would change nothing:
// - the input's walk inside the target's walk was complete: it met no component it had reached
//   before the input and passed ports, module borders and wireless links (whose passage depends
//   on the types they hold) without changing them; a new walk would then do the same again;
// - the whole target's walk changed no type and every component it met a second time was met
//   with the type it had taken: every link it crossed is then settled, in whatever order a new
//   walk crosses them.
// Either record holds only while nothing is counted after it: relinks begun, walks begun, walks
// handed to no adoption and relinks answered by a relink of a component's own. A component checks
// from within its own relink, after its targets relinked, and everything that could write types
// or links in between is one of these. The state is per thread, as the walks are.
#include <cstddef>
#include <cstdint>

#include "core/ConnectorTypeIds.h"

class CConnectorBase;
class CInst;

// What a component keeps of its last passage of a walk.
struct TypeWalkMarks {
    std::uint64_t visit = 0;        // sequence number of the passage
    std::uint64_t settled = 0;      // change count while `complete` holds
    std::uint64_t walk = 0;         // the walk of the passage
    std::uint32_t complete = 0;     // bit j: input j's walk was complete
    std::uint32_t walked = 0;       // bit j: input j was walked
    ConnectorTypeId adopted = 0;    // the type the passage took
};

namespace type_walk {

// The walk that would start at input j, with the type the passage gave it, would change nothing.
bool IsSettled(const TypeWalkMarks& marks, std::size_t input);
// A relink wrote a component's stamp.
void NoteRelink();
// A connector's type changed.
void NoteTypeChange();

// While one lives, every relink makes its walk: the reference that tests compare with and that
// benchmarks measure against.
class RepeatAllWalks {
public:
    RepeatAllWalks();
    ~RepeatAllWalks();
    RepeatAllWalks(const RepeatAllWalks&) = delete;
    RepeatAllWalks& operator=(const RepeatAllWalks&) = delete;

private:
    bool m_saved;
};

// An output hands a walk to its owner.
class Handover {
public:
    explicit Handover(const CInst* owner);
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

private:
    friend class Passage;
    bool m_acknowledged = false;
};

// An input hands a relink to its owner.
class RelinkHandover {
public:
    explicit RelinkHandover(const CInst* owner);
    ~RelinkHandover();
    RelinkHandover(const RelinkHandover&) = delete;
    RelinkHandover& operator=(const RelinkHandover&) = delete;

private:
    friend void AcknowledgeRelink(const CInst* component);
    bool m_acknowledged = false;
};

// The relink of CInst answers the handover that reached it.
void AcknowledgeRelink(const CInst* component);

// A walk passing a component.
// - Adoption: CInst and CInstStreamBase write what the walked type gives, whatever their
//   connectors held; a second arrival is consistent when its type gives the same.
// - Exact: a port, module border or wireless link looks at the types it holds, so it writes them
//   through Write; a second arrival is consistent with the same type only.
// - Opaque: the code component, whose passage depends on the output it is reached through.
// A component with a stamp of the walk calls Begin when it takes the walk and Stopped when its
// stamp turns the walk back.
class Passage {
public:
    enum Kind { Adoption, Exact, Opaque };
    Passage(const CInst& component, TypeWalkMarks& marks, Kind kind);
    ~Passage();
    Passage(const Passage&) = delete;
    Passage& operator=(const Passage&) = delete;

    void Stopped(ConnectorTypeId type);
    void Begin(ConnectorTypeId type);
    // An exact passage sets one of its own connectors' types.
    void Write(CConnectorBase& connector, ConnectorTypeId type);
    // Input j's walk up, made by the call, which answers whether it walked.
    template <typename WalkUp>
    void Input(std::size_t j, WalkUp&& walkUp) {
        const Scope scope = Enter();
        const bool walked = walkUp();
        Leave(j, walked, scope);
    }

private:
    struct Scope {
        std::uint64_t firstVisit, lowestStop, opaque, exactChanges;
    };
    Scope Enter();
    void Leave(std::size_t j, bool walked, const Scope& scope);

    TypeWalkMarks& m_marks;
    Kind m_kind;
    bool m_began = false;
    std::uint32_t m_complete = 0;
    std::uint64_t m_completeAt = 0;
};

}  // namespace type_walk
