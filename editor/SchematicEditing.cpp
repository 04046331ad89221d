// The editing model (SchematicEditingModel): hit tests, the selection, moving, resizing, removing
// and restoring components, placing new ones from the toolbox and the toggles of the selected
// modules. Rectangles and points are schematic pixels of the shown module.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/IToolboxModuleEntry.h"
#include "core/CConnectorBase.h"
#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthTeachingGoals.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "platform/win32/Time.h"
#include "stream/StandaloneAudio.h"
#include "window/KeyState.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr std::int16_t kWirelessOutType = 401;
constexpr std::int16_t kWirelessInType = 402;
constexpr std::int16_t kOutwardWirelessOutType = 419;
constexpr int kMinComponentSize = 2;
// How long a flashed selection stays marked.
constexpr DWORD kFlashMs = 150;

// A rubber band dragged left or up has a negative size; the corner moves so that the area stays
// the same. X 100 with width -30 becomes X 70 with width 30.
RectF Normalised(RectF r) {
    if (r.Width < 0) {
        r.X += r.Width;
        r.Width = -r.Width;
    }
    if (r.Height < 0) {
        r.Y += r.Height;
        r.Height = -r.Height;
    }
    return r;
}

bool Encloses(const RectF& area, const RectF& body) {
    return body.X >= area.X && body.Y >= area.Y && body.X + body.Width <= area.X + area.Width &&
           body.Y + body.Height <= area.Y + area.Height;
}

bool Overlaps(const RectF& area, const RectF& body) {
    return body.X < area.X + area.Width && body.X + body.Width > area.X && body.Y < area.Y + area.Height &&
           body.Y + body.Height > area.Y;
}

bool IsWirelessType(std::int16_t type) {
    return type == kWirelessOutType || type == kWirelessInType || type == kOutwardWirelessOutType;
}

// The audio thread renders nothing while links are re-attached; the busy engine leaves the
// half-restored module alone.
class RestoreScope {
public:
    // The members are built in declaration order and destroyed in reverse: the engine is marked
    // busy before the audio mutex is waited for, and the mutex is let go before the mark falls.
    explicit RestoreScope(CSynth* synth) : m_busy(synth), m_audio(&AudioMutex, true) {}

private:
    UpdateDepthScope m_busy;
    CSingleLock m_audio;
};

}  // namespace

// --- Selection

void SchematicEditingModel::ClearSelection(bool autoCloseProperties) {
    {
        // The mark covers only the closing of property panels and ends with this block, before the
        // list itself is emptied.
        const DepthScope<BYTE> clearing(&m_clearingSelection);
        if (autoCloseProperties && GetPreferences().m_autoCloseProperties) {
            for (const InstHandle& component : m_selection)
                if (component.IsShowingProperties() && !component.ArePropertiesPinned()) component.ToggleProperties();
        }
    }
    m_selection.clear();
    if (GuiSelection* panel = GetGuiSelection()) panel->SetModule(InstHandle(nullptr));
}

// The search before adding is what keeps a component from being listed twice; empty handles are
// turned away first.
void SchematicEditingModel::SetSelected(const InstHandle& component, bool add) {
    if (component.IsEmpty()) return;
    const auto it = std::find(m_selection.begin(), m_selection.end(), component);
    if (add) {
        if (it == m_selection.end()) m_selection.push_back(component);
    } else if (it != m_selection.end()) {
        m_selection.erase(it);
    }
}

bool SchematicEditingModel::IsSelected(const InstHandle& component) const {
    return !component.IsEmpty() && std::find(m_selection.begin(), m_selection.end(), component) != m_selection.end();
}

void SchematicEditingModel::SelectAt(int x, int y, bool toggle) {
    InstHandle hit(nullptr);
    if (!HitTestComponent(PointF(static_cast<float>(x), static_cast<float>(y)), hit)) return;
    if (toggle) {
        SetSelected(hit, !IsSelected(hit));
        return;
    }
    ClearSelection(true);
    SetSelected(hit, true);
}

std::vector<InstHandle> SchematicEditingModel::FindComponentsInRect(RectF area, bool enclosed) const {
    std::vector<InstHandle> found;
    CInstCustom* shown = GetShownModule();
    if (!m_synth || !shown) return found;
    const RectF r = Normalised(area);
    const float zoom = GetZoom();
    for (const auto& component : shown->GetContents().GetComponents()) {
        const InstHandle handle(component.get());
        if (handle.IsEmpty()) continue;
        const RectF body = handle.GetBodyRectScaled(zoom);
        if (enclosed ? Encloses(r, body) : Overlaps(r, body)) found.push_back(handle);
    }
    return found;
}

