#pragma once
// The one window a schematic is shown in. In the plug-in (run mode 2) it is the editor window
// inside the host's window, showing the top module's front panel; in the editor (run mode 0) it
// is also the editing view. It paints through two off-screen pictures: the module buffer holds
// the rendered module area, the back buffer that plus every overlay, and WM_PAINT only shows the
// back buffer's cached copy, so nothing is rendered while nothing changed.
//
// Timers: 101 (10 ms) drains the engine's GUI-side events and queued redraws, 100 (20 ms) the
// hover animations and redraw-timer listeners, 5 (100 ms, editor) the check for faults in
// generated code, 102 (editor) the recovery save, 1 to 3 (editor) the automatic linking, all
// three under one stored id.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/COffscreenBuffer.h"
#include "core/IEditorWindow.h"
#include "core/ISchematicControlParent.h"
#include "editor/ActionRecording.h"
#include "editor/AutoLinking.h"
#include "editor/CSchematicModifier.h"
#include "editor/ConnectorPair.h"
#include "editor/HoverFeedback.h"
#include "editor/IInPlaceEditor.h"
#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "editor/NameRenaming.h"
#include "editor/PointerState.h"
#include "editor/RecoverySave.h"
#include "editor/SchematicKeys.h"
#include "editor/ValueReadouts.h"
#include "editor/WindowTimers.h"
#include "modules/GuiViewTransformChain.h"
#include "window/CWnd.h"

class CConnectorBase;
class IDropData;
class IGuiSelection;
class IRecoverySaveHandler;
class IDropTargetRegistration;
class IEditorFrame;
class IToolTip;
class IToolboxModel;
class SchematicGesture;
class SelectionMoveGesture;

class CSchematicWnd : public CWnd, public ISchematicControlParent, public IEditorWindow {
public:
    static constexpr UINT_PTR kGuiTimer = WindowTimers::kIds[WindowTimers::kGui];
    static constexpr UINT_PTR kAnimationTimer = WindowTimers::kIds[WindowTimers::kAnimation];
    static constexpr UINT_PTR kCodeCheckTimer = WindowTimers::kIds[WindowTimers::kCodeCheck];
    static constexpr UINT_PTR kRecoverySaveTimer = RecoverySave::kTimer;
    static constexpr UINT_PTR kAutoLinkDelayTimer = AutoLinking::kDelayTimer;
    static constexpr UINT_PTR kAutoLinkBlinkTimer = AutoLinking::kBlinkTimer;
    static constexpr UINT_PTR kAutoLinkCreateTimer = AutoLinking::kCreateTimer;
    static constexpr UINT kRecoverySaveFailedText = RecoverySave::kFailedText;
    // Rounds of the paint loop before a frame that cannot be made is skipped.
    static constexpr int kPaintRounds = 4;

    // The gesture under way (0 idle); the states that hold painting back are 2 (a selection move
    // not over the toolbox) and 3 to 12.
    enum InteractionState : int { kIdle = 0, kPanning = 1, kMovingSelection = 2, kLinkDrag = 3, kBendDrag = 4, kRubberBand = 5, kResizingSelection = 6,
                                 kPanelRubberBand = 7, kPanelClientResize = 8, kReadoutUnitToggle = 9, kPanelEdgeToggle = 10,
                                 kPanelItemResize = 11, kPanelSelectionMove = 12 };

    CSchematicWnd();
    ~CSchematicWnd() override;

