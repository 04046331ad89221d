#pragma once
// The editing model of a schematic window: the selection (in the order components were selected),
// the operations on the selected components, component placement and the insertion point, Make
// Module, the action list's codes and buttons, link proposals, module navigation with its
// navigator items, bookmarks and cycles, and the navigator strip and status window it keeps
// current. It draws nothing: it asks the window and the views to repaint. Schematic pixels of the
// shown module unless said. GUI thread.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "editor/ConnectorPair.h"
#include "editor/RemovedComponents.h"
#include "editor/SchematicView.h"

class CAction;
class CGOToolboxItem;
class CLink;
class CSchematicModifier;
class IToolboxModuleEntry;
class ModuleNavStrip;
class StatusWindow;

class SchematicEditingModel : public virtual SchematicView {
public:
    // The component under a point (schematic pixels): the selection from the last selected, then
    // the shown module's components from the one drawn on top. Bodies count in every run mode
    // only for modules, labels only in the editor. False without an engine.
    bool HitTestComponent(Gdiplus::PointF point, InstHandle& hit) const;
    // The first connector of a selected component with user-defined connectors whose name box
    // (GetConnectorLabelRect) holds the point, an empty name counting only with ctrl; -1 when
    // none, and always outside the editor.
    int HitTestConnectorName(const InstHandle& component, Gdiplus::PointF point, bool ctrl) const;
    // Zoom (limited) and scroll offset (rounded) of the shown module set together.
    void ZoomTo(float zoom, Gdiplus::PointF offset);
    // Back to the "Default Zoom" preference (at least 1) and offset (0, 0).
    void ResetZoom();

    const std::vector<InstHandle>& GetSelection() const { return m_selection; }
    void SetSelection(std::vector<InstHandle> selection) { m_selection = std::move(selection); }

    // --- Selection (editor/SchematicEditing.cpp). The selection keeps the order in which
    // components were selected and never holds one twice.
    // Empties the selection and the window's front-panel item selection; with autoCloseProperties
    // and the "Auto close properties" preference, selected modules showing unpinned properties
    // go back to their front panels first.
    void ClearSelection(bool autoCloseProperties);
    // add appends the component unless present; otherwise it leaves, the rest keeping their order.
    void SetSelected(const InstHandle& component, bool add);
    // The component under the point (whole schematic pixels): toggle flips its membership, else it
    // becomes the only selected one. Nothing under the point changes nothing.
    void SelectAt(int x, int y, bool toggle);
    // Rubber-band selection (schematic pixels, either corner first): enclosed bodies may touch the
    // edges, touched ones must overlap it strictly. Without keep the selection is cleared first;
    // then every component found flips its membership.
    void SelectEnclosed(Gdiplus::RectF area, bool keep);
    void SelectTouched(Gdiplus::RectF area, bool keep);
    // The shown module's components found that way, in stored order.
    std::vector<InstHandle> FindComponentsInRect(Gdiplus::RectF area, bool enclosed) const;
    bool IsSelected(const InstHandle& component) const;
    bool SelectionHasModule() const;
    // Exactly one selected component, a module whose displayed panel is its properties panel.
    bool IsSingleModuleShowingProperties() const;
    // The shown module's components column by column from the left, top to bottom in a column.
    std::vector<InstHandle> GetTabOrder(bool focusableOnly) const;