// Flips every found component: with A and B selected and B and C found, keep gives A and C, while
// without keep the list is emptied first and becomes B and C. The search runs before
// ClearSelection, so it sees the layout before any properties are closed.
void SchematicEditingModel::SelectInRect(RectF area, bool keep, bool enclosed) {
    const std::vector<InstHandle> found = FindComponentsInRect(area, enclosed);
    if (!keep) ClearSelection(true);
    // One hash look-up per found component, so a large area costs linear time.
    std::unordered_set<const CInst*> selected;
    for (const InstHandle& handle : m_selection) selected.insert(handle.Get());
    // Members to drop are gathered and erased in one pass at the end, which keeps the order of the
    // rest.
    std::unordered_set<const CInst*> leaving;
    for (const InstHandle& handle : found) {
        if (selected.count(handle.Get())) {
            leaving.insert(handle.Get());
        } else {
            m_selection.push_back(handle);
            selected.insert(handle.Get());
        }
    }
    if (!leaving.empty())
        std::erase_if(m_selection, [&](const InstHandle& handle) { return leaving.count(handle.Get()) != 0; });
}

void SchematicEditingModel::SelectEnclosed(RectF area, bool keep) { SelectInRect(area, keep, true); }

void SchematicEditingModel::SelectTouched(RectF area, bool keep) { SelectInRect(area, keep, false); }

bool SchematicEditingModel::SelectionHasModule() const {
    return std::any_of(m_selection.begin(), m_selection.end(), [](const InstHandle& h) { return h.IsEnterableModule(); });
}

bool SchematicEditingModel::IsSingleModuleShowingProperties() const {
    return m_selection.size() == 1 && m_selection.front().IsShowingProperties();
}

std::vector<InstHandle> SchematicEditingModel::GetTabOrder(bool focusableOnly) const {
    std::vector<InstHandle> order;
    CInstCustom* shown = GetShownModule();
    if (!m_synth || !shown) return order;
    std::vector<CInst*> components;
    shown->GetContents().BuildTabOrder(components, focusableOnly);
    order.reserve(components.size());
    for (CInst* component : components) order.emplace_back(component);
    return order;
}

// --- Moving and resizing

void SchematicEditingModel::MoveComponents(const std::vector<InstHandle>& components, float dx, float dy) {
    if (components.empty()) return;
    const float zoom = GetZoom();
    // Truncated toward zero, so a drag shorter than a unit moves nothing either way.
    const int gridX = static_cast<int>(dx / zoom);
    // At zoom 15, a drag of 31 pixels moves 2 units and one of -14 moves none.
    const int gridY = static_cast<int>(dy / zoom);
    for (const InstHandle& component : components) component.MoveBy(gridX, gridY);

    // A link's bend points travel only when both its ends are in the moved set; a link to a
    // component left behind keeps its bends. Only the links of the first component's parent are
    // looked at, so the set is expected to share one module.
    std::unordered_set<const CInst*> moved;
    for (const InstHandle& component : components) moved.insert(component.Get());
    if (CInstCustom* parent = components.front().IsEmpty() ? nullptr : components.front().Get()->GetParent()) {
        for (CLink* link : parent->GetContents().GetLinks()) {
            LinkHandle handle(link);
            if (!handle.IsNull() && moved.count(handle.GetSourceInst().Get()) && moved.count(handle.GetTargetInst().Get()))
                handle.OffsetBendPoints(gridX, gridY);
        }
    }
    const RectF bounds = GetComponentsBounds(components, false, false, false);
    // The bounds are in pixels and the insertion point in grid units: at zoom 15, bounds with X 30
    // and width 60 give 6 + 4 = 10.
    m_insertionPoint = PointF((bounds.X + bounds.Width) / zoom + 4, bounds.Y / zoom);
    components.front().RebuildParentConnectors();
}

void SchematicEditingModel::MoveSelection(float dx, float dy, bool refreshNavigator) {
    if (m_selection.empty()) return;
    const std::vector<InstHandle> selection = m_selection;
    MoveComponents(selection, dx, dy);
    if (refreshNavigator) RefreshNavStrip(true);
}

