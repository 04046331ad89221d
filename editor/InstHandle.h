#pragma once
// The editor's handle of one component, through which the window, the renderer, the actions and
// the plug-in's own editor window reach it: typed, null-safe queries, geometry and hit tests at a
// zoom, label texts, the edits and the mouse senders. Connector numbers count the inputs first,
// then the outputs; any other number, like a null handle, gets the neutral answer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/HitRecord.h"
#include "platform/mfc/CString.h"

class CConnectorBase;
class CLink;
class LinkHandle;
struct ConnectorPair;

namespace Gdiplus {
class Graphics;
}

class CInstCustom;

class InstHandle {
public:
    explicit InstHandle(CInst* component, BYTE flag = 0) : m_component(component), m_flag(flag) {}
    CInst* Get() const { return m_component; }
    bool IsEmpty() const { return m_component == nullptr; }
    // Handles are equal when they name the same component, whatever their flags.
    bool operator==(const InstHandle& other) const { return m_component == other.m_component; }
    // A selection entry's highlight mark.
    BYTE GetFlag() const { return m_flag; }
    void SetFlag(BYTE flag) { m_flag = flag; }

    // --- Queries; every one answers false, 0 or empty for an empty handle, and the module ones
    // for anything but an enterable module.
    std::int16_t GetTypeId() const { return m_component ? m_component->GetTypeId() : 0; }
    // The parent module's handle; empty for the root.
    InstHandle GetParent() const;
    bool IsEditFamily() const { return m_component && m_component->IsEditFamily(); }
    bool HasPropertyPanel() const { return m_component && m_component->HasPropertiesPanel(); }
    bool IsResizable() const { return m_component && m_component->IsResizable(); }
    // A module with an error inside, or a component that reports an error.
    bool ShowsErrorFrame() const;
    bool IsWireless() const;
    // Wireless outputs: 401 in its module, 419 serving the module's parent.
    bool IsWirelessOut() const { return IsWirelessOut401() || IsWirelessOut419(); }
    bool IsWirelessOut401() const { return GetTypeId() == 401; }
    bool IsWirelessOut419() const { return GetTypeId() == 419; }
    // 0 for the component itself, k for its partner k (counted from 1), -1 when the partner is
    // not one or the component is not wireless. count: the partners; isInput: a wireless input.
    int GetWirelessPartnerIndex(const InstHandle& partner, int* count, bool* isInput) const;
    bool HasPanel() const;
    bool CanToggleEditPanel() const { return HasPanel(); }
    // False only for a module with a displayed panel whose panel edit mode is on.
    bool IsPanelEditModeOff() const;
    bool HasFrontPanelGui() const;
    bool HasPropertiesGui() const;
    bool CanToggleFrontPanel() const;
    bool CanTogglePropertiesPanel() const;
    bool CanCreatePlugin() const;
    // The toggle is offered and the automatic panel of that kind is on.
    bool IsFrontPanelShown() const;
    bool IsPropertiesPanelShown() const;
    bool HasOutwardWirelessOut() const;
    // The displayed panel's margin flags hold a bit of the mask (1 left, 2 top, 4 right, 8 bottom).
    bool TestPanelFlags(std::uint8_t mask) const;
    // The module's inner scroll offset; (0, 0) otherwise.
    Gdiplus::Point GetViewOffset() const;
    // The automatic panels' parts, each only while its panel is on.
    InstHandle GetFrontPanelGui() const;
    InstHandle GetPropertiesPanelGui() const;
    InstHandle GetFrontPanelWirelessIn() const;
    InstHandle GetFrontPanelWirelessOut() const;
    InstHandle GetPropertiesPanelWirelessOut() const;
    // No displayed panel, or the properties panel with no front panel behind it.
    bool ShowsNoFrontPanel() const;
    bool PanelHasFrame() const;
    bool IsShownInParent() const;
    // Modules and primitives of the module's tree, and its links; both left alone otherwise.
    void GetModuleStatistics(int& components, int& links) const;

