// Which module the view shows and how the user moves between modules: the navigator items, the
// scroll offset and zoom, the F-key bookmarks and the wireless, synchronised-copy and tab cycles.
#include <algorithm>
#include <cmath>

#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/IComponentEngine.h"
#include "core/SynthMidiSlots.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/ModuleNavStrip.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CString.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

// Upper bound of the zoom a caller can ask for; SetZoom uses 1 as the lower one, and LimitZoom
// then has its say on the result.
constexpr float kMaxZoom = 200.0f;
// 112 is the Windows virtual-key code of F1, and the codes of the following function keys run on
// from it.
constexpr int kFirstFunctionKey = 112;

// Whether target lies somewhere in the tree below module, found by pointer alone, so that a
// pointer to a freed module is never read.
bool ContainsByPointer(CInstCustom* module, const CInst* target, int depth) {
    // The depth limit ends the recursion even if the tree is extremely deep or loops back on
    // itself. The module itself is not compared, so callers test for it separately.
    if (!module || depth > 1000) return false;
    for (const auto& component : module->GetContents().GetComponents()) {
        if (component.get() == target) return true;
        if (ContainsByPointer(EnterableModule(component.get()), target, depth + 1)) return true;
    }
    return false;
}

// NaN is handled first because std::clamp would pass it through. The upper bound grows with the
// zoom because offsets are kept in zoomed pixels.
float LimitedOffset(float value, float zoom) {
    if (std::isnan(value)) return 0.0f;
    return std::round(std::clamp(value, 0.0f, (CSchematicModifier::kSchematicExtent - 5) * zoom));
}

}  // namespace

InstHandle SchematicEditingModel::GetRootModule() const { return InstHandle(m_synth ? m_engine->GetRootModule() : nullptr); }

// --- Module switching

bool SchematicEditingModel::EnterModule(const InstHandle& module) {
    // The switch comes last in the condition, so a refused module leaves selection, items and
    // index as they were.
    if (!module.IsEnterableModule() || !m_synth || !module.SwitchToModule()) return false;
    ClearSelection(false);
    LimitStoredView();
    TellStatusWindowZoom();
    CInstCustom* shown = GetShownModule();
    // The items form a path with a position in it, much like a browser history. With R, A, B at
    // index 0, entering A only moves to index 1 and keeps B; entering C instead cuts the list to R
    // and makes it R, C.
    const int count = static_cast<int>(m_navItems.size());
    if (count == 0) {
        m_navItems.push_back(shown);
        m_navIndex = 0;
    } else if (m_navIndex >= count - 1) {
        m_navItems.push_back(shown);
        m_navIndex = static_cast<int>(m_navItems.size()) - 1;
    } else if (m_navItems[static_cast<std::size_t>(m_navIndex) + 1] != shown) {
        m_navItems.resize(static_cast<std::size_t>(m_navIndex) + 1);
        m_navItems.push_back(shown);
        ++m_navIndex;
    } else {
        ++m_navIndex;
    }
    // The path itself may have changed, so all thumbnails are discarded, not just the current one.
    RefreshNavStrip(false);
    if (m_navStrip) m_navStrip->ShowItem(m_navIndex, true);
    // The module the user had gone into from here before keeps the place.
    if (m_navIndex + 1 < static_cast<int>(m_navItems.size()))
        SetSelected(InstHandle(m_navItems[static_cast<std::size_t>(m_navIndex) + 1]), true);
    return true;
}

bool SchematicEditingModel::LeaveModule() {
    CInstCustom* shown = GetShownModule();
    CInstCustom* parent = shown ? shown->GetParent() : nullptr;
    // The root has no parent, so leaving it fails before anything is touched.
    if (!parent) return false;
    m_engine->SwitchToModule(parent);
    ClearSelection(false);
    // Selects the module just left, so the user sees in the parent where they came from.
    SetSelected(InstHandle(shown), true);
    LimitStoredView();
    if (m_navIndex > 0) {
        // Only the index steps back. The deeper items stay in the list, which lets EnterModule
        // find the same way in again.
        --m_navIndex;
        RefreshNavStrip(true);
        if (m_navStrip) m_navStrip->ShowItem(m_navIndex, true);
    }
    return true;
}