void SchematicEditingModel::DuplicateSelection(float dx, float dy) {
    if (m_selection.empty()) return;
    std::vector<InstHandle> copies;
    copies.reserve(m_selection.size());
    for (const InstHandle& selected : m_selection) {
        const InstHandle copy = selected.Duplicate();
        if (!copy.IsEmpty()) copies.push_back(copy);
    }
    // Assigned directly, so no property panel is closed as ClearSelection might do. Components
    // whose copy failed drop out, and if all failed the selection ends up empty.
    m_selection = copies;
    if (copies.empty()) return;
    MoveComponents(copies, dx, dy);
    RefreshNavStrip(true);
}

// Sleep blocks the GUI thread, so the marked picture has to be drawn before it and the unmarked
// one after it.
void SchematicEditingModel::FlashSelection() {
    if (m_selection.empty()) return;
    if (m_window) m_window->RebuildBackBuffer();
    m_selection.front().SetFlag(1);
    if (m_window) m_window->RedrawSelection();
    Sleep(kFlashMs);
    if (!m_selection.empty()) m_selection.front().SetFlag(0);
    if (m_window) m_window->RedrawNow();
}

// Sizes are rounded where moves are truncated: at zoom 15, a width of 10 with dw 37 becomes 12,
// since 2.47 rounds to 2. A shrink past the limit stops at kMinComponentSize, and an empty first
// handle ends the call.
void SchematicEditingModel::ResizeComponents(const std::vector<InstHandle>& components, float dw, float dh) {
    if (components.empty() || components.front().IsEmpty()) return;
    const float zoom = GetZoom();
    const InstHandle& first = components.front();
    const Gdiplus::Rect body = first.GetBodyRect();
    const int width = std::max(kMinComponentSize, body.Width + static_cast<int>(std::round(dw / zoom)));
    const int height = std::max(kMinComponentSize, body.Height + static_cast<int>(std::round(dh / zoom)));
    first.Get()->Resize(static_cast<float>(width), static_cast<float>(height));
}

void SchematicEditingModel::ResizeSelection(float dw, float dh) {
    if (m_selection.empty()) return;
    const std::vector<InstHandle> selection = m_selection;
    ResizeComponents(selection, dw, dh);
}

// --- Removing and restoring

namespace {

// The positions of the set, each after every member it feeds through a link (feedback aside):
// taken out in this order, no leaving component still feeds the rest of the set, so the relink
// each removal starts stays short instead of walking what is left of a chain, and the reverse
// order of putting back does the same from the sources on.
std::vector<std::size_t> TargetsFirst(const std::vector<InstHandle>& set) {
    std::unordered_map<const CInst*, std::size_t> position;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (!set[i].IsEmpty()) position.emplace(set[i].Get(), i);
    std::vector<std::size_t> order;
    order.reserve(set.size());
    // Set when a member goes on the stack, not when it comes off, so a feedback loop ends: with A
    // feeding B and B feeding A, the walk from A skips the link back and yields B, A.
    std::vector<bool> seen(set.size(), false);
    // One level of a depth-first walk, kept on an explicit stack so that a long chain does not use
    // up the call stack; next remembers which link to follow when the level is on top again.
    struct Step {
        std::size_t member;
        std::vector<CLink*> links;
        std::size_t next = 0;
    };
    std::vector<Step> stack;
    for (std::size_t start = 0; start < set.size(); ++start) {
        if (set[start].IsEmpty() || seen[start]) continue;
        seen[start] = true;
        stack.push_back({start, set[start].CollectLinks(false, true)});
        while (!stack.empty()) {
            // This reference is good only until the push at the end of the loop body, which may
            // move the stack's storage; each pass fetches it anew.
            Step& step = stack.back();
            if (step.next == step.links.size()) {
                // A member is written once all its links are followed, hence after its targets: a
                // chain A to B to C at positions 0, 1, 2 yields 2, 1, 0.
                order.push_back(step.member);
                stack.pop_back();
                continue;
            }
            const auto target = position.find(step.links[step.next++]->GetTargetOwner());
            if (target == position.end() || seen[target->second]) continue;
            seen[target->second] = true;
            stack.push_back({target->second, set[target->second].CollectLinks(false, true)});
        }
    }
    // Empty handles are skipped by the walk and appended here, so the result still names every
    // position of the set once.
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i].IsEmpty()) order.push_back(i);
    return order;
}

}  // namespace

