/*
 * Keeps the components and links of one module in two ordered lists and adds, removes, draws,
 * searches, saves and loads them. A component's index is its place in the list, and link records
 * name components by it, so changes to the list end in a renumbering. Links come and go through
 * AddLink and RemoveLink, which work differently while everything is being deleted or a set is
 * being removed. Walks that enter nested modules count their depth per thread and stop or throw at
 * a limit. Loading fills the component list before it reads links, and empties both lists when it
 * fails.
 */
#include "core/CModuleContents.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "core/ComponentCatalogue.h"
#include "core/FamilyServices.h"
#include "core/IMidiInputSelectors.h"
#include "core/IModule.h"
#include "core/ModuleNesting.h"
#include "core/ObjectBlock.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ProcessGlobals.h"
#include "core/RubyEditCleanup.h"
#include "core/SymbolConnectors.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/StackHeadroom.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"

using Gdiplus::RectF;

namespace {

constexpr std::int16_t kRubyEditType = 1110;
constexpr std::int16_t kMidiInputSelectorType = 144;
constexpr std::int16_t kPlaceholderType = -1;

// Record versions: below 107 a count byte of 255 means 255; below 78 the link count is one byte.
constexpr std::int16_t kWideCountVersion = 107;
constexpr std::int16_t kWideLinkCountVersion = 78;
// A link record names components by an int16 index and the link count is 16 bits.
constexpr int kMaxStoredComponents = 32767;
constexpr int kMaxStoredLinks = 65535;
// The smallest records: a type id alone, and a link without points or positions.
constexpr ULONGLONG kMinComponentRecord = 2;
constexpr ULONGLONG kMinLinkRecord = 7;

// Null without an owner, so callers test the result before they use the synth's window or session.
CSynth* OwnerSynth(CInstCustom* owner) { return owner ? AsModule(*owner).GetSynth() : nullptr; }

// A component without a symbol counts as type 0.
std::int16_t SymbolTypeId(const CInst& component) {
    const PrimitiveSymbolData* symbol = component.GetSymbol();
    return symbol ? symbol->m_typeId : 0;
}

CModuleContents* InnerContents(CInst& component) {
    if (!component.IsModule()) return nullptr;
    IModule* module = AsModule(component);
    return module ? &module->GetContents() : nullptr;
}

bool HasBothEnds(const CLink& link) { return link.GetSource() && link.GetTarget(); }

// Counts over the positions 0 … n − 1 (a Fenwick tree): how many are marked before a position,
// and where the k-th unmarked one is, each in log n.
class PositionCounts {
public:
    // Builds the tree in one pass: each node adds its finished sum to the node above it, found by
    // adding the lowest set bit of i. With n = 6 and initial 1, node 4 ends at 4 and node 6 at 2.
    // m_top becomes the largest power of two not above n, where Find starts.
    explicit PositionCounts(std::size_t n, int initial) : m_tree(n + 1, 0) {
        for (std::size_t i = 1; i <= n; ++i) {
            m_tree[i] += initial;
            if (const std::size_t up = i + (i & (~i + 1)); up <= n) m_tree[up] += m_tree[i];
        }
        while (m_top * 2 <= n) m_top *= 2;
    }
    void Add(std::size_t position, int delta) {
        for (std::size_t i = position + 1; i < m_tree.size(); i += i & (~i + 1)) m_tree[i] += delta;
    }
    // The sum over the positions before this one.
    int Before(std::size_t position) const {
        int sum = 0;
        for (std::size_t i = position; i > 0; i -= i & (~i + 1)) sum += m_tree[i];
        return sum;
    }
    // The position at which the sum from the start first exceeds k (k < the total).
    std::size_t Find(int k) const {
        // Goes down by halving steps and skips a block when its whole sum still fits in k. With
        // four positions at 1 and position 1 set to 0, Find(1) cannot skip all four (sum 3), skips
        // the first two (sum 1, k becomes 0), cannot skip the third, and returns 2.
        std::size_t at = 0;
        for (std::size_t step = m_top; step > 0; step /= 2) {
            if (at + step < m_tree.size() && m_tree[at + step] <= k) {
                at += step;
                k -= m_tree[at];
            }
        }
        return at;
    }

private:
    std::vector<int> m_tree;
    std::size_t m_top = 1;
};

// The levels each recursive walk has entered on this thread.
thread_local int t_loadDepth = 0;
thread_local int t_saveDepth = 0;
thread_local int t_drawDepth = 0;
thread_local int t_searchDepth = 0;
thread_local int t_statisticsDepth = 0;

}  // namespace