    // --- Connectors
    int GetInputCount() const { return m_component ? static_cast<int>(m_component->GetInputCount()) : 0; }
    int GetOutputCount() const { return m_component ? static_cast<int>(m_component->GetOutputCount()) : 0; }
    int GetConnectorCount() const { return GetInputCount() + GetOutputCount(); }
    bool IsInputNumber(int n) const { return n >= 0 && n < GetInputCount(); }
    bool IsOutputNumber(int n) const { return n >= GetInputCount() && n < GetConnectorCount(); }
    // Input i's type; the type of the output numbered n. 0 when there is none.
    ConnectorTypeId GetInputType(int i) const { return IsInputNumber(i) ? GetConnectorType(i) : 0; }
    ConnectorTypeId GetOutputType(int n) const { return IsOutputNumber(n) ? GetConnectorType(n) : 0; }
    bool InputHasLinks(int i) const { return IsInputNumber(i) && ConnectorHasLinks(i); }
    // A module names its connectors by its ports: the port's connector name, else its label.
    CString GetConnectorName(int n) const;
    // Schematic pixels; (0, 0) for an invalid number.
    Gdiplus::PointF GetConnectorPoint(int n, float zoom) const;

    // The mouse senders: each delivers one message at p / zoom (grid units of the shown module),
    // grid step zoom, and answers the component's handled byte. p: schematic pixels. A null
    // handle delivers nothing and answers false.
    bool SendLDown(Gdiplus::PointF p, float zoom) const;
    bool SendLUp(Gdiplus::PointF p, float zoom) const;
    bool SendLUpCaptured(Gdiplus::PointF p, float zoom) const;
    bool SendMove(Gdiplus::PointF p, float zoom) const;
    bool SendMoveCaptured(Gdiplus::PointF p, float zoom) const;
    bool SendRDown(Gdiplus::PointF p, float zoom) const;
    bool SendRUp(Gdiplus::PointF p, float zoom) const;
    bool SendLDouble(Gdiplus::PointF p, float zoom) const;
    bool SendRDouble(Gdiplus::PointF p, float zoom) const;
    bool SendWheel(Gdiplus::PointF p, float zoom, float delta) const;
    bool SendWheelCaptured(Gdiplus::PointF p, float zoom, float delta) const;
    bool SendDragOver(Gdiplus::PointF p, float zoom, const std::vector<CString>& files) const;
    bool SendDragLeave(Gdiplus::PointF p, float zoom, const std::vector<CString>& files) const;
    bool SendDrop(Gdiplus::PointF p, float zoom, const std::vector<CString>& files) const;

    // The component's own hit test at p (schematic pixels) taken to its local grid units.
    HitRecord* HitTest(Gdiplus::PointF p, float zoom) const;
    bool IsEnterableModule() const { return m_component && m_component->IsEnterableModule(); }
    bool HasUserConnectors() const { return m_component && m_component->HasUserConnectors(); }
    bool TakesMouseInEditor() const { return m_component && m_component->TakesMouseInEditor(); }
    // Whether p (schematic pixels) lies in the label's rectangle; false outside the editor.
    // Inside the measured label rectangle (GetLabelRect); graphics may be null.
    bool HitLabel(Gdiplus::Graphics* graphics, Gdiplus::PointF p, float zoom) const;
    // The component's panel hit test at p taken to its local grid units; false outside the editor.
    bool HitFrontPanel(Gdiplus::PointF p, float zoom) const;

    // The integer body rectangle times the zoom (schematic pixels); empty for an empty handle.
    Gdiplus::RectF GetBodyRectScaled(float zoom) const;
    // The displayed panel's placement times the zoom; zeros without one.
    Gdiplus::RectF GetPanelRectScaled(float zoom) const;
    // The displayed panel placed at the rectangle divided by the zoom; nothing without one.
    void SetPanelRectScaled(const Gdiplus::RectF& rect, float zoom) const;
    // The label's box in schematic pixels, measured in Arial 1.1 zoom on the graphics.
    Gdiplus::RectF GetLabelRect(Gdiplus::Graphics* graphics, float zoom) const;
    // The body at the zoom; for an enterable module whose panel keeps the module frame 3 units
    // narrower and 1 lower (what a redraw of the panel may touch).
    Gdiplus::RectF GetPanelAreaScaled(float zoom) const;
    // Where an enterable module's panel starts inside its body: (2 zoom, 0); (0, 0) otherwise.
    Gdiplus::PointF GetPanelOffset(float zoom) const;