namespace {

// The next run of members that leave or return together: consecutive, of one module, and ending
// at a wireless input, which is unhooked or matched again before the next one goes, as when they
// went one by one.
template <typename ParentOf, typename WirelessIn>
std::size_t RunEnd(std::size_t from, std::size_t end, ParentOf parentOf, WirelessIn wirelessIn) {
    // parentOf is read at from before any bound check, so from must be below end; the run then
    // holds at least one member, which keeps the callers' loops moving.
    CInstCustom* parent = parentOf(from);
    std::size_t at = from;
    while (at < end && parentOf(at) == parent) {
        // The index advances before the break, so the wireless input belongs to the run it ends.
        // Four members of one module, the second a wireless input, split into 0 to 1 and 2 to 3.
        if (wirelessIn(at++)) break;
    }
    return at;
}

}  // namespace

// Takes the set out run by run, targets first. order holds indices into taken, so the caller's
// order survives and can be recorded with each held component. Empty handles are filtered from
// order first, because parentOf and wirelessIn dereference the member.
RemovedComponents SchematicEditingModel::RemoveComponents(std::vector<InstHandle> components) {
    const std::vector<InstHandle> taken = std::move(components);
    std::vector<std::size_t> order = TargetsFirst(taken);
    std::erase_if(order, [&taken](std::size_t i) { return taken[i].IsEmpty(); });
    RemovedComponents removed;
    const auto parentOf = [&](std::size_t at) { return taken[order[at]].Get()->GetParent(); };
    const auto wirelessIn = [&](std::size_t at) { return taken[order[at]].Get()->IsWirelessIn(); };
    for (std::size_t from = 0; from < order.size();) {
        const std::size_t end = RunEnd(from, order.size(), parentOf, wirelessIn);
        CInstCustom* parent = parentOf(from);
        std::vector<InstHandle> run;
        for (std::size_t at = from; at < end; ++at) {
            const InstHandle& component = taken[order[at]];
            // Navigator items and bookmarks keep plain module pointers, so those naming this
            // module or lying in it are dropped before it leaves.
            if (component.IsEnterableModule()) ForgetModule(component);
            run.push_back(component);
        }
        std::vector<std::unique_ptr<CInst>> held = InstHandle::RemoveAllFromModule(run);
        for (std::size_t j = 0; j < held.size(); ++j) {
            if (!held[j]) continue;
            // No output pushes into an input that is out, nor does it pull from them; it is
            // matched again when it returns.
            if (auto* input = held[j]->IsWirelessIn() ? dynamic_cast<CInstWirelessIn*>(held[j].get()) : nullptr) {
                // Copied, because RemoveSource changes the input's sources while the loop runs.
                // Both directions are undone, so neither side goes on naming the other.
                const std::vector<CInstWirelessOut*> sources = input->GetSources();
                for (CInstWirelessOut* source : sources) {
                    source->RemoveServedInput(input);
                    input->RemoveSource(source);
                }
            }
            // The last argument is the caller's position, not the removal order: for A feeding B,
            // given as A, B, B is held first with place 1 and A second with place 0.
            removed.Hold(std::move(held[j]), parent, m_synth, order[from + j]);
        }
        from = end;
    }
    // Done after the removal; selected components that were taken out are owned by removed and
    // still exist while their handles are looked at.
    ClearSelection(true);
    return removed;
}

// Both refusals come before TakeBackInReverse, which empties the holder, so a refused restore
// leaves the components where they are.
bool SchematicEditingModel::RestoreComponents(RemovedComponents& removed) {
    if (removed.IsEmpty()) return false;
    if (!removed.ParentsAreAlive()) {
        AfxMessageBox("CSchematicModifier::RestoreComponents> module of the removed components deleted");
        return false;
    }
    // The scope lasts until the return, so re-linking, wireless matching and the connector rebuild
    // all happen under it.
    const RestoreScope scope(removed.GetSynth());
    // The last removal is undone first, so that each module goes back through the states the
    // removal passed.
    std::vector<std::unique_ptr<CInst>> back = removed.TakeBackInReverse();
    std::erase(back, nullptr);
    const auto parentOf = [&](std::size_t at) { return back[at]->GetParent(); };
    const auto wirelessIn = [&](std::size_t at) { return back[at]->IsWirelessIn(); };
    std::vector<InstHandle> restored;
    for (std::size_t from = 0; from < back.size();) {
        const std::size_t end = RunEnd(from, back.size(), parentOf, wirelessIn);
        std::vector<std::unique_ptr<CInst>> run;
        // Moving leaves nulls behind in back, which parentOf could not read; the run's end is
        // therefore found first, and the next run starts past the moved entries.
        for (std::size_t at = from; at < end; ++at) run.push_back(std::move(back[at]));
        for (const InstHandle& handle : InstHandle::ReinsertAllIntoModule(std::move(run))) {
            // Undoes the unhooking of RemoveComponents: the input is matched by its output's type
            // and its label, with type 0 when it has no output. Runs end at wireless inputs, so
            // this happens before the next run returns.
            if (handle.Get()->IsWirelessIn()) {
                CInstCustom* parent = handle.Get()->GetParent();
                const CConnectorBase* output = handle.Get()->GetOutputForLink(0);
                parent->UpdateWirelessAround(handle.Get(), output ? output->GetType() : 0, handle.GetLabel());
            }
            restored.push_back(handle);
        }
        from = end;
    }
    // Taken back last first: the one taken out first was restored last.
    if (!restored.empty()) restored.back().RebuildParentConnectors();
    return true;
}