    CSchematicModifier& GetModifier() { return *m_modifier; }
    const CSchematicModifier& GetModifier() const { return *m_modifier; }
    // The picture composed onto a target: the pan picture alone when there is one, else the module
    // buffer, the gesture's components, the selection overlay and the window's overlays. area:
    // client pixels, the whole client area when null.
    void PaintTo(Gdiplus::Graphics* target, const Gdiplus::Rect* area = nullptr);
    void DrawOverlays(Gdiplus::Graphics* target);
    void DrawPanPicture(Gdiplus::Graphics* target, const Gdiplus::RectF& area);
    // Part of the window at once, through the back buffer; an empty rectangle does nothing.
    void RedrawRect(const Gdiplus::Rect& rectangle) override;
    // The left and right edge strips of a component (its connector names), directly on the
    // screen; limit keeps each strip within 25 grid units of the body.
    void RedrawComponentEdges(CInst* component, bool limit);
    void RedrawSelection();
    void RedrawAutoLinkProposals() { m_autoLink.RedrawProposals(); }
    // Where the proposal lines are, painted without them; the proposals stay.
    void EraseAutoLinkProposals() { m_autoLink.EraseProposals(); }
    void RepaintNameMark() { m_renaming.RepaintMark(); }
    // Runs the mouse-move handling again at the cursor with the live Shift and Ctrl state.
    void RedispatchMouseMove();
    // The scroll offset after the shown module's zoom changed: the selection's centre, or the
    // point at the window's centre, stays at the centre.
    void RecentreAfterZoom(float oldZoom, float newZoom);
    // Files dragged over the window at a schematic point: drag-over to the component under it,
    // drag-leave to the previous target that took the last one. The drop target reads the answer.
    bool RouteDragOver(const IDropData* data, Gdiplus::PointF schematicPoint);
    bool DragTargetHandled() const { return m_fileDrag.handled; }
    CInst* GetHoveredComponent() const { return m_pointer.hoveredComponent; }
    CInst* GetDragTarget() const { return m_fileDrag.target; }
    // The point this window's last move dispatch was for; none before its first move.
    std::optional<POINT> GetLastDispatchedPoint() const { return m_pointer.lastDispatchedPoint; }
    // The file names a drop carries, in drop order.
    static std::vector<CString> GetDroppedFileNames(const IDropData& data);

    // Set by the toolbox; not owned. A new model hears which window it serves.
    void SetToolboxModel(IToolboxModel* model);
    IToolboxModel* GetToolboxModel() const { return m_toolboxModel; }

    // --- State the gestures, hovers and keys of the editor set
    InteractionState GetInteractionState() const;
    // The gesture of that state, as if its press had just been made: for the rules that only ask
    // which gesture runs.
    void SetInteractionState(InteractionState state);
    // Of the selection's move; nothing without one.
    void SetMovedBackOverToolbox(bool on);
    void SetPaintSuppressed(bool on) { m_paint.suppress = on; }
    void SetForcePaint(bool on) { m_paint.force = on; }
    void SetCapturedComponent(CInst* component) { m_pointer.capturedComponent = component; }
    CInst* GetCapturedComponent() const { return m_pointer.capturedComponent; }
    bool IsLeftButtonDown() const { return m_pointer.leftButtonDown; }
    void SetLeftButtonDown(bool down) { m_pointer.leftButtonDown = down; }
    void SetPanPicture(std::unique_ptr<Gdiplus::Bitmap> picture);
    COffscreenBuffer& GetBackBuffer() { return m_backBuffer; }
    COffscreenBuffer& GetModuleBuffer() { return m_moduleBuffer; }
    WindowTimers& GetTimers() { return m_timers; }
    bool IsGuiTimerRunning() const { return m_timers.IsRunning(WindowTimers::kGui); }
    bool IsAnimationTimerRunning() const { return m_timers.IsRunning(WindowTimers::kAnimation); }
    bool IsCodeCheckTimerRunning() const { return m_timers.IsRunning(WindowTimers::kCodeCheck); }
    RecoverySave& GetRecoverySave() { return m_recoverySave; }
    bool IsRecoverySaveTimerRunning() const { return m_recoverySave.IsTimerRunning(); }
    void SetRecoverySaveHandler(IRecoverySaveHandler* handler) { m_recoverySave.SetHandler(handler); }
    void RestartRecoverySave() { m_recoverySave.Restart(); }
    // The timers 1 to 3 of automatic linking: timer 1 after "Complete Delay", then the blinks.
    void StartAutoLinkTimer() { m_autoLink.StartTimer(); }
    UINT_PTR GetAutoLinkTimer() const { return m_autoLink.GetTimer(); }
    int GetAutoLinkBlinkCount() const { return m_autoLink.GetBlinkCount(); }

    void SetNoDirectRedraw(bool on) { m_paint.noDirectRedraw = on; }