    // --- Component operations (schematic pixels of the shown module)
    // Moves by the offset in whole grid units, truncated toward zero, with the bend points of the
    // links inside the set; the next insertion point goes right of the moved set, and the parent's
    // connectors follow its ports.
    void MoveComponents(const std::vector<InstHandle>& components, float dx, float dy);
    void MoveSelection(float dx, float dy, bool refreshNavigator);
    // Each selected component copied into its own module; the copies, moved by the offset, become
    // the selection in the same order. An empty selection changes nothing.
    void DuplicateSelection(float dx, float dy);
    // The first selected component's highlight mark shown for a moment (the window waits), then
    // the whole window repainted without it.
    void FlashSelection();
    // Only the first component: its body size plus the change rounded half away from zero, each
    // at least 2 units.
    void ResizeComponents(const std::vector<InstHandle>& components, float dw, float dh);
    void ResizeSelection(float dw, float dh);
    // Takes the components out of their modules (navigator items, bookmarks and the previous module
    // that name a removed module are dropped) and clears the selection. The holder puts them back.
    RemovedComponents RemoveComponents(std::vector<InstHandle> components);
    // Puts them back at their former indices, links re-attached, with the engine busy and the
    // audio mutex held; the holder is emptied. False, with nothing changed, for an empty holder
    // or one whose modules are gone.
    bool RestoreComponents(RemovedComponents& removed);
    // A new component from the toolbox at a point of the target module (the shown module when
    // null), kept inside the schematic; the null handle on failure.
    InstHandle AddPrimitive(Gdiplus::PointF point, std::int16_t typeId, CInstCustom* module);
    // "Make Module" (editor/MakeModule.cpp): a new module in the set's module at the set's top
    // centre holding copies of the set, 20 units from its left and 3 from its top, each link
    // across the set's border re-made through a new port. The set itself stays. The null handle
    // for an empty set or when no module could be placed; a module nested past the bound is
    // refused with an exception and nothing made.
    InstHandle MakeModule(std::vector<InstHandle> set);
    // Clones of the action for every enterable module synchronised with module, found anywhere in
    // the engine's tree (inside other copies too, never inside module), in tree order, each marked
    // as part of the action before it. None when module is no enterable module.
    std::vector<std::unique_ptr<CAction>> ReplicateForSyncedCopies(const CAction& action, const InstHandle& module) const;
    InstHandle AddModuleFromToolbox(Gdiplus::PointF point, IToolboxModuleEntry* entry, CInstCustom* module);
    InstHandle AddToolboxItem(Gdiplus::PointF point, const CGOToolboxItem* item, CInstCustom* module);
    // -1 no restriction, 1 allowed, 0 refused; 0 without an engine.
    int CanInsertTypeHere(std::int16_t typeId) const;
    int GetPlacementRuleForItem(const CGOToolboxItem* item) const;
    bool CanPlace(std::int16_t typeId) const;
    // Where the embedding editor frame puts the next inserted component (grid units).
    void SetInsertionPoint(Gdiplus::PointF windowPoint);
    Gdiplus::PointF GetInsertionPoint() const { return m_insertionPoint; }
    void SetModified(bool modified);
    // The label and connector-0 type every new wireless component gets.
    void SetLastWireless(const CString& label, ConnectorTypeId type);
    const CString& GetLastWirelessLabel() const { return m_lastWirelessLabel; }
    ConnectorTypeId GetLastWirelessType() const { return m_lastWirelessType; }

    // --- The selected modules, each for which the toggle applies
    void SetSelectedPropertiesPinned(bool pinned);
    void ToggleSelectedProperties();
    // A mixed selection first becomes uniformly on.
    void ToggleSelectedPanelEditMode();
    void ToggleSelectedShowInParent();
    // Exactly one selected enterable module: its plug-in export.
    void ExportSelectedModule();
    void CollectSelectedComponents(std::vector<CInst*>& components) const;
    // True for an empty selection too.
    bool AllSelectedAreModules() const;

    // --- The selection's geometry, in schematic pixels
    // The zero rectangle for an empty set. selectionLinks adds the links of the selection (whatever
    // the set), else innerLinks the links with both ends in the set.
    Gdiplus::RectF GetComponentsBounds(const std::vector<InstHandle>& components, bool innerLinks, bool labels,
                                       bool selectionLinks);
    Gdiplus::RectF GetSelectedComponentsBounds(bool innerLinks, bool labels, bool selectionLinks);
    // Everything drawn for the selection: the redraw and hit area. Zero when nothing is selected.
    Gdiplus::RectF GetSelectionBounds(bool withLinks);
    // Every link of the shown module touching a selected component, in the module's order.
    std::vector<LinkHandle> GetSelectionLinks() const;
    // The union of the tags of the named inputs (outputs); zero when none is named.
    Gdiplus::RectF GetInputLabelsBounds(const InstHandle& component);
    Gdiplus::RectF GetOutputLabelsBounds(const InstHandle& component);