// --- Placing from the toolbox

int SchematicEditingModel::CanInsertTypeHere(std::int16_t typeId) const {
    if (!m_synth) return 0;
    CInstCustom* shown = GetShownModule();
    // The root module counts as not being in a module, and so does having no shown module; several
    // types below are refused in both cases.
    const bool inModule = shown && shown != m_engine->GetRootModule();
    const auto inModuleOnly = [&](bool allowed) { return inModule && allowed ? 1 : 0; };
    const auto audio = [&]() -> const StandaloneAudio& { return StandaloneAudioOf(*m_engine); };
    switch (typeId) {
        case 2: case 3: case 4: case 5: case 23: case 24: case 60: case 61: case 73: case 74: case 75: case 76:
        case 80: case 81: case 82: case 83: case 91: case 92: case 112: case 113: case 114: case 115: case 122:
        case 123: case 135: case 136: case 138: case 139: case 419:
            return inModule ? -1 : 0;
        // Here and in the four audio selector cases one per engine is allowed: once the engine has
        // one, the answer is 0.
        case 6:
            return m_engine->Midi().HasVstMidiInput() ? 0 : 1;
        case 158:
            return audio().GetAsioInputSelector() ? 0 : 1;
        case 160:
            return audio().GetAsioOutputSelector() ? 0 : 1;
        case 169:
            return audio().GetDirectSoundOutputSelector() ? 0 : 1;
        case 552:
            return audio().GetDirectSoundInputSelector() ? 0 : 1;
        case 1072:
            return m_engine->TeachingGoals().GetGoalProgress() ? 1 : 0;
        case 170:
            // inModule is tested first because shown may be null when it is false, and the
            // argument is evaluated before inModuleOnly can decide.
            return inModuleOnly(inModule && !shown->FindHelpComponent());
        case 190:
            return inModuleOnly(inModule && !shown->PresetManager());
        case 453: case 607:
            return inModuleOnly(inModule && !FindComponentByType(*shown, typeId));
        // An existing front panel refuses the type unless EnabledAutoFrontPanel holds; the next
        // case applies the same rule to the properties panel.
        case 1191:
            return inModuleOnly(inModule && (!shown->HasFrontPanelGui() || shown->EnabledAutoFrontPanel()));
        case 1192:
            return inModuleOnly(inModule && (!shown->HasPropertiesGui() || shown->EnabledAutoPropertiesPanel()));
        default:
            return -1;
    }
}

int SchematicEditingModel::GetPlacementRuleForItem(const CGOToolboxItem* item) const {
    return item ? CanInsertTypeHere(static_cast<std::int16_t>(item->GetTypeId())) : 0;
}

// Both -1 and 1 count as placeable.
bool SchematicEditingModel::CanPlace(std::int16_t typeId) const { return CanInsertTypeHere(typeId) != 0; }

namespace {

// Inside the schematic: at most its extent, at least the left margin and the top edge.
PointF ClampPlacement(PointF point, float extent, float left) {
    // The lower bound is applied last and so wins: with left 15, the point (-5, -5) becomes (15,
    // 0).
    return PointF(std::max(std::min(point.X, extent), left), std::max(std::min(point.Y, extent), 0.0f));
}

}  // namespace