    // --- Recording of editing actions and the action list (editor/ActionRecording.h)
    ActionRecording& GetRecording() { return m_recording; }
    const ActionRecording& GetRecording() const { return m_recording; }
    void PerformAction(std::unique_ptr<CAction> action) { m_recording.Perform(std::move(action)); }
    IEditActionFactory& GetActionFactory() { return m_recording.GetFactory(); }
    bool RunActionListEntry(int index) { return m_recording.RunEntry(index); }
    void UpdateActionListHover(POINT point) { m_recording.UpdateHover(point); }
    int GetHoveredActionPosition() const { return m_recording.GetHoveredPosition(); }
    bool GoUpOneModule();
    void RepaintToolbox();
    // The application's main window: owner of the component and schematic menus and receiver of
    // the commands the window passes on. Not owned; none by default.
    void SetMainWindow(CWnd* window) { m_mainWindow = window; }
    static constexpr UINT kFocusModeCommand = 17074;

    // --- The gesture under way (editor/gestures/); points in client pixels
    // The window shows the gesture as under way once its press ran, or from the point where the
    // press calls ShowGestureUnderWay.
    void BeginGesture(std::unique_ptr<SchematicGesture> gesture, POINT point, UINT flags);
    void ShowGestureUnderWay();
    // Called by the gesture that ends; it lives on until the call it ended in returns.
    void EndGesture();
    // The gesture ends at once, recording nothing, and the window is painted again.
    void CancelGesture();
    // Null while none is under way.
    SchematicGesture* GetGesture() const { return m_gestureShown ? m_gesture.get() : nullptr; }
    // Null unless the selection's move runs.
    const SelectionMoveGesture* GetSelectionMove() const;

    // --- Schematic gestures (editor/SchematicGestures.cpp); points in client pixels
    // Schematic pixels, optionally on the grid, taken back to window pixels within the schematic
    // and the client area.
    Gdiplus::PointF SnapToGrid(Gdiplus::PointF windowPoint, bool snap) const;
    void StartPan(POINT point);
    void PanBy(POINT point);
    void EndPan();
    bool HasPanPicture() const { return m_panPicture != nullptr; }
    const Gdiplus::Bitmap* GetPanPicture() const { return m_panPicture.get(); }
    void StartMove(POINT point);
    void DragSelection(POINT previous, POINT point);
    void EndMove(POINT point);
    void StartRubberBand(POINT point, bool shift);
    void DragRubberBand(POINT point, bool shift);
    void EndRubberBand(POINT point, bool shift);
    void StartResize();
    void DragResize(POINT previous, POINT point);
    void EndResize();
    // Schematic pixels; a negative width was dragged to the left. Empty without a band.
    Gdiplus::RectF GetRubberBand() const;
    void DrawRubberBandOverlay(Gdiplus::Graphics* graphics);
    // The drag image shown while modules are dragged over the toolbox; null when none.
    const Gdiplus::Bitmap* GetDragImage() const;

    // --- Keys (editor/SchematicKeys.cpp). The editor's key table runs in run mode 0 when no
    // gesture is under way; every key still reaches the engine's key components.
    // The schematic window that last took the keyboard focus; null until one did.
    static CSchematicWnd* GetActiveSchematicWindow();
    HWND GetFocusReturnWindow() const { return m_focusReturnWindow; }
    // The letter shortcut's component below the single selected one, else at the pointer; false
    // when none was made.
    bool InsertShortcutComponent(std::int16_t typeId);
    void NudgeSelection(UINT key);
    void NudgePanelItems(UINT key);
    void FocusNextByKey();
    void FocusPrevByKey();
    void EnterOrStepForward();
    void ResetViewByKey();
    void ZoomInByKey();
    void ZoomOutByKey();
    // Shows the kinds of the selected components in the toolbox, or takes them away again.
    void ToggleSelectionToolboxItems();
    // Shift+C, D, F, X (editor/SelectionPicture.cpp): the live keys choose the mode. C and F the
    // selected components without marks (the selection is cleared), X and D the selection frame;
    // Ctrl leaves the links out. The picture goes to the clipboard; D and F also save a clipping.
    void CopySelectionPicture();
    // The action list's "Delete" and "Move Into Module".
    void DeleteSelection();
    bool MoveIntoSelectedModule();
    // The key table and what only the keys own (editor/SchematicKeys.h).
    SchematicKeys& GetKeys() { return m_keys; }

    // --- The link commands 17013 to 17017, on the hovered link
    static constexpr UINT kLinkAddBendPointCommand = 17013;
    static constexpr UINT kLinkToggleStraightCommand = 17014;
    static constexpr UINT kLinkDeleteCommand = 17015;
    static constexpr UINT kLinkRemoveBendPointCommand = 17016;
    static constexpr UINT kLinkRemoveAllBendPointsCommand = 17017;
    void OnLinkAddBendPoint();
    void OnLinkToggleStraight();
    void OnLinkDelete();
    void OnLinkRemoveBendPoint();
    void OnLinkRemoveAllBendPoints();