CModuleContents::CModuleContents(CInstCustom* owner) : m_owner(owner) {}

// Frees the components through their unique_ptrs but no links: that list holds raw pointers, and
// DeleteAll is what deletes the ones still in it.
CModuleContents::~CModuleContents() = default;

// --- Membership

void CModuleContents::DeleteAll() {
    // Every deleted component destroys its links, and each of them leaves the link list. Their
    // order no longer matters, so a link leaves by swapping places with the last one, at the
    // place it keeps itself: closing a large module stays linear and allocates nothing.
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->m_contentsPosition = static_cast<std::uint32_t>(i);
    // From here on RemoveLink relies on the place stored in each link, so the numbering above has
    // to be complete before the flag is set.
    m_deletingAll = true;
    for (auto& component : m_components) {
        // A load that fails can leave null placeholder entries, and it calls this method to clean
        // up.
        if (!component) continue;
        if (component->GetTypeId() == kRubyEditType) {
            RubyEditCleanupForDelete(std::move(component));
        } else {
            // A module deletes its contents in its destructor: modules nested deeper than any
            // file holds, made in code, go on on a stack segment where the thread's runs low.
            qm::WithStackHeadroom([&] { component.reset(); });
        }
    }
    m_deletingAll = false;
    m_components.clear();
    m_components.shrink_to_fit();
    // What is still listed was not destroyed along with a component. A plain delete is enough
    // because the components are gone by now, and the link's destructor frees its bend points
    // without touching a connector's list.
    for (CLink* link : m_links) delete link;
    m_links.clear();
    m_links.shrink_to_fit();
}

CInst* CModuleContents::AddComponent(std::unique_ptr<CInst> component) {
    CInst* added = component.get();
    if (!added) return nullptr;
    // The size before the push is the place the component is about to take.
    added->SetIndex(static_cast<std::int16_t>(m_components.size()));
    m_components.push_back(std::move(component));
    return added;
}

// Compares addresses without looking into the component, so the pointer may be one whose component
// no longer exists.
bool CModuleContents::Contains(const CInst* component) const {
    if (!component) return false;
    return std::any_of(m_components.begin(), m_components.end(),
                       [component](const auto& entry) { return entry.get() == component; });
}

// Hands ownership to the caller, or returns null when the component is not listed. The removed
// component keeps its old index, because Renumber reaches only those still in the list;
// InsertComponent uses that index to put it back.
std::unique_ptr<CInst> CModuleContents::RemoveComponent(CInst* component) {
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [component](const auto& entry) { return entry && entry.get() == component; });
    if (it == m_components.end()) return nullptr;
    std::unique_ptr<CInst> removed = std::move(*it);
    m_components.erase(it);
    removed->DetachLinks();
    // The window is told to drop its entries for this component, which the caller may delete as
    // soon as it has it.
    if (CSynth* synth = OwnerSynth(m_owner)) {
        synth->Window().DropFromRedrawQueues(removed.get());
        synth->Window().ForgetCycleMember(removed.get());
    }
    Renumber();
    return removed;
}

// Puts a removed component back at the index it still carries and reattaches its links. In a list
// of five, index 2 goes in front of the present third component, while -1, 5 or 9 goes to the end.
void CModuleContents::InsertComponent(std::unique_ptr<CInst> component) {
    CInst* inserted = component.get();
    if (!inserted) return;
    const int index = inserted->GetIndex();
    if (index >= 0 && index < GetComponentCount()) {
        m_components.insert(m_components.begin() + index, std::move(component));
    } else {
        m_components.push_back(std::move(component));
    }
    inserted->ReattachLinks();
    Renumber();
}