// The point was clamped without regard to the component's size, so a body reaching past the right
// or bottom edge is pushed back here. Sizes are taken at zoom 1, in grid units; floor rounds away
// from the edge, so an overhang of 3.2 moves the body by -4.
InstHandle SchematicEditingModel::FinishPlacement(CInst* component) {
    const InstHandle handle(component);
    if (handle.IsEmpty()) return handle;
    const RectF body = component->GetBodyRect(1.0f);
    const float dx = std::min(0.0f, kSchematicExtent - (body.X + body.Width));
    const float dy = std::min(0.0f, kSchematicExtent - (body.Y + body.Height));
    if (dx < 0 || dy < 0) handle.MoveBy(static_cast<int>(std::floor(dx)), static_cast<int>(std::floor(dy)));
    return handle;
}

CInst* SchematicEditingModel::PlaceComponent(PointF point, std::int16_t typeId, CInstCustom* target) {
    if (!target) return nullptr;
    const float c = target->GetZoom();
    const PointF at = ClampPlacement(point, kSchematicExtent * GetZoom(), c);
    return target->AddComponentAt(static_cast<int>(std::lround(at.X)), static_cast<int>(std::lround(at.Y)), typeId, c);
}

InstHandle SchematicEditingModel::AddPrimitive(PointF point, std::int16_t typeId, CInstCustom* module) {
    CInst* component = PlaceComponent(point, typeId, module ? module : GetShownModule());
    if (!component) return InstHandle(nullptr);
    // New wireless components take over the last used label and type, the type set on input 0 if
    // there is one and otherwise on output 0. This precedes the rebuild of the parent's
    // connectors, which then sees the final label and type.
    if (IsWirelessType(component->GetTypeId())) {
        component->SetLabel(m_lastWirelessLabel);
        if (component->GetInputCount() > 0) {
            component->SetInputType(0, m_lastWirelessType);
        } else if (component->GetOutputCount() > 0) {
            component->SetOutputType(0, m_lastWirelessType);
        }
    }
    InstHandle(component).RebuildParentConnectors();
    return FinishPlacement(component);
}

InstHandle SchematicEditingModel::AddModuleFromToolbox(PointF point, IToolboxModuleEntry* entry, CInstCustom* module) {
    CInstCustom* target = module ? module : GetShownModule();
    if (!target || !entry) return InstHandle(nullptr);
    const float c = target->GetZoom();
    const PointF at = ClampPlacement(point, kSchematicExtent * GetZoom(), 2 * c);
    CInst* copy = entry->InstantiateInto(*target, at, c);
    if (!copy) return InstHandle(nullptr);
    InstHandle(copy).RebuildParentConnectors();
    return FinishPlacement(copy);
}

InstHandle SchematicEditingModel::AddToolboxItem(PointF point, const CGOToolboxItem* item, CInstCustom* module) {
    if (!item) return InstHandle(nullptr);
    if (IToolboxModuleEntry* entry = item->GetModuleEntry()) return AddModuleFromToolbox(point, entry, module);
    return AddPrimitive(point, static_cast<std::int16_t>(item->GetTypeId()), module);
}

void SchematicEditingModel::SetInsertionPoint(PointF windowPoint) {
    const PointF offset = GetScrollOffset();
    const float zoom = GetZoom();
    // Window pixels plus scroll offset give schematic pixels, and the zoom turns these into grid
    // units: 30 with offset 150 at zoom 15 gives 12.
    m_insertionPoint = PointF((windowPoint.X + offset.X) / zoom, (windowPoint.Y + offset.Y) / zoom);
}

void SchematicEditingModel::SetModified(bool modified) {
    if (m_synth) m_engine->SetModified(modified);
}

void SchematicEditingModel::SetLastWireless(const CString& label, ConnectorTypeId type) {
    m_lastWirelessLabel = label;
    m_lastWirelessType = type;
}

// --- The selected modules

void SchematicEditingModel::SetSelectedPropertiesPinned(bool pinned) {
    for (const InstHandle& component : m_selection)
        if (component.HasPropertiesGui()) component.SetPropertiesPinned(pinned);
}

void SchematicEditingModel::ToggleSelectedProperties() {
    for (const InstHandle& component : m_selection)
        if (component.HasPropertiesGui()) component.ToggleProperties();
}