    // --- Component insertion (editor/ComponentInsertion.cpp); points in schematic pixels
    // code > 0: a component type, placed 2 units above the point (edit components at it);
    // code < 0: minus a connector type's code (ComponentTypeForConnectorType). Null when nothing
    // was made.
    InstHandle InsertComponentAt(Gdiplus::PointF point, int code, CInstCustom* target = nullptr);
    // Records the new components as one drop and selects them.
    void RecordInsertedItems(const std::vector<InstHandle>& items);
    // The component made for a link of that type dropped on empty space; 0 for none, below 0 the
    // codes InsertComponentAt takes.
    static int ComponentTypeForConnectorType(ConnectorTypeId type);
    // The component for a link end dropped with Ctrl at end (window pixels); its connector 0 is
    // the link's target. Null when none is made.
    InstHandle CreateComponentForConnector(Gdiplus::PointF end, float zoom, ConnectorTypeId type,
                                           const CString& description, bool shift);

    // --- Files, text and pictures dragged in from other programs (editor/FileDrop.cpp), from the
    // window's drop target. Window points in client pixels, the others in schematic pixels;
    // effects are DROPEFFECT values. A component under the pointer that takes the files gets
    // them in every run mode; otherwise the editor makes components for them.
    // False in a plug-in where the client point is over no component.
    bool TakesDraggedData(POINT point) const;
    DWORD OnDragEnter(const IDropData& data, DWORD keyState, POINT point);
    DWORD OnDragOver(const IDropData& data, DWORD keyState, POINT point);
    void OnDragLeave();
    bool OnDrop(const IDropData& data, DWORD effect, POINT point);
    // Module files, text files and pictures each made and recorded on their own, else the text,
    // else the picture; true when anything was inserted.
    bool InsertDroppedData(const IDropData& data, Gdiplus::PointF point);
    // A copy of the module the file holds; null, said once, when the file cannot be read.
    InstHandle InsertModuleFile(Gdiplus::PointF point, const CString& path, CInstCustom* target = nullptr);

    // --- Link gestures (editor/LinkGestures.cpp); points in client pixels
    // A press on the connector (an output, or an input whose last link is picked up); false when
    // none lies there.
    bool StartLinkDrag(POINT point);
    void DragLinkEnd(POINT previous, POINT point);
    void UpdateLinkPreview(bool ctrl, bool shift);
    void EndLinkDrag(POINT point, UINT flags);
    void CommitLinkDrag(Gdiplus::PointF pressPoint, Gdiplus::PointF point, bool ctrl, bool shift);
    // The link under the point (the hovered one first); a null handle when none.
    LinkHandle LinkAt(POINT point) const;
    // A press on a link: Ctrl deletes it, Shift straightens it, else it bends. False off links.
    bool PressOnLink(POINT point, UINT flags);
    void DeleteHoveredLink();
    void StartBendLink(const LinkHandle& link, POINT point);
    void DragBendPoint(POINT point);
    void EndBendLink();
    // Of the link being drawn, and of the bend point being moved; false, empty or -1 without.
    bool IsLinkEndValid() const;
    Gdiplus::PointF GetLinkEnd() const;
    const Gdiplus::Bitmap* GetLinkPreview() const;
    bool IsLinkPreviewShown() const;
    int GetBendIndex() const;
    void DrawLinkDragOverlay(Gdiplus::Graphics* graphics);
    void DrawBendOverlay(Gdiplus::Graphics* graphics);

    // --- Automatic linking (editor/AutoLinking.h)
    AutoLinking& GetAutoLinking() { return m_autoLink; }
    void StartAutoLink() { m_autoLink.Start(); }
    void AcceptAutoLinkProposals() { m_autoLink.AcceptProposals(); }
    void CreateProposedLinks() { m_autoLink.CreateProposedLinks(); }
    void DropAutoLinkProposals() { m_autoLink.DropProposals(); }
    void RecordPendingLinks() { m_autoLink.RecordPendingLinks(); }
    void DropPendingLinks(bool revert) { m_autoLink.DropPendingLinks(revert); }
    void LinkSelectedByAction() { m_autoLink.LinkSelectedByAction(); }
    const std::vector<ConnectorPair>& GetAutoLinkProposals() const { return m_autoLink.GetProposals(); }
    std::vector<Gdiplus::Rect> GetAutoLinkProposalAreas() const { return m_autoLink.ProposalAreas(); }
    bool IsAutoLinkPending() const { return m_autoLink.IsPending(); }
    std::size_t GetPendingLinkCount() const { return m_autoLink.GetPendingLinkCount(); }
    void DrawAutoLinkOverlay(Gdiplus::Graphics* graphics) { m_autoLink.Draw(graphics); }