    // True when that connector exists and has a link.
    bool ConnectorHasLinks(int connector) const;
    // --- Editing a component's own connectors (editor/InstHandle.cpp). Inputs sit at x = 0,
    // outputs at the body's width - 2, both lists at y = 2 index + 3 (+ 1 for the Ruby component);
    // every change renumbers the list. The owner hears of each change before it is made.
    // A new input after input i (-1: at the front), typed as input i (as the first input for -1,
    // String in an empty list); null unless i is an input or -1.
    CConnectorIn* InsertInputConnector(int i) const;
    // A new output after the output numbered n (-2: at the front), typed the same way.
    CConnectorOut* InsertOutputConnector(int n) const;
    // Takes input i out with its links still listed in it (they leave their other ends and the
    // module) and hands it over for ReinsertInputConnector; null when there is no input i.
    std::unique_ptr<CConnectorIn> DeleteInputConnector(int i) const;
    // The output numbered n (-1: the first output), likewise; deleting n + 1 undoes an insertion
    // after n, so -1 undoes one at -2.
    std::unique_ptr<CConnectorOut> DeleteOutputConnector(int n) const;
    // A connector taken out of this component back at its stored index (appended past the end),
    // its links reattached; false for a null connector or another component's.
    bool ReinsertInputConnector(std::unique_ptr<CConnectorIn> connector) const;
    bool ReinsertOutputConnector(std::unique_ptr<CConnectorOut> connector) const;
    // Swaps connector n with its neighbour in its list when CanMoveConnector allows.
    bool MoveConnector(int n, bool up) const;
    void SetConnectorName(int n, const CString& name) const;

    // --- Editing rows; a null handle does nothing, and the module rows nothing for a component
    // that is no enterable module
    void MoveBy(int dx, int dy) const;
    void NotifySelected() const;
    // The body at zoom 1 with each value rounded half away from zero (grid units).
    Gdiplus::Rect GetBodyRect() const;
    // Width and height raised to at least 2 (written back) before the component's resize.
    void SetSize(int& width, int& height) const;
    // The body's size plus the change, rounded half away from zero.
    void ResizeBy(float dx, float dy) const;
    CString GetLabel() const;
    // A module port (138, 139) splits the text at the two characters "\n": the label before it,
    // the connector name after it ("<0>" for an empty one); without them the connector name is
    // cleared. A component with a property panel shows the new label in its panel.
    void SetLabel(const CString& text) const;
    // The text SetLabel takes back unchanged: a port's label, "\n" and its connector name.
    CString GetEditLabel() const;
    // The component type's description.
    CString GetDescription() const;
    // The labels from the root module down to the component, joined by backslashes; an unnamed
    // module reads "[noname]".
    CString GetPathText() const;
    // Caption, a line break and the description (the caption alone without one); modules speak of
    // themselves, their help component or the errors inside.
    CString GetTooltipText() const;

    // The module's zoom (8 otherwise), and its zoom set to at least 1.
    float GetZoom() const;
    void SetZoom(float zoom) const;
    bool IsShowingProperties() const;
    bool ArePropertiesPinned() const;
    void SetPropertiesPinned(bool pinned) const;
    // The module's inner scroll offset.
    void SetViewOffset(int x, int y) const;
    // The automatic front (properties) panel switched off when on, else on, where the module
    // offers the toggle.
    void ToggleFrontPanel() const;
    void TogglePropertiesPanel() const;
    // "Toggle Minimize": a shown front panel gives the plain module, the plain module the front
    // panel it showed before (else its first one), a properties panel the one behind it.
    void ToggleMinimized() const;
    // Between the properties panel and the front panel; unpins. Needs a properties GUI.
    void ToggleProperties() const;
    // Every wireless output in the module's tree matched again.
    void RematchAllWireless() const;
    // The "Properties" View outputs that serve the module's properties view (the nearest level
    // from the module up that has any) disconnected from all their inputs, or matched again.
    void DisconnectPropertiesWireless() const;
    void RematchPropertiesWireless() const;
    // The property panels inside built, the "Properties" outputs matched again, each panel shown
    // afresh.
    void RebuildPropertyPanels() const;
    // Any component: its property panel opened or closed.
    void TogglePropertyPanel() const;
    void TogglePanelEditMode() const;
    void SetShownInParent(bool shown) const;
    // The export command installed for "Create VST/VSTi" (ModuleExportCommands.h).
    void RunExportVst() const;
    void RunExportExecutable() const;