void SchematicEditingModel::ShowModule(const InstHandle& module) {
    // A module already on view returns here with the selection untouched, so callers that need it
    // cleared do so themselves.
    if (!module.IsEnterableModule() || !m_synth || module.Get() == GetShownModule()) return;
    CInstCustom* target = static_cast<CInstCustom*>(module.Get());
    m_engine->SwitchToModule(target);
    LimitStoredView();
    // A module already on the path only moves the index, keeping the items beyond it. One that is
    // not replaces the whole list with its own chain of parents.
    const auto item = std::find(m_navItems.begin(), m_navItems.end(), target);
    if (m_navItems.empty() || item == m_navItems.end()) {
        RebuildNavItems();
    } else {
        m_navIndex = static_cast<int>(item - m_navItems.begin());
        RefreshNavStrip(true);
        if (m_navStrip) m_navStrip->ShowItem(m_navIndex, true);
    }
    // Any selection the caller wants in the new module has to be set after this call.
    m_selection.clear();
    if (m_window) m_window->RedrawNow();
}

bool SchematicEditingModel::GoToNavItem(int index) {
    if (!m_synth || index < 0 || index >= static_cast<int>(m_navItems.size())) return false;
    CInstCustom* target = m_navItems[static_cast<std::size_t>(index)];
    CInstCustom* root = m_engine->GetRootModule();
    // The item may point to a module that has been freed, so the address is only looked up in the
    // live tree and not followed until it has been found there.
    if (target != root && !ContainsByPointer(root, target, 0)) {
        // The module was deleted: its item and those after it go, and nothing is shown.
        m_navItems.resize(static_cast<std::size_t>(index));
        // Dropping item 0 empties the list and leaves the index at -1; EnterModule starts afresh
        // from an empty list.
        m_navIndex = std::min(m_navIndex, static_cast<int>(m_navItems.size()) - 1);
        RefreshNavStrip(false);
        return false;
    }
    m_engine->SwitchToModule(target);
    LimitStoredView();
    ClearSelection(true);
    if (index + 1 < static_cast<int>(m_navItems.size()))
        SetSelected(InstHandle(m_navItems[static_cast<std::size_t>(index) + 1]), true);
    // A running wireless cycle takes precedence: the selection made above gives way to whichever
    // member of the cycle can be seen in this module.
    if (const NavigationCycles* cycles = Cycles(); cycles && cycles->IsWirelessActive()) {
        ClearSelection(true);
        CInst* origin = cycles->wirelessOrigin;
        CInst* current = cycles->wirelessCurrent;
        // A component of type 419 acts in the parent of the module that holds it. Seen from that
        // parent, the holding module stands in for it.
        const auto outwardHolder = [&](CInst* member) -> CInst* {
            CInstCustom* holder = member->GetTypeId() == 419 ? member->GetParent() : nullptr;
            return holder && holder->GetParent() == target ? holder : nullptr;
        };
        // Direct children of the target come first, the origin before the current partner. Only
        // then do the holding modules count, the current partner's before the origin's. If none
        // fits, the selection stays empty.
        CInst* visible = origin->GetParent() == target    ? origin
                         : current->GetParent() == target ? current
                         : outwardHolder(current)         ? outwardHolder(current)
                                                          : outwardHolder(origin);
        if (visible) SetSelected(InstHandle(visible), true);
    }
    if (m_window) {
        m_window->RedrawNow();
        // The toolbox lists depend on the module shown.
        m_window->RepaintToolbox();
    }
    // Set before the strip is refreshed, since a refresh limited to the current item picks the
    // thumbnail to discard by this index.
    m_navIndex = index;
    RefreshNavStrip(true);
    if (m_navStrip) m_navStrip->ShowItem(index, true);
    TellStatusWindowZoom();
    return true;
}

// Items and bookmarks are raw module pointers, so both go in either case. Only the item list is
// built again; the selection survives when the engine is the same.
void SchematicEditingModel::ForgetEngine(bool sameEngine) {
    if (!sameEngine) m_selection.clear();
    m_navItems.clear();
    m_bookmarks.clear();
    if (m_synth) RebuildNavItems();
}

