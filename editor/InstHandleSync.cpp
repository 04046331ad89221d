// The handle's index paths and synchronised module copies: paths through the modules' walk
// (modules/IndexPaths.h), the structural comparison that decides whether two modules may be
// synchronised, and the sync ids.
#include <map>
#include <unordered_set>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/IComponentEngine.h"
#include "core/ModuleNesting.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "modules/IndexPaths.h"
#include "platform/RunMode.h"
#include "platform/win32/MessageSink.h"
#include "ruby/CInstRubyEdit.h"
#include "stream/CInstStreamCode.h"

namespace {

// The gate for all the module work here: null, a component that is no enterable module and one of
// another class all give null, so callers need only one test.
CInstCustom* ModuleOf(CInst* component) {
    return component && component->IsEnterableModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

// A positive id alone is not enough; the module must also report itself as synced.
bool IsSyncedModule(CInstCustom* module) { return module && module->GetSyncId() > 0 && module->IsSynced(); }

// The type ids whose components SameCode compares by text: the first two as CInstStreamCode, the
// last as CInstRubyEdit.
constexpr std::int16_t kCodeType = 22;
constexpr std::int16_t kOtherCodeType = 154;
constexpr std::int16_t kRubyEditType = 1110;

// Code components compare their texts; a component of another class under those ids compares
// as the same.
bool SameCode(CInst& a, CInst& b) {
    // Only the first component's type is read, since SameStructure calls this after it has found
    // both type ids equal.
    const std::int16_t type = a.GetTypeId();
    if (type == kCodeType || type == kOtherCodeType) {
        auto* x = dynamic_cast<CInstStreamCode*>(&a);
        auto* y = dynamic_cast<CInstStreamCode*>(&b);
        return !x || !y || x->GetState().text == y->GetState().text;
    }
    if (type == kRubyEditType) {
        auto* x = dynamic_cast<CInstRubyEdit*>(&a);
        auto* y = dynamic_cast<CInstRubyEdit*>(&b);
        return !x || !y || x->GetCodeState().text == y->GetCodeState().text;
    }
    return true;
}

// The position of a link end's component in its module's list; the list's size, with a note on
// the debug output, when the module does not list it.
std::size_t PositionOfEnd(const CInst* component, const CModuleContents& contents) {
    const int index = component ? component->GetIndex() : -1;
    const auto& components = contents.GetComponents();
    // The component's own index is believed only when that slot of this module's list really holds
    // the component. An index of 2 held by a component of another module therefore does not pass
    // as position 2 here.
    if (index >= 0 && static_cast<std::size_t>(index) < components.size() &&
        components[static_cast<std::size_t>(index)].get() == component)
        return static_cast<std::size_t>(index);
    OutputDebugString("=============== CanSyncWith failed when comparing links\r\n");
    return components.size();
}

const CInst* SourceOwner(const CLink* link) { return link && link->GetSource() ? link->GetSource()->GetOwner() : nullptr; }

bool SameLinks(CInstCustom& a, CInstCustom& b) {
    const auto& first = a.GetContents().GetLinks();
    const auto& second = b.GetContents().GetLinks();
    // Indexing the second list by the first one's size is valid because SameStructure has already
    // compared the two sizes. Links are matched by place in the list, so the same links in another
    // order count as different.
    for (std::size_t k = 0; k < first.size(); ++k) {
        const CLink* x = first[k];
        const CLink* y = second[k];
        if (!x || !y) return x == y;
        if (x->GetTargetIndex() != y->GetTargetIndex() || x->GetSourceConnectorNumber() != y->GetSourceConnectorNumber() ||
            x->GetSourcePosition() != y->GetSourcePosition() || x->GetTargetPosition() != y->GetTargetPosition())
            return false;
        // The ends are different objects in the two modules, so they are compared by their
        // positions in their own component lists, not by pointer.
        if (PositionOfEnd(SourceOwner(x), a.GetContents()) != PositionOfEnd(SourceOwner(y), b.GetContents()))
            return false;
        if (PositionOfEnd(x->GetTargetOwner(), a.GetContents()) != PositionOfEnd(y->GetTargetOwner(), b.GetContents()))
            return false;
    }
    return true;
}

bool SameStructure(CInstCustom& a, CInstCustom& b, int depth) {
    // Modules nested deeper than the limit count as different, which also bounds the recursion.
    if (depth > kMaxModuleNesting) return false;
    const auto& first = a.GetContents().GetComponents();
    const auto& second = b.GetContents().GetComponents();
    // Equal sizes are needed before the loops here and in SameLinks, which index both lists with
    // one counter.
    if (a.GetContents().GetLinks().size() != b.GetContents().GetLinks().size() || first.size() != second.size())
        return false;
    for (std::size_t k = 0; k < first.size(); ++k) {
        CInst* x = first[k].get();
        CInst* y = second[k].get();
        if (!x || !y) return false;
        if (x->GetX() != y->GetX() || x->GetY() != y->GetY() || x->GetLabel() != y->GetLabel() ||
            x->GetInputCount() != y->GetInputCount() || x->GetOutputCount() != y->GetOutputCount())
            return false;
        // An inner module must face another module, and the two are compared one level deeper.
        // Other components need a symbol on both sides, the same type id and, for code components,
        // the same text.
        if (CInstCustom* my = ModuleOf(y)) {
            CInstCustom* mx = ModuleOf(x);
            if (!mx || !SameStructure(*mx, *my, depth + 1)) return false;
        } else if (!x->GetSymbol() || !y->GetSymbol() || x->GetTypeId() != y->GetTypeId() || !SameCode(*x, *y)) {
            return false;
        }
    }
    // Links come last because their ends are compared by list position, which means something only
    // once the components at those positions have been matched.
    return SameLinks(a, b);
}

// Every enterable module of the dropped trees, each tree depth first, in list order.
template <typename Visit>
void EachDroppedModule(const std::vector<InstHandle>& dropped, Visit visit) {
    std::vector<std::pair<CInstCustom*, int>> pending;
    // Pushing in reverse makes the stack hand modules out in list order. For dropped A and B, with
    // A1 and A2 inside A, the visits run A, A1, A2, B.
    for (auto handle = dropped.rbegin(); handle != dropped.rend(); ++handle)
        if (CInstCustom* module = ModuleOf(handle->Get())) pending.emplace_back(module, 0);
    while (!pending.empty()) {
        // The entry is copied, not referenced, because the next line removes it from the stack.
        const auto [module, depth] = pending.back();
        pending.pop_back();
        visit(*module);
        // A module at the depth limit is still visited, but its inner modules are not.
        if (depth >= kMaxModuleNesting) continue;
        const auto& components = module->GetContents().GetComponents();
        for (auto child = components.rbegin(); child != components.rend(); ++child)
            if (CInstCustom* inner = ModuleOf(child->get())) pending.emplace_back(inner, depth + 1);
    }
}

}  // namespace

// --- Index paths

bool InstHandle::GetInstIndexPath(const InstHandle& ancestor, std::vector<std::int32_t>& path) const {
    path.clear();
    // The leading colons choose the free function; without them the name would mean this member.
    // The path is cleared first, so nothing from an earlier call remains when a handle is null.
    return m_component && ancestor.m_component && ::GetInstIndexPath(*m_component, *ancestor.m_component, path);
}

bool ResolveInstIndexPath(InstHandle& out, const InstHandle& root, const std::int32_t* path, std::size_t length,
                          bool build) {
    CInst* found = nullptr;
    const bool resolved = root.Get() && ResolveInstIndexPath(found, root.Get(), path, length, build);
    // The result is written on failure too, replacing whatever the caller's handle held.
    out = InstHandle(found);
    return resolved;
}

InstHandle InstHandle::MapToCopy(const InstHandle& source, const InstHandle& copy) const {
    if (!m_component || !source.m_component || !copy.m_component) return InstHandle(nullptr);
    CInst* mapped = MapInstToCopy(*m_component, *source.m_component, *copy.m_component);
    // A copy that differs there maps nothing an edit could be repeated on.
    if (!mapped || mapped->GetTypeId() != m_component->GetTypeId()) return InstHandle(nullptr);
    return InstHandle(mapped);
}

bool MarkPropertyPanelInUse(const InstHandle& handle) { return handle.Get() && MarkPropertyPanelInUse(*handle.Get()); }

// --- Synchronised copies

InstHandle InstHandle::FindSyncedAncestor() const {
    int depth = 0;
    // The walk begins at the component itself, so a synced module finds itself, and of several
    // nested ones the innermost wins. The depth count ends the walk even if the chain of parents
    // does not.
    for (CInst* node = m_component; node && depth <= kMaxModuleNesting; node = node->GetParent(), ++depth)
        if (IsSyncedModule(ModuleOf(node))) return InstHandle(node);
    return InstHandle(nullptr);
}

bool InstHandle::IsSyncedWith(const InstHandle& other) const {
    CInstCustom* a = ModuleOf(m_component);
    CInstCustom* b = ModuleOf(other.m_component);
    // A module is not its own partner, and ids of zero or less mean no synchronisation, so two
    // modules that share such an id do not match.
    return a && b && a != b && a->GetSyncId() > 0 && a->GetSyncId() == b->GetSyncId();
}

bool InstHandle::CanSyncWith(const InstHandle& other) const {
    CInstCustom* a = ModuleOf(m_component);
    CInstCustom* b = ModuleOf(other.m_component);
    return a && b && SameStructure(*a, *b, 0);
}

std::int16_t InstHandle::GetSyncId() const {
    CInstCustom* module = ModuleOf(m_component);
    // Ids of zero or less all read as 0, so callers see one value for none.
    return module && module->GetSyncId() > 0 ? module->GetSyncId() : 0;
}

void InstHandle::SetSyncId(std::int16_t id) const {
    if (CInstCustom* module = ModuleOf(m_component)) module->SetSyncId(id);
}

void InstHandle::EnsureSyncId() const {
    CInstCustom* module = ModuleOf(m_component);
    IComponentEngine* engine = module ? module->GetEngine() : nullptr;
    // An id already given is kept, since a new one would cut the module off from its partners.
    // Without an engine to number it, the module stays without an id.
    if (engine && module->GetSyncId() <= 0) module->SetSyncId(static_cast<std::int16_t>(engine->NextModuleSyncId()));
}

bool InstHandle::IsSynced() const {
    CInstCustom* module = ModuleOf(m_component);
    return module && module->IsSynced();
}

int InstHandle::CountSyncedCopies() const {
    CInstCustom* module = ModuleOf(m_component);
    return module && module->GetSyncId() > 0 ? module->CountSyncedCopies() : 0;
}

// Synchronisation is held back by marking the module as being dragged. ResumeSync clears the mark,
// so each call here needs one there.
void InstHandle::SuspendSync() const {
    if (CInstCustom* module = ModuleOf(m_component)) module->SetDragging(true);
}

void InstHandle::ResumeSync() const {
    if (CInstCustom* module = ModuleOf(m_component)) module->SetDragging(false);
}

// Works in three passes: count the ids inside the first dropped module, clear the ids left without
// a partner there, then give the remaining ones new numbers.
void RenumberSyncIds(const std::vector<InstHandle>& dropped) {
    CInstCustom* first = nullptr;
    for (const InstHandle& handle : dropped)
        if ((first = ModuleOf(handle.Get()))) break;
    // Copies keep their synchronisation only with partners inside the first dropped module.
    std::map<std::int16_t, int> idsInFirst;
    std::unordered_set<const CInstCustom*> inFirst;
    if (first) {
        EachDroppedModule({InstHandle(first)}, [&](CInstCustom& module) {
            inFirst.insert(&module);
            if (module.GetSyncId() > 0) ++idsInFirst[module.GetSyncId()];
        });
    }
    EachDroppedModule(dropped, [&](CInstCustom& module) {
        const std::int16_t id = module.GetSyncId();
        if (id <= 0) return;
        const auto found = idsInFirst.find(id);
        const bool inside = inFirst.count(&module) != 0;
        // A module inside the first one was counted itself, so it is taken off. If the first
        // module holds two modules with id 7 and one with id 9, each 7 has one partner and stays,
        // while 9 has none and is cleared.
        const int partners = (found == idsInFirst.end() ? 0 : found->second) - (inside ? 1 : 0);
        if (partners > 0) return;
        module.SetSyncId(0);
        // Later modules no longer find this one as a partner.
        if (inside) --found->second;
    });
    std::map<std::int16_t, std::int16_t> renamed;
    EachDroppedModule(dropped, [&renamed](CInstCustom& module) {
        const std::int16_t id = module.GetSyncId();
        IComponentEngine* engine = module.GetEngine();
        if (id <= 0 || !engine) return;
        // Each old id draws one new number, at its first module, and later modules with that id
        // reuse it. Partners among the copies therefore stay partners but no longer share an id
        // with the originals.
        auto [entry, fresh] = renamed.try_emplace(id, 0);
        if (fresh) entry->second = static_cast<std::int16_t>(engine->NextModuleSyncId());
        module.SetSyncId(entry->second);
    });
}

// --- Hit squares

bool InstHandle::HitResizeCorner(Gdiplus::PointF p, float zoom) const {
    if (!IsResizable()) return false;
    const Gdiplus::RectF body = GetBodyRectScaled(zoom);
    // A square of zoom + 1 pixels on the body's bottom-right corner.
    const float right = body.GetRight(), bottom = body.GetBottom();
    // With zoom 8 and the right edge at 100, X runs from 92 up to but not including 101, which is
    // 9 pixels.
    return p.X >= right - zoom && p.X < right + 1 && p.Y >= bottom - zoom && p.Y < bottom + 1;
}

bool InstHandle::HitPropertiesButton(Gdiplus::PointF p, float zoom) const {
    if (!IsSchematicEditable() || !IsEnterableModule() || !HasPropertiesGui()) return false;
    const Gdiplus::RectF body = GetBodyRectScaled(zoom);
    // A square of side 2 zoom whose right edge lies one zoom inside the body's.
    const float right = body.GetRight(), bottom = body.GetBottom();
    // With zoom 8, right edge 100 and bottom 60, the square covers X from 76 to below 92 and Y
    // from 44 to below 60. It ends where the resize corner begins, so no point hits both.
    return p.X >= right - 3 * zoom && p.X < right - zoom && p.Y >= bottom - 2 * zoom && p.Y < bottom;
}