// Gives the result of calling RemoveComponent for each entry in turn, but moves the rest of the
// list just once. Slot i of the result belongs to components[i]; it stays null when that entry is
// null, is not listed, or repeats an earlier one, since emplace keeps the first.
std::vector<std::unique_ptr<CInst>> CModuleContents::RemoveComponents(const std::vector<CInst*>& components) {
    std::vector<std::unique_ptr<CInst>> removed(components.size());
    std::unordered_map<const CInst*, std::size_t> requested;
    requested.reserve(components.size());
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i]) requested.emplace(components[i], i);
    const std::size_t listed = m_components.size();
    std::vector<std::size_t> position(components.size(), 0);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < listed; ++i) {
        // Closes the gaps in the same pass. Taking places 1 and 3 out of five leaves place 0
        // alone, moves 2 to 1 and 4 to 2, and ends with kept at 3.
        const auto it = m_components[i] ? requested.find(m_components[i].get()) : requested.end();
        if (it != requested.end()) {
            position[it->second] = i;
            removed[it->second] = std::move(m_components[i]);
        } else if (kept++ != i) {
            m_components[kept - 1] = std::move(m_components[i]);
        }
    }
    if (kept == listed) return removed;
    m_components.resize(kept);
    Renumber();
    // Each keeps the index it had when its turn came: its place less those taken before it from
    // in front of it.
    PositionCounts taken(listed, 0);
    // With A B C D listed and A, C requested, A gets index 0 and C gets 2 - 1 = 1, its place once
    // A had gone. Requested as C, A they get 2 and 0.
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (!removed[i]) continue;
        removed[i]->SetIndex(static_cast<std::int16_t>(position[i] - static_cast<std::size_t>(taken.Before(position[i]))));
        taken.Add(position[i], 1);
    }
    CSynth* synth = OwnerSynth(m_owner);
    // While this is set, RemoveLink just counts the links that leave. The list is then cleared of
    // them in one pass instead of being searched and shifted for each link.
    m_removingSet = true;
    for (const auto& component : removed) {
        if (!component) continue;
        component->DetachLinks();
        if (synth) {
            synth->Window().DropFromRedrawQueues(component.get());
            synth->Window().ForgetCycleMember(component.get());
        }
    }
    m_removingSet = false;
    if (!m_leavingLinks.empty()) {
        std::erase_if(m_links, [this](const CLink* link) {
            const auto it = m_leavingLinks.find(link);
            if (it == m_leavingLinks.end() || it->second == 0) return false;
            // Takes out as many entries as there were RemoveLink calls for the link. A link that
            // was reported from both of its ends but is listed once loses that one entry, and the
            // surplus count goes with the clear below.
            --it->second;
            return true;
        });
        m_leavingLinks.clear();
    }
    return removed;
}

// Gives the same list as calling InsertComponent for each entry in the order given, so undoing a
// removal needs the reverse of the removal order. If A and then C left A B C D, they carry 0 and
// 1; passing C, A restores A B C D, while A, C would give A C B D.
void CModuleContents::InsertComponents(std::vector<std::unique_ptr<CInst>> components) {
    std::erase(components, nullptr);
    if (components.empty()) return;
    // Where each would go in its turn (its stored index when within the list, else the end), and
    // from that, last first, its place among the places the later ones left free.
    const std::size_t count = m_components.size() + components.size();
    std::vector<std::size_t> turn(components.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
        const int index = components[i]->GetIndex();
        // The size the list would have at this turn, with the earlier components of the set
        // already in it.
        const std::size_t size = m_components.size() + i;
        turn[i] = index >= 0 && static_cast<std::size_t>(index) < size ? static_cast<std::size_t>(index) : size;
    }
    std::vector<CInst*> inserted(components.size());
    std::vector<std::unique_ptr<CInst>> placed(count);
    std::vector<bool> filled(count, false);
    PositionCounts free(count, 1);
    // The last one inserted ends up exactly at its turn's index, since nothing shifts it
    // afterwards, so places are handed out backwards. For C (1) and A (0) going into B D, A takes
    // place 0, and C takes the second of the free places 1, 2, 3, which is 2.
    for (std::size_t i = components.size(); i-- > 0;) {
        const std::size_t at = free.Find(static_cast<int>(turn[i]));
        free.Add(at, -1);
        filled[at] = true;
        inserted[i] = components[i].get();
        placed[at] = std::move(components[i]);
    }
    std::size_t next = 0;
    // The components already listed fill the places left over, in their old order.
    for (std::size_t at = 0; at < count; ++at)
        if (!filled[at]) placed[at] = std::move(m_components[next++]);
    m_components = std::move(placed);
    Renumber();
    // The links go back once the whole set is listed and numbered, component by component in the
    // order given.
    for (CInst* component : inserted) component->ReattachLinks();
}