    // --- Action list: codes 0 Delete, 1 Set Name, 2 Move Into Module, 3 Make Module, 4 Link
    // Selected, 5 Add to Toolbox, 6 Enable Property, 7 Toggle Front Panel, 8 Toggle Minimize,
    // 9 Toggle Show in Parent, 10 Toggle Edit Panel, 11 Create VST/VSTi, 12 Create Standalone,
    // 13 Focus Mode, in that order, each when it applies to the selection.
    std::vector<int> GetActionList() const;
    // -1 outside the list.
    int GetActionCode(int index) const;
    // The button's square under the selection (schematic pixels).
    Gdiplus::RectF GetActionButtonRect(int index);
    // The first button containing the point (left and top edges inclusive), else -1.
    int HitTestActionButtons(Gdiplus::PointF point);
    bool AnySelectedShownInParent() const;
    bool AnySelectedPanelEditOff() const;

    // Raised while the selection is being cleared: the overlay then draws the components only.
    bool IsClearingSelection() const { return m_clearingSelection != 0; }

    // --- The embedding frame's navigator strip and status window (editor/NavigatorViews.cpp).
    // Windows made by this library attach neither, and every call to them is then skipped.
    // The current item's thumbnail (currentOnly) or all re-rendered, and the strip repainted.
    void RefreshNavStrip(bool currentOnly);
    // Each side attaches the other once; null detaches.
    void AttachNavStrip(ModuleNavStrip* strip);
    ModuleNavStrip* GetNavStrip() const { return m_navStrip; }
    void AttachStatusWindow(StatusWindow* window);
    StatusWindow* GetStatusWindow() const { return m_statusWindow; }
    // While a mouse button is held in the schematic the strip paints no new pictures.
    void PauseNavStrip();
    void ResumeNavStrip();
    // The module's navigator item and every one after it.
    void DropNavItemsFrom(const InstHandle& module);
    // The F-key label of the item's module; empty outside the items or for an empty module.
    CString GetNavItemLabel(int index) const;

    // --- Module navigation (editor/ModuleNavigation.cpp). Every module switch empties the
    // selection; the navigator items run from the root (index 0) to the deepest module the user
    // came from, the current index naming the shown module.
    bool EnterModule(const InstHandle& module);
    bool LeaveModule();
    void ShowModule(const InstHandle& module);
    bool GoToNavItem(int index);
    bool GoToNextNavItem() { return GoToNavItem(m_navIndex + 1); }
    void RebuildNavItems();
    const std::vector<CInstCustom*>& GetNavItems() const { return m_navItems; }
    int GetNavIndex() const { return m_navIndex; }
    InstHandle GetRootModule() const;
    // The window's client area in grid units of the shown module.
    Gdiplus::RectF GetVisibleArea() const;
    void SetScrollOffset(Gdiplus::PointF offset);
    void SetZoom(float zoom, bool updateStatus);
    // A stored zoom or offset outside what the view can show, limited (zoom 1 to 200, offset
    // within the schematic); what a module brings from its file is checked when it is shown.
    void LimitStoredView();
    // origin: the view that asked (the window, the strip or null), which is not repainted.
    void RedrawViews(const void* origin);

    // F-key bookmarks: at most one key per module and one module per key.
    void SetBookmark(int virtualKey);
    // The key of the shown module goes back to the module shown before the last jump.
    void JumpToBookmark(int virtualKey);
    // "F1" for key 112; empty without a bookmark.
    CString GetBookmarkLabel(const InstHandle& module) const;
    void DropBookmarksInside(const InstHandle& module);
    // Drops the navigator items, bookmarks and previous module that name the module or lie in it.
    void ForgetModule(const InstHandle& module);