void SchematicEditingModel::RebuildNavItems() {
    m_navItems.clear();
    // Walks up from the shown module and inserts at the front, so the root ends up first. For C
    // inside B inside root R the list becomes R, B, C with index 2.
    for (CInstCustom* module = GetShownModule(); module; module = module->GetParent())
        m_navItems.insert(m_navItems.begin(), module);
    m_navIndex = std::max(0, static_cast<int>(m_navItems.size()) - 1);
    RefreshNavStrip(false);
    if (m_navStrip) m_navStrip->ShowItem(m_navIndex, false);
}

// --- View

RectF SchematicEditingModel::GetVisibleArea() const {
    RECT client{};
    if (m_window) m_window->GetClientRect(&client);
    const PointF offset = GetScrollOffset();
    const float zoom = GetZoom();
    // Converts window pixels to unzoomed schematic units: an 800 x 600 client at offset (100, 50)
    // and zoom 2 shows 400 x 300 from (50, 25). Without a window the size is zero.
    return RectF((float(client.left) + offset.X) / zoom, (float(client.top) + offset.Y) / zoom,
                 float(client.right - client.left) / zoom, float(client.bottom - client.top) / zoom);
}

void SchematicEditingModel::SetScrollOffset(PointF offset) {
    CInstCustom* module = GetShownModule();
    if (!m_synth || !module) return;
    // Rounds to whole pixels but does not check the range; LimitStoredView does that when modules
    // are switched.
    module->SetViewOffset(PointF(std::round(offset.X), std::round(offset.Y)));
}

void SchematicEditingModel::SetZoom(float zoom, bool updateStatus) {
    CInstCustom* module = GetShownModule();
    if (!module || !module->IsEnterableModule()) return;
    // Read before the module's zoom is overwritten, as the choice between recentring and a plain
    // redraw depends on the old value.
    const float old = GetZoom();
    // NaN has to be caught before the clamp, which would return it unchanged.
    const float wanted = std::isnan(zoom) ? 1.0f : std::clamp(zoom, 1.0f, kMaxZoom);
    module->SetZoom(LimitZoom(wanted));
    if (m_window && old >= GetPreferences().m_defaultZoom)
        m_window->RecentreAfterZoom(old, wanted);
    else if (m_window)
        m_window->RedrawNow();
    RefreshNavStrip(true);
    if (updateStatus) TellStatusWindowZoom();
}

// Zoom and offset are stored with the module, so the switching methods call this to bring them
// back into range. The zoom is limited first because the largest offset is a multiple of it.
void SchematicEditingModel::LimitStoredView() {
    CInstCustom* module = GetShownModule();
    if (!module || !module->IsEnterableModule()) return;
    const float zoom = LimitZoom(module->GetZoom());
    const PointF offset = module->GetViewOffset();
    module->SetZoom(zoom);
    module->SetViewOffset(PointF(LimitedOffset(offset.X, zoom), LimitedOffset(offset.Y, zoom)));
}

void SchematicEditingModel::RedrawViews(const void* origin) {
    // A window that reports its own change is not redrawn again; a null origin redraws it along
    // with the strip.
    if (m_window && origin != m_window) m_window->RedrawNow();
    RefreshNavStrip(false);
}

// --- Bookmarks

void SchematicEditingModel::SetBookmark(int virtualKey) {
    CInstCustom* shown = GetShownModule();
    if (!shown) return;
    // Keeps the mapping one to one, a key per module and a module per key. With F1 on A and F2 on
    // B, setting F1 while B is shown removes both entries and leaves only F1 on B.
    m_bookmarks.erase(virtualKey);
    const auto other = std::find_if(m_bookmarks.begin(), m_bookmarks.end(),
                                    [shown](const auto& entry) { return entry.second == shown; });
    if (other != m_bookmarks.end()) m_bookmarks.erase(other);
    m_bookmarks[virtualKey] = shown;
    RefreshNavStrip(false);
}