void CModuleContents::AddLink(CLink* link) {
    if (!link) return;
    // A link that arrives during DeleteAll needs its place as well, or RemoveLink would not
    // recognise it and would leave it in the list.
    if (m_deletingAll) link->m_contentsPosition = static_cast<std::uint32_t>(m_links.size());
    m_links.push_back(link);
}

// Puts the links named in order first and the others behind them in their present order. Erasing
// from the set succeeds once per link, so repeats and pointers that are not listed are skipped: a
// b c d ordered as c, x, a, c becomes c a b d.
void CModuleContents::OrderLinksAs(const std::vector<CLink*>& order) {
    std::unordered_set<const CLink*> listed(m_links.begin(), m_links.end());
    std::vector<CLink*> ordered;
    ordered.reserve(m_links.size());
    for (CLink* link : order)
        if (listed.erase(link)) ordered.push_back(link);
    for (CLink* link : m_links)
        if (listed.count(link)) ordered.push_back(link);
    m_links = std::move(ordered);
}

// Moves one link and shifts those between its old and new place by one; a position past the end
// means the last place. In a b c d, moving d to 1 gives a d b c, and moving a to 2 gives b c a d.
void CModuleContents::PlaceLinkAt(CLink* link, std::size_t position) {
    const auto it = std::find(m_links.begin(), m_links.end(), link);
    if (it == m_links.end()) return;
    const auto to = m_links.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_links.size() - 1));
    if (to < it) {
        std::rotate(to, it, it + 1);
    } else {
        std::rotate(it, it + 1, to + 1);
    }
}

void CModuleContents::RemoveLink(CLink* link) {
    if (m_deletingAll) {
        const std::size_t position = link->m_contentsPosition;
        // A link that has already left the list no longer matches the entry at its stored place,
        // so a second call for it does nothing.
        if (position >= m_links.size() || m_links[position] != link) return;
        // Removing b from a b c d leaves a d c, and d takes over position 1. The moved link has to
        // learn its new place, or its own removal would miss it.
        if (position + 1 != m_links.size()) {
            m_links[position] = m_links.back();
            m_links[position]->m_contentsPosition = static_cast<std::uint32_t>(position);
        }
        m_links.pop_back();
        return;
    }
    if (m_removingSet) {
        ++m_leavingLinks[link];
        return;
    }
    // Outside the two bulk modes the order of the remaining links is kept, since drawing and
    // saving follow it. A link that is not listed is ignored.
    if (auto it = std::find(m_links.begin(), m_links.end(), link); it != m_links.end()) m_links.erase(it);
}

CInst* CModuleContents::GetComponent(int i) const {
    return i >= 0 && i < GetComponentCount() ? m_components[static_cast<std::size_t>(i)].get() : nullptr;
}

// Has to follow a change of places before anything uses the indices again. Null entries are passed
// over but still take up a number.
void CModuleContents::Renumber() {
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        if (m_components[i]) m_components[i]->SetIndex(static_cast<std::int16_t>(i));
    }
}

// --- Drawing

namespace {

bool Lists(const std::vector<CInst*>& list, const CInst* component) {
    return std::find(list.begin(), list.end(), component) != list.end();
}

CInst* EndOwner(const CConnectorBase* end) { return end ? end->GetOwner() : nullptr; }

}  // namespace