    // Takes the component out of its parent (links detached, indices renumbered), re-orders the
    // parent's connectors and re-applies its size. The caller holds the component; null for the
    // root or a component its parent does not list.
    std::unique_ptr<CInst> RemoveFromModule() const;
    // Puts a component taken out back into the module it names as parent, at its stored index
    // (appended past the end), links re-attached; the parent's connectors re-ordered.
    static InstHandle ReinsertIntoModule(std::unique_ptr<CInst> component);
    // RemoveFromModule and ReinsertIntoModule on components of one parent, each in turn in this
    // order, done together: one pass over the parent's lists, whatever the count. The removal
    // answers in the given order, null where RemoveFromModule would; the reinsertion answers the
    // handles of those it put back.
    static std::vector<std::unique_ptr<CInst>> RemoveAllFromModule(const std::vector<InstHandle>& components);
    static std::vector<InstHandle> ReinsertAllIntoModule(std::vector<std::unique_ptr<CInst>> components);
    // The parent's connectors ordered by their ports and re-typed.
    void RebuildParentConnectors() const;
    // The component's mono and poly inputs relinked with its engine busy, as after loading.
    void RefreshConnectors() const {
        if (m_component) m_component->RefreshConnectors();
    }
    // A copy appended to an enterable module, made with its engine's update depth raised; null
    // when the copy fails.
    InstHandle CloneInto(CInstCustom* module) const;
    InstHandle Duplicate() const;
    // Frees a component taken out of its module; a Ruby component goes through the Ruby bridge's
    // cleanup. The engine is not marked as being torn down meanwhile: components that leave a live
    // schematic must still sign off from the others that know them.
    static void DeleteInst(std::unique_ptr<CInst> component);

    // --- Index paths and synchronised copies (editor/InstHandleSync.cpp, the walk in
    // modules/IndexPaths.h)
    // The path from the component up to the ancestor (innermost first; empty for the ancestor
    // itself); false when the walk does not meet it or, in an export, passes a module left out.
    bool GetInstIndexPath(const InstHandle& ancestor, std::vector<std::int32_t>& path) const;
    // The component at the same index path below copy as this one below source (the source itself
    // gives the copy); empty when the path leads nowhere there or to a component of another type.
    InstHandle MapToCopy(const InstHandle& source, const InstHandle& copy) const;
    // The component itself when it is an enterable module synchronised with another module, else
    // its nearest such ancestor; empty when none.
    InstHandle FindSyncedAncestor() const;
    // Two different modules with the same positive sync id.
    bool IsSyncedWith(const InstHandle& other) const;
    // The module's sync id when positive, else 0 (0 for anything but an enterable module).
    std::int16_t GetSyncId() const;
    void SetSyncId(std::int16_t id) const;
    // A module without a positive id gets a fresh one from its engine.
    void EnsureSyncId() const;
    // Another module of the schematic carries the module's positive id.
    bool IsSynced() const;
    // The module's synchronised copies, itself included; 0 without a sync id.
    int CountSyncedCopies() const;
    // A module's synchronisation checks and markers held back while it is dragged.
    void SuspendSync() const;
    void ResumeSync() const;
    // Whether p (schematic pixels) lies on the resize grip of a resizable component's body.
    bool HitResizeCorner(Gdiplus::PointF p, float zoom) const;
    // Whether p lies on the properties button a module with a properties GUI draws at its corner.
    bool HitPropertiesButton(Gdiplus::PointF p, float zoom) const;