void SchematicEditingModel::JumpToBookmark(int virtualKey) {
    const auto entry = m_bookmarks.find(virtualKey);
    if (!m_synth || entry == m_bookmarks.end()) return;
    CInstCustom* root = m_engine->GetRootModule();
    // Bookmarks and the previous module may outlive what they point to, so both are checked by
    // address against the live tree before use.
    const auto alive = [root](CInstCustom* module) {
        return module && (module == root || ContainsByPointer(root, module, 0));
    };
    if (!alive(entry->second)) {
        m_bookmarks.erase(entry);
        return;
    }
    CInstCustom* shown = GetShownModule();
    CInstCustom* target = entry->second;
    CInstCustom* previous = m_engine->GetPreviousModule();
    // Pressing the key of the module already shown goes back to where the user was. From B, the
    // key for A shows A and remembers B; pressed again, it shows B and remembers A.
    if (target == shown && previous && alive(previous)) target = previous;
    m_engine->SetPreviousModule(shown);
    ShowModule(InstHandle(target));
}

CString SchematicEditingModel::GetBookmarkLabel(const InstHandle& module) const {
    CString label;
    for (const auto& [key, bookmarked] : m_bookmarks) {
        if (bookmarked != module.Get() || module.IsEmpty()) continue;
        // Subtracting 111 turns the key code into the number on the key: 114 becomes F3.
        label.Format("F%d", key - (kFirstFunctionKey - 1));
        break;
    }
    return label;
}

void SchematicEditingModel::DropBookmarksInside(const InstHandle& module) {
    // The module must still be intact here, since bookmarks on modules nested in it are found by
    // walking its contents.
    CInstCustom* removed = EnterableModule(module.Get());
    if (!removed) return;
    std::map<int, CInstCustom*> kept;
    for (const auto& [key, bookmarked] : m_bookmarks)
        if (bookmarked != removed && !ContainsByPointer(removed, bookmarked, 0)) kept.emplace(key, bookmarked);
    m_bookmarks = std::move(kept);
}

void SchematicEditingModel::ForgetModule(const InstHandle& module) {
    CInstCustom* removed = EnterableModule(module.Get());
    if (!removed) return;
    DropBookmarksInside(module);
    const auto inside = [removed](CInstCustom* item) { return item == removed || ContainsByPointer(removed, item, 0); };
    // The list runs from outer to inner modules, so everything from the first affected item on is
    // cut. Removing B from R, A, B, C leaves R, A, and an index of 3 becomes 1.
    const auto first = std::find_if(m_navItems.begin(), m_navItems.end(), inside);
    if (first != m_navItems.end()) {
        m_navItems.erase(first, m_navItems.end());
        m_navIndex = std::clamp(m_navIndex, 0, std::max(0, static_cast<int>(m_navItems.size()) - 1));
        RefreshNavStrip(false);
    }
    // The remembered previous module would otherwise still lead JumpToBookmark to a module that is
    // going away.
    if (m_synth && m_engine->GetPreviousModule() && inside(m_engine->GetPreviousModule())) m_engine->SetPreviousModule(nullptr);
}

// --- Cycles

namespace {

void StepWireless(SchematicEditingModel& view, NavigationCycles* cycles, const InstHandle& from, bool forward) {
    if (!cycles) return;
    // Stepping from a wireless component starts a new cycle with that component as both origin and
    // current partner. Any other start continues the running cycle, if there is one.
    if (from.IsWireless()) cycles->wirelessOrigin = cycles->wirelessCurrent = from.Get();
    if (!cycles->IsWirelessActive()) return;
    const InstHandle origin(cycles->wirelessOrigin);
    const InstHandle current(cycles->wirelessCurrent);
    InstHandle next = forward ? origin.NextWirelessPartner(current) : origin.PrevWirelessPartner(current);
    // No further partner means the end has been reached, and the step returns to the origin.
    if (next.IsEmpty()) next = origin;
    cycles->wirelessCurrent = next.Get();
    view.ClearSelection(true);
    // An outward output serves its module's parent: the view goes where it is heard.
    CInstCustom* holder = next.Get()->GetParent();
    InstHandle selected = next;
    // An outward output is shown from outside, by selecting its module in that module's parent. If
    // there is no such parent, the view falls back to the holder and selects the component itself.
    if (next.IsWirelessOut419() && holder && holder->GetParent()) {
        view.ShowModule(InstHandle(holder->GetParent()));
        selected = InstHandle(holder);
    } else if (holder) {
        view.ShowModule(InstHandle(holder));
    }
    // Follows the module change because ShowModule clears the selection.
    view.SetSelected(selected, true);
}

}  // namespace