// A non-empty include list decides alone which components are drawn, and exclude counts only when
// it is empty. Lists are drawn front to back, so later components cover earlier ones.
void CModuleContents::Draw(Gdiplus::Graphics* graphics, float zoom, const std::vector<CInst*>& include,
                           const std::vector<CInst*>& exclude, bool linksTouchingOnly, const RectF* clip,
                           bool panelMode, bool linksOnTop, bool noLinks) {
    if (!graphics) return;
    const ModuleNestingScope level(t_drawDepth);
    // Stops quietly: levels beyond the limit are left undrawn.
    if (level.TooDeep()) return;
    // An exported program or plug-in shows only the modules (their panels), never the wiring.
    if (IsExportedRunMode()) {
        const auto drawModule = [&](CInst* component) {
            if (component && component->IsModule()) component->DrawAt(graphics, zoom, clip);
        };
        if (!include.empty()) {
            for (CInst* component : include) drawModule(component);
        } else {
            for (const auto& component : m_components) drawModule(component.get());
        }
        return;
    }

    // In panel mode a module whose panel keeps the module frame shows only its connectors.
    const auto drawComponent = [&](CInst* component) {
        IModule* module = panelMode && component->IsModule() ? AsModule(*component) : nullptr;
        if (module && module->PanelHasFrame())
            component->DrawConnectorsAt(graphics, zoom);
        else
            component->DrawAt(graphics, zoom, clip);
    };
    const auto drawComponents = [&] {
        if (!include.empty()) {
            for (CInst* component : include) {
                if (component) drawComponent(component);
            }
            return;
        }
        for (const auto& component : m_components) {
            if (component && !Lists(exclude, component.get())) drawComponent(component.get());
        }
    };
    const auto drawLinks = [&] {
        if (noLinks) return;
        for (CLink* link : m_links) {
            // Without this flag every link is drawn, whatever the two lists hold. With it, one end
            // in include is enough to draw the link, whereas one end in exclude is enough to leave
            // it out; with both lists empty nothing is filtered.
            if (linksTouchingOnly) {
                const CInst* source = EndOwner(link->GetSource());
                const CInst* target = EndOwner(link->GetTarget());
                if (!include.empty()) {
                    if (!Lists(include, source) && !Lists(include, target)) continue;
                } else if (!exclude.empty()) {
                    if (Lists(exclude, source) || Lists(exclude, target)) continue;
                }
            }
            link->Draw(graphics, zoom, false, nullptr, 0);
        }
    };
    // What is drawn last lies on top.
    if (linksOnTop) {
        drawComponents();
        drawLinks();
    } else {
        drawLinks();
        drawComponents();
    }
}

// --- Searches

void CModuleContents::FindComponentsByType(std::vector<CInst*>& list, std::int16_t typeId) {
    const ModuleNestingScope level(t_searchDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_components) {
        if (!component) continue;
        // A module that matches is listed itself and not searched inside; the other modules are
        // searched in place, so the results follow the order of the lists, depth first.
        if (SymbolTypeId(*component) == typeId) {
            list.push_back(component.get());
        } else if (CModuleContents* inner = InnerContents(*component)) {
            inner->FindComponentsByType(list, typeId);
        }
    }
}

// Measured from the origin at zoom 1: the largest right and bottom edges, and 0 by 0 for an empty
// module. A body that lies wholly at negative coordinates adds nothing.
Gdiplus::SizeF CModuleContents::GetExtent() {
    Gdiplus::SizeF extent(0, 0);
    for (const auto& component : m_components) {
        if (!component) continue;
        const RectF body = component->GetBodyRect(1.0f);
        extent.Width = std::max(extent.Width, body.X + body.Width);
        extent.Height = std::max(extent.Height, body.Y + body.Height);
    }
    return extent;
}

// Also returns true for entries the caller had already put in the list, as new finds are merged
// into it.
bool CModuleContents::FindLeftNeighbours(CInst* component, std::vector<CInst*>& list, int proximity) {
    if (!component) return !list.empty();
    const RectF r0 = component->GetBodyRect(1.0f);
    const float reach = static_cast<float>(proximity);
    for (const auto& entry : m_components) {
        CInst* other = entry.get();
        if (!other || other == component) continue;
        const RectF rq = other->GetBodyRect(1.0f);
        // The other body must end at or before this one's left edge, their vertical spans must at
        // least touch, and the gap must be below the proximity. With this one at x 50 and the
        // other ending at 40 the gap is 10, so a proximity of 10 rejects it and 11 accepts it.
        const bool qualifies = r0.X >= rq.X + rq.Width && rq.Y + rq.Height >= r0.Y && r0.Y + r0.Height >= rq.Y &&
                               reach > r0.X - (rq.X + rq.Width);
        if (!qualifies) continue;
        // Nearest (largest x) first; equal x top first.
        auto at = std::find_if(list.begin(), list.end(), [&rq](CInst* listed) {
            const RectF rl = listed->GetBodyRect(1.0f);
            return rl.X < rq.X || (rl.X == rq.X && rl.Y > rq.Y);
        });
        list.insert(at, other);
    }
    return !list.empty();
}