    // --- Connector queries and pairing (editor/InstHandleConnectors.cpp); n is a connector number
    // 0 for an invalid number.
    ConnectorTypeId GetConnectorType(int n) const;
    // The connector's hit square (position ± 1 unit) times the zoom; empty for an invalid number.
    Gdiplus::RectF GetConnectorRect(int n, float zoom) const;
    // The first connector whose square holds p (schematic pixels), -1 when none or when it is an
    // Invisible one.
    int HitTestConnector(Gdiplus::PointF p, float zoom) const;
    // Connector n of the component; null for an invalid number.
    const CConnectorBase* ConnectorAt(int n) const;
    // Position in input i's link list of the link from the source's connector n; -1 when none.
    int FindInputLinkIndex(int input, const InstHandle& source, int n) const;
    // The types connector n may take; empty when unrestricted.
    std::vector<ConnectorTypeId> GetAllowedConnectorTypes(int n) const;
    // The component lets the user choose that input's or output's type.
    bool CanChangeConnectorType(int n) const;
    // Up needs a connector that is not the first of its list (inputs or outputs), down one that
    // is not the last; false for an invalid number.
    bool CanMoveConnector(int n, bool up) const;
    // Whether a link from connector n to the target's input t would join poly sections of the two
    // kinds (a voices component's and one of an end point's own): only asked when both types are
    // poly, or one is poly and the other Template or Stream.
    bool LinkWouldMixStreams(int n, const InstHandle& target, int t) const;
    // This component's first free output and the target's first free input, skipping Invisible
    // ones; with more than one output (input) those already used by a proposed pair are skipped.
    bool FindFreeConnectorPair(const InstHandle& target, ConnectorPair& out,
                               const std::vector<ConnectorPair>& proposed) const;

    // --- Navigation rows
    // Switches the engine to this enterable module; false otherwise.
    bool SwitchToModule() const;
    bool IsKeyboardFocusable() const { return m_component && m_component->IsKeyboardFocusable(); }
    // The cycle (this component, partner 1, ..., partner k): the element after (before) from; this
    // component when it has no partners; empty when from is not in the cycle or this is not
    // wireless.
    InstHandle NextWirelessPartner(const InstHandle& from) const;
    InstHandle PrevWirelessPartner(const InstHandle& from) const;
    // A wireless input (402) with links on its output sends it again, a wireless output (401) with
    // links on its input pushes it on again, each with a fresh trigger id.
    void ResendWirelessInput() const;
    void ResendWirelessOutput() const;
    // The first output sends once with that trigger id (nothing without an output).
    void SendFirstOutput(TriggerId id) const;
    // The parent module re-matches the wireless links the component's key concerns, given its
    // type before the edit (RematchWirelessType), the previous type of its first connector (0 when
    // unchanged), or its label before a rename.
    void RematchWirelessType(ConnectorTypeId type) const;
    void RematchWirelessAfterEdit() const;
    void RematchWirelessAfterRename(const CString& oldLabel) const;
    // Two enterable modules of the same structure, which may be synchronised: the same counts of
    // components and links; each component at the same place with the same label and connector
    // counts, the same type (code components the same text) or, for a module, the same structure
    // again; each link between the same positions and connectors at the same places of their lists.
    bool CanSyncWith(const InstHandle& other) const;

    // --- Links (editor/InstHandleLinks.cpp); n is a connector number, i and t input indices
    // The last link of input i; a null handle when it has none.
    LinkHandle GetLastInputLink(int i) const;
    // A new link from output number n to the target's input t, in the source's module; a position
    // of 0 or more places the link at that place of its output's (input's) list, -1 appends it.
    // notify: the target input hears of it, then the source output, then the input again. Null,
    // making nothing, unless n is an output and t an input of the target.
    CLink* ConnectLink(int n, const InstHandle& target, int t, bool notify, int sourcePos = -1,
                       int targetPos = -1) const;
    // Input i's link from the source's output numbered n; null when none.
    CLink* FindInputLink(int i, const InstHandle& source, int n) const;
    // That link (the last one of input i) disconnected with notification and handed over; null
    // when there is none. ReattachLink puts it back.
    CLink* DisconnectInputLinkFrom(int i, const InstHandle& source, int n) const;
    CLink* DisconnectLastInputLink(int i) const;
    // Input i's link at position from moved to position to (-1: the last / the end), then the
    // input told; false when there is no input i or a position is out of range.
    bool MoveInputLink(int i, int from, int to) const;
    // The links of its inputs, then those of its outputs; a link from one of its outputs back into
    // one of its inputs is listed once when both are asked for.
    std::vector<CLink*> CollectLinks(bool inputs, bool outputs) const;
    CString GetConnectorDescription(int n) const;
    // Through the component's own retyping of that input or output.
    void SetConnectorType(int n, ConnectorTypeId type) const;
    // The drawing colour of the output numbered n at the zoom; 0x80000000 when n is no output.
    Gdiplus::ARGB GetOutputColour(int n, float zoom) const;
    // The component and its connectors, shifted by offset (pixels) at the zoom.
    void DrawAt(Gdiplus::Graphics* graphics, Gdiplus::PointF offset, float zoom) const;

private:
    CInst* m_component;
    BYTE m_flag = 0;
};