void SchematicEditingModel::NextWirelessPartner(const InstHandle& from) {
    if (m_synth) StepWireless(*this, Cycles(), from, true);
}

void SchematicEditingModel::PrevWirelessPartner(const InstHandle& from) {
    if (m_synth) StepWireless(*this, Cycles(), from, false);
}

bool SchematicEditingModel::IsWirelessCycleActive() const {
    const NavigationCycles* cycles = Cycles();
    return cycles && cycles->IsWirelessActive();
}

int SchematicEditingModel::GetWirelessCycleInfo(int* count, bool* isInput) const {
    const NavigationCycles* cycles = Cycles();
    // Without a cycle the result is -1 and neither output parameter is written.
    if (!cycles || !cycles->IsWirelessActive()) return -1;
    return InstHandle(cycles->wirelessOrigin).GetWirelessPartnerIndex(InstHandle(cycles->wirelessCurrent), count, isInput);
}

void SchematicEditingModel::ResetCycles() {
    if (NavigationCycles* cycles = Cycles()) {
        // The members are raw pointers that must not outlive their components. Clearing
        // syncCurrent also makes the next step count afresh, so syncStep needs no reset.
        cycles->wirelessOrigin = cycles->wirelessCurrent = nullptr;
        cycles->syncOrigin = cycles->syncCurrent = nullptr;
    }
}

bool SchematicEditingModel::IsSyncCycleActive() const {
    const NavigationCycles* cycles = Cycles();
    return cycles && cycles->IsSyncActive();
}

void SchematicEditingModel::EndSyncCycle() {
    if (NavigationCycles* cycles = Cycles()) cycles->syncOrigin = cycles->syncCurrent = nullptr;
}

void SchematicEditingModel::FindSyncedModules(const InstHandle& module, const InstHandle& reference,
                                           std::vector<InstHandle>& out, bool includeReference) const {
    // A local struct, because a lambda cannot easily call itself. It carries the search's fixed
    // arguments, so only the module and the depth change from level to level.
    struct Walk {
        const InstHandle& reference;
        std::vector<InstHandle>& out;
        bool includeReference;
        void Into(CInstCustom* module, int depth) {
            if (!module || depth > 1000) return;
            for (const auto& entry : module->GetContents().GetComponents()) {
                CInst* component = entry.get();
                if (!component || !component->IsModule()) continue;
                const InstHandle handle(component);
                // A match is added without looking inside it. The reference, when not wanted in
                // the result, is searched like any other module, so copies nested in it are still
                // found. Results are appended in depth-first order, which sets the order of the
                // cycle.
                if (handle == reference ? includeReference : handle.IsSyncedWith(reference))
                    out.push_back(handle);
                else
                    Into(dynamic_cast<CInstCustom*>(component), depth + 1);
            }
        }
    } walk{reference, out, includeReference};
    walk.Into(EnterableModule(module.Get()), 0);
}