    // Cycles through wireless partners, synchronised copies and the tab order.
    void NextWirelessPartner(const InstHandle& from);
    void PrevWirelessPartner(const InstHandle& from);
    bool IsWirelessCycleActive() const;
    // The current partner's position in the origin's partner list; -1 without a cycle.
    int GetWirelessCycleInfo(int* count, bool* isInput) const;
    void ResetCycles();
    // The synchronised-copy cycle alone: whether one runs, and ending it (its marker goes).
    bool IsSyncCycleActive() const;
    void EndSyncCycle();
    // The synchronise mode: the module others are synchronised with; empty outside the mode.
    const InstHandle& GetSyncSource() const { return m_syncSource; }
    void SetSyncSource(const InstHandle& module) { m_syncSource = module; }
    void FocusNext(const InstHandle& from);
    void FocusPrev(const InstHandle& from);
    void FindSyncedModules(const InstHandle& module, const InstHandle& reference, std::vector<InstHandle>& out,
                           bool includeReference) const;
    // Over all the shown module's components in tab order, wrapping; empty when that is the
    // component itself or there is none.
    InstHandle NextInTabOrder(const InstHandle& from) const;
    InstHandle PrevInTabOrder(const InstHandle& from) const;

    bool IsPcKeyboardMidiActive() const;
    void TogglePcKeyboardMidi();
    // To the engine's key components and the PC-keyboard MIDI input; nothing without an engine.
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    // One handle per component kind of the list (a single module: its contents, "(T)" modules
    // opened), in list order; the engine's toolbox component list becomes those components.
    std::vector<InstHandle> CollectDistinctComponents(std::vector<InstHandle> components);

    // --- Connector compatibility and link proposals (editor/AutoLink.cpp)
    // The connector under p (schematic pixels): the selection from the last selected, then the
    // shown module's components from the last; connectorNumber -1 when none.
    bool HitTestConnectorAt(Gdiplus::PointF p, InstHandle& component, int& connectorNumber) const;
    bool CanLinkAt(Gdiplus::PointF a, Gdiplus::PointF b, bool ignoreExisting) const;
    bool CanAutoLink(const InstHandle& source, int outputNumber, const InstHandle& target, int inputNumber) const;
    // At most one proposal each: an output of a left (right) neighbour facing an input of the
    // component at exactly the same height.
    std::vector<ConnectorPair> FindAutoLinkFromLeft(const InstHandle& component) const;
    std::vector<ConnectorPair> FindAutoLinkFromRight(const InstHandle& component) const;
    std::vector<ConnectorPair> CollectAutoLinksFromLeft(std::vector<InstHandle> components) const;
    std::vector<ConnectorPair> CollectAutoLinksFromRight(std::vector<InstHandle> components) const;
    // The from-left proposals of the set, then its from-right ones.
    std::vector<ConnectorPair> GetAutoLinkProposals(std::vector<InstHandle> components) const;
    // The selection paired left to right, row by row and into the column right of each.
    std::vector<ConnectorPair> LinkSelected() const;

protected:
    SchematicEditingModel() = default;
    // A new engine: no selection, navigator items from its root, no bookmarks.
    void ForgetEngine(bool sameEngine);
    void DetachNavigatorViews();

private:
    CSchematicModifier* ViewModel();
    void TellStatusWindowZoom();
    void StepFocus(const InstHandle& from, bool forward);
    void SelectInRect(Gdiplus::RectF area, bool keep, bool enclosed);
    // A new component at the point (pixels at the target's zoom, clamped into the schematic);
    // null when none is made. The target's connectors are not rebuilt.
    CInst* PlaceComponent(Gdiplus::PointF point, std::int16_t typeId, CInstCustom* target);
    // The placed component kept inside the schematic.
    InstHandle FinishPlacement(CInst* component);

    std::vector<InstHandle> m_selection;
    InstHandle m_syncSource{nullptr};
    BYTE m_clearingSelection = 0;
    CString m_lastWirelessLabel;
    ConnectorTypeId m_lastWirelessType = 20;
    Gdiplus::PointF m_insertionPoint{6, 6};
    StatusWindow* m_statusWindow = nullptr;
    ModuleNavStrip* m_navStrip = nullptr;
    std::vector<CInstCustom*> m_navItems;
    int m_navIndex = 0;
    std::map<int, CInstCustom*> m_bookmarks;
};