// The mirror image of FindLeftNeighbours: the gap runs from this component's right edge to the
// other's left edge, and the sort order of x is reversed.
bool CModuleContents::FindRightNeighbours(CInst* component, std::vector<CInst*>& list, int proximity) {
    if (!component) return !list.empty();
    const RectF r0 = component->GetBodyRect(1.0f);
    const float reach = static_cast<float>(proximity);
    for (const auto& entry : m_components) {
        CInst* other = entry.get();
        if (!other || other == component) continue;
        const RectF rq = other->GetBodyRect(1.0f);
        const bool qualifies = rq.X >= r0.X + r0.Width && rq.Y + rq.Height >= r0.Y && r0.Y + r0.Height >= rq.Y &&
                               reach > rq.X - (r0.X + r0.Width);
        if (!qualifies) continue;
        // Nearest (smallest x) first; equal x top first.
        auto at = std::find_if(list.begin(), list.end(), [&rq](CInst* listed) {
            const RectF rl = listed->GetBodyRect(1.0f);
            return rl.X > rq.X || (rl.X == rq.X && rl.Y > rq.Y);
        });
        list.insert(at, other);
    }
    return !list.empty();
}

// Works from left to right and lets a component move up in front of a lower one in its column.
// Take A at x 0, y 50 and B at x 10, y 0, both 100 wide: they share 90, more than 75, and A lies
// lower, so B goes before A. One that matches no column goes to the end.
void CModuleContents::BuildTabOrder(std::vector<CInst*>& order, bool focusableOnly) {
    struct Placed {
        CInst* component;
        RectF body;
    };
    std::vector<Placed> byX;
    for (const auto& entry : m_components) {
        CInst* component = entry.get();
        if (!component || (focusableOnly && !component->IsKeyboardFocusable())) continue;
        byX.push_back({component, component->GetBodyRect(1.0f)});
    }
    // Stable, so components with equal left edges keep their list order.
    std::stable_sort(byX.begin(), byX.end(), [](const Placed& a, const Placed& b) { return a.body.X < b.body.X; });

    // A component goes above the first one of its column (more than 75 % of their mean width in
    // common) that lies lower.
    std::vector<Placed> placed;
    placed.reserve(byX.size());
    for (const Placed& r : byX) {
        auto at = std::find_if(placed.begin(), placed.end(), [&r](const Placed& s) {
            const RectF& a = r.body;
            const RectF& b = s.body;
            if (!(a.X < b.X + b.Width && b.X < a.X + a.Width)) return false;
            const float overlap = std::min(a.X + a.Width, b.X + b.Width) - std::max(a.X, b.X);
            return overlap > (a.Width + b.Width) * 0.5f * 0.75f && b.Y > a.Y;
        });
        placed.insert(at, r);
    }
    for (const Placed& p : placed) order.push_back(p.component);
}

// Builds the order afresh on each call, so moved components are taken into account. Null starts at
// the first, the last wraps round to the first, and a component outside the order, such as one
// that takes no focus when focusableOnly is set, gives null.
CInst* CModuleContents::NextInTabOrder(CInst* component, bool focusableOnly) {
    std::vector<CInst*> order;
    BuildTabOrder(order, focusableOnly);
    if (order.empty()) return nullptr;
    if (!component) return order.front();
    auto it = std::find(order.begin(), order.end(), component);
    if (it == order.end()) return nullptr;
    return ++it == order.end() ? order.front() : *it;
}

CInst* CModuleContents::PrevInTabOrder(CInst* component, bool focusableOnly) {
    std::vector<CInst*> order;
    BuildTabOrder(order, focusableOnly);
    if (order.empty()) return nullptr;
    // Null starts at the first component here too, not at the last.
    if (!component) return order.front();
    auto it = std::find(order.begin(), order.end(), component);
    if (it == order.end()) return nullptr;
    return it == order.begin() ? order.back() : *(it - 1);
}