    // --- Renaming labels and connector names in place (editor/NameRenaming.h)
    static constexpr DWORD kLabelEditStyle = NameRenaming::kEditStyle;
    static constexpr UINT kLabelEditId = NameRenaming::kEditId;
    NameRenaming& GetRenaming() { return m_renaming; }
    void SetLabelEditor(std::unique_ptr<IInPlaceEditor> editor) { m_renaming.SetEditor(std::move(editor)); }
    void UpdateNameHover(POINT point) { m_renaming.UpdateHover(point); }
    void SetRenameTarget(const InstHandle& component, int connector) { m_renaming.SetTarget(component, connector); }
    const InstHandle& GetRenameTarget() const { return m_renaming.GetTarget(); }
    int GetRenameConnector() const { return m_renaming.GetConnector(); }
    bool IsNameMarked() const { return m_renaming.IsMarked(); }
    bool IsRenaming() const { return m_renaming.IsOpen(); }
    void StartRename() { m_renaming.Start(); }
    void EndRename(const CString& text, bool tab, bool clickedOutside) { m_renaming.End(text, tab, clickedOutside); }
    void DrawNameMark(Gdiplus::Graphics* graphics, bool editing) { m_renaming.DrawMark(graphics, editing); }
    // The press that closed an edit box acts at the cursor, and the button counts as up after it.
    void ReplayLeftPressAtCursor();
    bool IsInShownModule(const CInst* component) const;

    // --- Hover feedback (editor/HoverFeedback.h): cursor, help texts and tooltip for a client
    // point, after every move, press and release.
    HoverFeedback& GetHoverFeedback() { return m_hover; }
    void SetEditorFrame(IEditorFrame* frame) { m_hover.SetFrame(frame); }
    void ReportHelpTexts(const CString& body, const CString& title) { m_hover.ReportHelpTexts(body, title); }
    IToolTip& GetToolTip() { return m_hover.GetToolTip(); }
    void SetToolTip(std::unique_ptr<IToolTip> toolTip);

    // --- Value readouts (editor/ValueReadouts.h): the hovered connector and link, run mode 0
    ValueReadouts& GetReadouts() { return m_readouts; }
    const ValueReadouts& GetReadouts() const { return m_readouts; }
    void UpdateConnectorHover(POINT point) { m_readouts.UpdateConnectorHover(point); }
    const CConnectorBase* GetHoveredConnector() const { return m_readouts.GetHoveredConnector(); }
    void UpdateLinkHover(POINT point) { m_readouts.UpdateLinkHover(point); }
    const LinkHandle& GetHoveredLink() const { return m_readouts.GetHoveredLink(); }
    void DrawConnectorHoverOverlay(Gdiplus::Graphics* graphics) { m_readouts.DrawConnectorHoverOverlay(graphics); }
    void DrawLinkHoverOverlay(Gdiplus::Graphics* graphics) { m_readouts.DrawLinkHoverOverlay(graphics); }
    Gdiplus::RectF GetConnectorReadoutArea() const { return m_readouts.GetConnectorReadoutArea(); }
    Gdiplus::RectF GetLinkReadoutArea() const { return m_readouts.GetLinkReadoutArea(); }

    // --- Connector commands and edit notifications (editor/ConnectorCommands.cpp)
    // "*Delete" or "*Add" (with "$": grouped with the action before), "*Name", "*MoveUp",
    // "*MoveDn"; anything else and a connector number the component lacks do nothing.
    void ApplyConnectorCommand(CInst& component, int connector, const CString& command) override;
    void ChangeConnectorType(CInst& component, int connector, ConnectorTypeId type);
    void NotifyEditEnd(EditEndNotification& record) override;
    void NotifyEmbeddedEditEnd(EmbeddedEditNotification& record) override;