// --- Links and link sets (editor/InstHandleLinks.cpp)
// A disconnected link put back where it was; false for a null link.
bool ReattachLink(CLink* link);
// The last link of a's input inputA moved onto b's input inputB (and into b's module), then both
// inputs and the link's source told; false when both are one input or either input is absent.
bool MoveTopLink(const InstHandle& a, int inputA, const InstHandle& b, int inputB);
// Every link touching a component of the set, each once, in order of first appearance.
std::vector<CLink*> CollectLinksOfInsts(const std::vector<InstHandle>& set);
// Of those: both ends in the set; the source outside it; the target outside it.
std::vector<CLink*> CollectInnerLinks(const std::vector<InstHandle>& set);
std::vector<CLink*> CollectEnteringLinks(const std::vector<InstHandle>& set);
std::vector<CLink*> CollectLeavingLinks(const std::vector<InstHandle>& set);
// The entering links, then the leaving ones, in their module's order; widen: each entering link
// brings every link of its source output, each leaving link every link of its target input, in
// that connector's order.
std::vector<CLink*> CollectBorderLinks(const std::vector<InstHandle>& set, bool widen);
// The source's and the target's components; null handles for missing ends.
std::pair<InstHandle, InstHandle> GetLinkEndInsts(const CLink* link);
// Copies of the set (all in one module) inside target with the links among them (RelinkClones);
// copies that fail are left out.
std::vector<InstHandle> CloneInstsInto(const std::vector<InstHandle>& set, CInstCustom* target);
// The same for a set out of its module (held by an undo record), with the links among them that
// they still hold.
std::vector<InstHandle> CloneHeldInstsInto(const std::vector<InstHandle>& set, CInstCustom* target);
// The links among the set re-made between the copies (parallel to it), notified, at the same
// places of their connectors' lists, with their bend points and straight flag.
void RelinkClones(const std::vector<InstHandle>& set, const std::vector<InstHandle>& copies);

// --- Index paths and sync ids (editor/InstHandleSync.cpp)
// The component reached from root by a stored path (path[0] the count, then the indices
// innermost first; length the array's); build: property panels on the way are built. False, out
// empty, for a damaged path or a step that does not exist.
bool ResolveInstIndexPath(InstHandle& out, const InstHandle& root, const std::int32_t* path, std::size_t length,
                          bool build);
// True when the component lies inside a property panel's module, which is then kept loaded.
bool MarkPropertyPanelInUse(const InstHandle& handle);
// Before a drop is recorded: the dropped modules keep their sync ids only among partners inside
// the first dropped module, and those take fresh ids, one per old id, so that the copies stay
// synchronised among themselves but not with the modules they were copied from.
void RenumberSyncIds(const std::vector<InstHandle>& dropped);

// The wireless inputs below module that the set's wireless outputs serve (401 in the set, the
// outward ones of its modules), then those of the enclosing module's tree that the set's outward
// outputs (419) serve; an input served by several is listed once for each.
void CollectServedWirelessInputs(const InstHandle& module, const std::vector<InstHandle>& set,
                                 std::vector<InstHandle>& out);

// The component as a module the user can enter; null for anything else.
CInstCustom* EnterableModule(CInst* component);

// The position of the first handle of the component; -1 when none holds it.
int FindInstHandle(const CInst* component, const std::vector<InstHandle>& handles);

// By body left x, on equal x by top y (integer body rectangles).
bool InstHandleLessByPosition(const InstHandle& a, const InstHandle& b);