// Searches depth first in list order and stops at the first selector it finds, so one selector at
// most is changed. The result tells the enclosing levels to stop as well.
bool CModuleContents::SelectPcKeyboardMidiInput() {
    const ModuleNestingScope level(t_searchDepth);
    if (level.TooDeep()) return false;
    for (const auto& component : m_components) {
        if (!component) continue;
        if (component->IsModule()) {
            if (CModuleContents* inner = InnerContents(*component); inner && inner->SelectPcKeyboardMidiInput()) {
                return true;
            }
        } else if (component->GetTypeId() == kMidiInputSelectorType) {
            MidiInputSelectorTakeDevice0(*component);
            return true;
        }
    }
    return false;
}

void CModuleContents::CollectStatistics(ModuleStatistics& statistics, bool countModules, bool countPrimitives,
                                        bool countLinks, bool countSyncedModules) {
    const ModuleNestingScope level(t_statisticsDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_components) {
        if (!component) continue;
        // The panel depth travels in the statistics object, so everything counted below a
        // properties panel, nested modules included, goes to the panel totals. Synced modules have
        // one total for both.
        const bool panel = statistics.panelDepth > 0;
        if (component->IsModule()) {
            IModule* module = AsModule(*component);
            if (countSyncedModules && module && module->IsSynced()) ++statistics.syncedModules;
            if (countModules) ++(panel ? statistics.modulesInPanels : statistics.modules);
            if (module) {
                module->GetContents().CollectStatistics(statistics, countModules, countPrimitives, countLinks,
                                                        countSyncedModules);
            }
        } else if (countPrimitives) {
            ++(panel ? statistics.primitivesInPanels : statistics.primitives);
        }
        if (component->HasPropertiesPanel()) {
            CModulePropertiesLink* link = component->GetPropertiesLink();
            if (CInstCustom* panelModule = link ? PropertiesLinkPanelModule(*link) : nullptr) {
                // Raised just for the walk through the panel and lowered again after it, so the
                // components that follow are counted as before. The panel module itself is not
                // counted, only what it contains.
                ++statistics.panelDepth;
                AsModule(*panelModule).GetContents().CollectStatistics(statistics, countModules, countPrimitives,
                                                                       countLinks, countSyncedModules);
                --statistics.panelDepth;
            }
        }
    }
    if (countLinks) (statistics.panelDepth > 0 ? statistics.linksInPanels : statistics.links) += GetLinkCount();
}

// --- The record

void SaveModuleContents(CModuleContents& contents, CArchive& ar) {
    const ModuleNestingScope level(t_saveDepth);
    if (level.TooDeep()) {
        throw FormatString("Schematic Save: modules are nested deeper than %d levels", kMaxModuleNesting);
    }
    const int count = contents.GetComponentCount();
    if (count > kMaxStoredComponents) {
        throw FormatString("Schematic Save: a module holds %d components; a module can store at most %d", count,
                           kMaxStoredComponents);
    }
    // Without a synth nothing counts as an export, and every module is written in full.
    CSynth* synth = OwnerSynth(contents.GetOwner());
    const bool exporting = synth && synth->Session().IsExportSaving();
    const auto excluded = [exporting](CInst& component) {
        IModule* module = exporting && component.IsModule() ? AsModule(component) : nullptr;
        return module && module->IsExcludedFromExport();
    };
    // Found once in advance, so that links are checked for excluded ends only when this module has
    // an excluded component.
    bool placeholders = false;
    for (const auto& component : contents.GetComponents()) placeholders = placeholders || (component && excluded(*component));
    const auto written = [placeholders](const CLink& link) {
        return HasBothEnds(link) && !(placeholders && link.TouchesExcludedModule());
    };
    // The count is stored ahead of the records, so it has to use the same test as the loop that
    // writes them; otherwise a reader would lose its place.
    const auto linkCount = std::count_if(contents.GetLinks().begin(), contents.GetLinks().end(),
                                         [&written](const CLink* link) { return written(*link); });
    if (linkCount > kMaxStoredLinks) {
        throw FormatString("Schematic Save: a module holds %d links; a module can store at most %d",
                           static_cast<int>(linkCount), kMaxStoredLinks);
    }

    // 254 components take one byte. 255 already needs the marker and the 16-bit count, because the
    // byte 0xFF is the marker itself.
    if (count < 255) {
        ar << static_cast<BYTE>(count);
    } else {
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(count);
    }
    for (const auto& component : contents.GetComponents()) {
        if (!component) continue;
        if (excluded(*component)) {
            // Keeps the indices of the later components, which the link records use.
            ar << kPlaceholderType;
        } else {
            component->Save(ar);
        }
    }
    ar << static_cast<WORD>(linkCount);
    for (CLink* link : contents.GetLinks()) {
        if (written(*link)) link->Save(ar);
    }
}