namespace {

// Steps the synchronised-copy cycle from the single selected module; false when the selection
// does not start one.
bool StepSyncCopies(SchematicEditingModel& view, NavigationCycles* cycles, bool forward) {
    const std::vector<InstHandle>& selection = view.GetSelection();
    if (!cycles || selection.size() != 1) return false;
    // Held as a handle of its own, because the selection is cleared before the step ends.
    const InstHandle selected = selection.front();
    CInstCustom* module = EnterableModule(selected.Get());
    if (!module || !module->IsSynced()) return false;
    std::vector<InstHandle> copies;
    view.FindSyncedModules(view.GetRootModule(), selected, copies, true);
    const auto at = std::find(copies.begin(), copies.end(), selected);
    // Returning true although nothing moved tells StepFocus that the key press is used up, so it
    // does not go on to the tab order.
    if (at == copies.end()) return true;
    const int count = static_cast<int>(copies.size());
    const int position = static_cast<int>(at - copies.begin());
    if (!cycles->syncOrigin) cycles->syncOrigin = selected.Get();
    // The step counts the distance from the start, wrapping at the number of copies. With 3
    // copies, going forward counts 1, 2, 0, and going backward counts 2, 1, 0.
    if (forward) {
        cycles->syncStep = cycles->syncCurrent ? cycles->syncStep + 1 : 1;
        if (cycles->syncStep >= count) cycles->syncStep = 0;
    } else {
        cycles->syncStep = cycles->syncCurrent ? cycles->syncStep - 1 : count - 1;
        if (cycles->syncStep < 0) cycles->syncStep = count - 1;
    }
    // Adding count - 1 steps back without a negative operand for the remainder: from position 0 of
    // 3, (0 + 2) % 3 gives the last copy.
    const InstHandle next = copies[static_cast<std::size_t>((position + (forward ? 1 : count - 1)) % count)];
    cycles->syncCurrent = next.Get();
    cycles->syncCount = count;
    cycles->outOfSync = !next.CanSyncWith(InstHandle(cycles->syncOrigin));
    view.ShowModule(next.GetParent());
    view.ClearSelection(true);
    // Selected after ShowModule and ClearSelection, either of which would remove it. The selected
    // copy is also where the next step starts.
    view.SetSelected(next, true);
    view.RedrawViews(nullptr);
    return true;
}

}  // namespace

void SchematicEditingModel::FocusNext(const InstHandle& from) { StepFocus(from, true); }
void SchematicEditingModel::FocusPrev(const InstHandle& from) { StepFocus(from, false); }

void SchematicEditingModel::StepFocus(const InstHandle& from, bool forward) {
    CInstCustom* shown = GetShownModule();
    if (!m_synth || !shown) return;
    // The synchronised-copy cycle is tried only when no starting component is given; false lets
    // the normal tab order take over.
    if (from.IsEmpty() && StepSyncCopies(*this, Cycles(), forward)) return;
    InstHandle target(nullptr);
    InstHandle start = from;
    if (from.IsEmpty()) {
        const auto focusable = std::find_if(m_selection.begin(), m_selection.end(),
                                            [](const InstHandle& h) { return h.IsKeyboardFocusable(); });
        // A focusable component that is already selected receives the focus itself before the
        // focus moves on to others.
        if (focusable != m_selection.end()) target = start = *focusable;
    }
    if (target.IsEmpty()) {
        CModuleContents& contents = shown->GetContents();
        target = InstHandle(forward ? contents.NextInTabOrder(start.Get(), true) : contents.PrevInTabOrder(start.Get(), true));
    }
    // The tab order led back to the start, so there is nowhere else to go and a redraw is enough.
    if (!target.IsEmpty() && target == from) {
        RedrawViews(nullptr);
        return;
    }
    if (target.IsEmpty()) return;
    // A target that is already selected keeps the rest of a multiple selection alive.
    if (!IsSelected(target)) {
        ClearSelection(true);
        SetSelected(target, true);
    }
    if (from.IsEmpty()) RedrawViews(nullptr);
    // Comes last, so that the component is told only once the selection already includes it.
    target.NotifySelected();
}

InstHandle SchematicEditingModel::NextInTabOrder(const InstHandle& from) const {
    CInstCustom* shown = GetShownModule();
    if (!m_synth || !shown) return InstHandle(nullptr);
    CInst* next = shown->GetContents().NextInTabOrder(from.Get(), false);
    // Getting the same component back means there is no other to move to, which callers see as an
    // empty handle.
    return InstHandle(next == from.Get() ? nullptr : next);
}

InstHandle SchematicEditingModel::PrevInTabOrder(const InstHandle& from) const {
    CInstCustom* shown = GetShownModule();
    if (!m_synth || !shown) return InstHandle(nullptr);
    CInst* previous = shown->GetContents().PrevInTabOrder(from.Get(), false);
    return InstHandle(previous == from.Get() ? nullptr : previous);
}

// The synth is tested first, so without one the answer is false and the engine is not reached.
bool SchematicEditingModel::IsPcKeyboardMidiActive() const { return m_synth && m_engine->Midi().IsPcKeyboardMidiActive(); }

void SchematicEditingModel::TogglePcKeyboardMidi() {
    if (m_synth) m_engine->Midi().TogglePcKeyboardMidi();
}