    // --- Front-panel layout gestures (editor/PanelGestures.cpp); points in client pixels
    // The window's front-panel item selection, which the view also draws; not owned. Without one
    // a panel takes no presses.
    void SetGuiSelection(IGuiSelection* selection);
    IGuiSelection* GetGuiSelection() const { return m_panelLayout.selection; }
    // A selected enterable module in panel edit mode, pressed inside its client area and not on
    // its resize corner.
    bool IsPanelPress(const InstHandle& hit, POINT point) const;
    void PanelPress(POINT point, UINT flags, const InstHandle& module);
    // A left press given to the hit component (code 0, the component captured unless one is) when
    // its inner area lies under the point; outside the editor only a module takes one. False when
    // it did not take the press.
    bool PressInnerArea(const InstHandle& hit, POINT point);
    // The client area (state 8) and the resized item (state 11) for the pointer: schematic pixels
    // and grid units.
    Gdiplus::RectF ComputeClientAreaRect(POINT point) const;
    Gdiplus::RectF ComputeItemRect(POINT point) const;
    void DragPanelClientArea(POINT point);
    void DragPanelItem(POINT point);
    void DragPanelSelection(POINT point, UINT flags);
    void DragPanelRubberBand(POINT point, bool shift);
    // False outside states 7 to 12.
    bool EndPanelGesture(POINT point, UINT flags);
    // False when the point lies on no panel of a selected module in panel edit mode.
    bool PanelDoubleClick(POINT point, UINT flags, const InstHandle& module);
    bool PanelContextMenu(POINT point, const InstHandle& module);
    void DrawPanelRubberBandOverlay(Gdiplus::Graphics* graphics);
    // Schematic pixels; a negative width was dragged to the left. Empty without a band.
    Gdiplus::RectF GetPanelRubberBand() const;
    // The module whose panel was pressed last.
    const InstHandle& GetPanelModule() const { return m_panelLayout.module; }
    // Window pixels around the panel's items before and after a change, repainted directly.
    void RedrawPanelArea(const Gdiplus::RectF& before, const Gdiplus::RectF& after);

    // --- ISchematicControlParent
    UINT_PTR ShowContextMenu(POINT point, CMenu& menu) override;
    CWnd* GetWnd() override { return this; }

    // --- IEditorWindow
    void CreateChild(void* parent, int width, int height) override;
    BOOL DestroyWindow() override { return CWnd::DestroyWindow(); }
    bool HasWindow() const override { return m_hWnd != nullptr; }
    void Hide() override { ShowWindow(SW_HIDE); }
    void SetParentWindow(void* parent) override { SetParent(static_cast<HWND>(parent)); }
    void Resize(int width, int height) override;
    void AttachSynth(CSynth* synth) override { m_modifier->AttachSynth(synth); }
    void StartGuiTimer() override;
    void StopGuiTimer() override;
    void RebuildBackBuffer() override;