void LoadModuleContents(CModuleContents& contents, CArchive& ar, std::int16_t version) {
    const ModuleNestingScope level(t_loadDepth);
    if (level.TooDeep()) {
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                FormatString("Schematic Load: modules are nested deeper than %d levels",
                                             kMaxModuleNesting));
    }
    CInstCustom* owner = contents.GetOwner();
    CSynth* synth = OwnerSynth(owner);
    auto& components = contents.m_components;
    // Runs only after the links are read, or when no more will be. With a placeholder at place 1,
    // a link record still names the third component as 2, and that component becomes 1 here.
    const auto removePlaceholders = [&components, &contents] {
        const auto size = components.size();
        std::erase(components, nullptr);
        if (components.size() != size) contents.Renumber();
    };

    try {
        BYTE countByte = 0;
        ar >> countByte;
        int count = countByte;
        if (countByte == 0xFF && version >= kWideCountVersion) {
            WORD wide = 0;
            ar >> wide;
            count = wide;
        }
        // The stored count is not enough to reserve by: a count of 60000 with 100 bytes left
        // reserves 50 entries.
        components.reserve(std::min<ULONGLONG>(static_cast<ULONGLONG>(count), ar.GetRemaining() / kMinComponentRecord));

        // The components of a body are made in a row: their connectors share blocks.
        const SharedConnectorBlocks connectorBlocks;
        for (int i = 0; i < count; ++i) {
            std::int16_t typeId = 0;
            ar >> typeId;
            if (typeId == kPlaceholderType) {
                components.push_back(nullptr);
                continue;
            }
            std::unique_ptr<CInst> component = GetComponentCatalogue().createOrThrow(typeId, synth, owner, 0, 0);
            if (!component) throw FormatString("Schematic Load: Type (%d) not found", static_cast<int>(typeId));
            component->Load(ar, version);
            // The link records look components up by their place in this list, so i is the right
            // index only if the list was empty on entry.
            component->SetIndex(static_cast<std::int16_t>(i));
            components.push_back(std::move(component));
            // Cancelling returns normally instead of throwing. The components read so far stay, no
            // link is read, and the archive stops in the middle of the body.
            if (synth && synth->Session().IsLoadCancelled()) {
                removePlaceholders();
                return;
            }
        }

        int linkCount = 0;
        if (version >= kWideLinkCountVersion) {
            // Written as 16 unsigned bits.
            WORD wide = 0;
            ar >> wide;
            linkCount = wide;
        } else {
            BYTE narrow = 0;
            ar >> narrow;
            linkCount = narrow;
        }
        auto& links = contents.m_links;
        const auto expectedLinks = std::min<ULONGLONG>(static_cast<ULONGLONG>(linkCount), ar.GetRemaining() / kMinLinkRecord);
        links.reserve(links.size() + expectedLinks);
        ObjectBlock linkBlock(expectedLinks, sizeof(CLink));
        for (int i = 0; i < linkCount; ++i) {
            std::unique_ptr<CLink> link(new (linkBlock) CLink(owner));
            link->Load(ar, version);
            // A connector index that did not resolve: the link is left out.
            if (!HasBothEnds(*link)) continue;
            // The entry is made before ownership is released, so if growing the list throws, the
            // unique_ptr still owns the link.
            links.push_back(nullptr);
            links.back() = link.release();
        }
        removePlaceholders();
    } catch (...) {
        // Nothing half-read stays behind: no placeholder entries, no components without links.
        contents.DeleteAll();
        // The exception goes on unchanged, and the caller finds both lists empty.
        throw;
    }
}