void SchematicEditingModel::ToggleSelectedPanelEditMode() {
    // Read once before the loop, since each toggle could change the answer. With one module on and
    // one off, only the off one is toggled and both end on; with both on, both go off.
    const bool anyOff = AnySelectedPanelEditOff();
    for (const InstHandle& component : m_selection)
        if (component.CanToggleEditPanel() && component.IsPanelEditModeOff() == anyOff) component.TogglePanelEditMode();
}

void SchematicEditingModel::ToggleSelectedShowInParent() {
    // Here a mixed selection goes the other way: if any is shown, the shown ones are hidden, and
    // only when none is shown are all shown.
    const bool anyShown = AnySelectedShownInParent();
    for (const InstHandle& component : m_selection)
        if (component.HasFrontPanelGui() && component.IsShownInParent() == anyShown) component.SetShownInParent(!anyShown);
}

void SchematicEditingModel::ExportSelectedModule() {
    if (m_selection.size() == 1 && m_selection.front().IsEnterableModule()) m_selection.front().RunExportVst();
}

// --- Hit tests, zoom and the selected components

namespace {

float RoundHalfAway(float value) { return std::round(value); }

// Right and bottom edges are excluded, so of two bodies side by side only one holds a point on the
// shared edge: with X 0 and width 10, 10 is outside.
bool BodyContains(const RectF& body, PointF p) {
    return p.X >= body.X && p.Y >= body.Y && p.X < body.X + body.Width && p.Y < body.Y + body.Height;
}

// Body, then label, as the hit test tries them for one component.
bool Hits(const InstHandle& handle, Gdiplus::Graphics* graphics, PointF point, float zoom, bool ctrl) {
    if (handle.IsEmpty()) return false;
    if ((IsSchematicEditable() || handle.IsEnterableModule()) && BodyContains(handle.GetBodyRectScaled(zoom), point)) return true;
    return (ctrl || !handle.Get()->GetLabel().IsEmpty()) && handle.HitLabel(graphics, point, zoom);
}

}  // namespace

int SchematicEditingModel::HitTestConnectorName(const InstHandle& component, PointF point, bool ctrl) const {
    if (!IsSchematicEditable() || !component.HasUserConnectors() || !IsSelected(component)) return -1;
    for (int n = 0; n < component.GetConnectorCount(); ++n) {
        if (!ctrl && component.GetConnectorName(n).IsEmpty()) continue;
        if (BodyContains(GetConnectorLabelRect(component, n), point)) return n;
    }
    return -1;
}

bool SchematicEditingModel::HitTestComponent(PointF point, InstHandle& hit) const {
    CInstCustom* module = GetShownModule();
    if (!m_synth || !module) return false;
    const float zoom = GetZoom();
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Only selected components show their connector names, so only they are hit on them.
    for (auto it = m_selection.rbegin(); it != m_selection.rend(); ++it) {
        // Selected components are tried before all others, so one covered by an unselected
        // component still takes the hit; hit is written only on success.
        if (Hits(*it, MeasuringGraphics(), point, zoom, ctrl) || HitTestConnectorName(*it, point, ctrl) >= 0) {
            hit = *it;
            return true;
        }
    }
    const auto& components = module->GetContents().GetComponents();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        const InstHandle handle(it->get());
        if (Hits(handle, MeasuringGraphics(), point, zoom, ctrl)) {
            hit = handle;
            return true;
        }
    }
    return false;
}

void SchematicEditingModel::ZoomTo(float zoom, PointF offset) {
    CInstCustom* module = GetShownModule();
    if (!module) return;
    // Zoom and offset are both set before the status window and the strip are told, so neither
    // shows a half-changed view.
    module->SetZoom(LimitZoom(zoom));
    module->SetViewOffset(PointF(RoundHalfAway(offset.X), RoundHalfAway(offset.Y)));
    TellStatusWindowZoom();
    RefreshNavStrip(true);
}

void SchematicEditingModel::ResetZoom() { ZoomTo(std::max(1.0f, GetPreferences().m_defaultZoom), PointF(0, 0)); }

void SchematicEditingModel::CollectSelectedComponents(std::vector<CInst*>& components) const {
    // Appends without emptying the vector first, one entry per handle, a null one included.
    for (const InstHandle& handle : m_selection) components.push_back(handle.Get());
}

bool SchematicEditingModel::AllSelectedAreModules() const {
    // The pointer test makes an empty handle count as no module instead of being dereferenced.
    return std::all_of(m_selection.begin(), m_selection.end(),
                       [](const InstHandle& handle) { return handle.Get() && handle.Get()->IsEnterableModule(); });
}