    // --- ISchematicWindow
    bool IsVisible() override { return IsWindowVisible(); }
    void RedrawNow() override;
    void RedrawComponent(CInst* component) override;
    void RedrawComponentRect(CInst* component, const RECT& rectangle) override;
    void PaintComponentDirect(CInst* component, bool flag) override;
    void RefreshNavStrip(bool currentOnly) override { m_modifier->RefreshNavStrip(currentOnly); }
    void TakeFocus() override { SetFocus(); }
    void CaptureMouse() override { SetCapture(); }
    void ReleaseMouse() override { ::ReleaseCapture(); }
    void RecordStateChange(CInst& component, CStateData* before) override;
    ISchematicControlParent* GetControlParent() override { return this; }
    RECT GetClientRect() override;
    // The selection's bounds (CSchematicModifier::GetSelectionBounds) in window pixels.
    Gdiplus::RectF GetSelectionWindowRect(bool withLinks) override;
    HWND GetWindowHandle() override { return m_hWnd; }
    using CWnd::GetClientRect;

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    void OnSize(UINT type, int width, int height) override;
    BOOL OnEraseBkgnd() override { return FALSE; }
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnCaptureChanged(CWnd* window) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT code, UINT position, CWnd* scrollBar) override;
    void OnVScroll(UINT code, UINT position, CWnd* scrollBar) override;
    // The mouse-move dispatcher: what the pointer is over, its hover feedback and the components'
    // move messages. point: client coordinates.
    virtual void DispatchMouseMove(UINT flags, POINT point, bool fromMessage);
    void OnMouseMove(UINT flags, POINT point) override { DispatchMouseMove(flags, point, true); }
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT screenPoint) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnRButtonDown(UINT flags, POINT point) override;
    void OnRButtonUp(UINT flags, POINT point) override;
    void OnRButtonDblClk(UINT flags, POINT point) override;
    void OnMButtonDown(UINT flags, POINT point) override;
    // 99000 and 99001 (edits ended) and 99003 (the tooltip about to show); others unhandled.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool PaintHeldBack() const;
    // The component under the point when its own hit test answers a record there (and, outside
    // the editor, when it is a module); null otherwise.
    CInst* InnerAreaHit(Gdiplus::PointF schematicPoint) const;
    void SendMoveToInnerArea(Gdiplus::PointF schematicPoint);
    // A reaction may delete the component it went to: the handles of components no longer in
    // the shown module are cleared before anything reads them again.
    void ForgetRemovedComponents();
    Gdiplus::PointF SchematicPointOf(POINT clientPoint) const;
    bool HasChildWindow() const { return GetWindow(GW_CHILD) != nullptr; }
    bool RendersModuleBufferAgain() const;
    // A bitmap of the window rectangle drawn by render (its graphics translated to window
    // pixels), put on the screen at once.
    void DrawDirect(const RECT& windowRect, bool clipToRect, const std::function<void(Gdiplus::Graphics*, const Gdiplus::RectF&)>& render);
    void DirectRedraw(CInst* component, const RECT& windowRect, bool clipToRect);
    void ReportSkippedFrame();

    bool InsertDroppedFile(const CString& path, Gdiplus::PointF point);
    // Let go of without a repaint.
    void DropGesture();
    bool GestureModuleIsGone() const;
    // The gestures (editor/SchematicGestures.cpp).
    void PressOnComponent(POINT point, UINT flags, const InstHandle& hit);
    void PressOnEmptySpace(POINT point, UINT flags);
    // False when no gesture was under way.
    bool ReleaseGesture(POINT point, UINT flags);
    // A selection's move that is not back over the toolbox.
    bool MovingSelectionOffToolbox() const;
    // The right-button menus (editor/SchematicContextMenus.cpp).
    void OpenComponentMenu(POINT point, UINT flags, const InstHandle& hit);
    void OpenEmptySpaceMenu(POINT point);
    void TrackMenuResource(unsigned resource, POINT point, CWnd* owner, const std::function<void(CMenu&)>& prepare);
    void AfterLinkCommand();
    static void ForgetActiveSchematicWindow(const CSchematicWnd* window);
    // Edit notifications.
    BOOL OnEditEnd(EditEndNotification& record);
    BOOL OnEmbeddedEditEnd(EmbeddedEditNotification& record);
    // The whole window now when the redraw mutex is free, else on the next tick: safe while the
    // audio mutex is held.
    void RedrawWithoutWaiting();

    // The parts that reach the window's own state.
    friend class ActionRecording;
    friend class SchematicKeys;

    HoverFeedback m_hover{*this};
    IToolboxModel* m_toolboxModel = nullptr;
    COffscreenBuffer m_backBuffer;
    COffscreenBuffer m_moduleBuffer;
    std::unique_ptr<CSchematicModifier> m_modifier;
    std::unique_ptr<IDropTargetRegistration> m_dropTarget;
    WindowTimers m_timers{*this};
    std::unique_ptr<SchematicGesture> m_gesture;
    bool m_gestureShown = false;
    std::unique_ptr<SchematicGesture> m_endedGesture;
    // The shown module when the gesture began: it is cancelled once another is shown.
    CInstCustom* m_gestureModule = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_panPicture;
    PaintFlags m_paint;
    PointerState m_pointer;
    FileDragState m_fileDrag;
    PanelLayoutState m_panelLayout;
    HWND m_focusReturnWindow = nullptr;
    RecoverySave m_recoverySave{*this};
    ActionRecording m_recording{*this};
    CWnd* m_mainWindow = nullptr;
    AutoLinking m_autoLink{*this};
    SchematicKeys m_keys{*this};
    ValueReadouts m_readouts{*this};
    NameRenaming m_renaming{*this};
};

// Makes the schematic window as the plug-in's editor window.
std::unique_ptr<IEditorWindow> MakeSchematicEditorWindow();
