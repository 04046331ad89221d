#pragma once
// The one window a schematic is shown in. In the plug-in (run mode 2) it is the editor window
// inside the host's window, showing the top module's front panel; in the editor (run mode 0) it
// is also the editing view. It takes the messages and hands them to its parts, each reached
// through one accessor (editor/README.md lists them).
#include <functional>
#include <memory>

#include "core/IEditorWindow.h"
#include "core/ISchematicControlParent.h"
#include "editor/ActionRecording.h"
#include "editor/AutoLinking.h"
#include "editor/CSchematicModifier.h"
#include "editor/ComponentInsertion.h"
#include "editor/FileDrop.h"
#include "editor/GestureSlot.h"
#include "editor/HoverFeedback.h"
#include "editor/LinkEditing.h"
#include "editor/NameRenaming.h"
#include "editor/PanelLayout.h"
#include "editor/PointerState.h"
#include "editor/RecoverySave.h"
#include "editor/SchematicKeys.h"
#include "editor/ValueReadouts.h"
#include "editor/WindowPainting.h"
#include "editor/WindowTimers.h"
#include "window/CWnd.h"

class IToolboxModel;

class CSchematicWnd : public CWnd, public ISchematicControlParent, public IEditorWindow {
public:
    static constexpr UINT kFocusModeCommand = 17074;
    using InteractionState = GestureSlot::InteractionState;
    using enum GestureSlot::InteractionState;

    CSchematicWnd();
    ~CSchematicWnd() override;

    CSchematicModifier& GetModifier() { return *m_modifier; }
    const CSchematicModifier& GetModifier() const { return *m_modifier; }
    // Painting (editor/WindowPainting.h).
    void PaintTo(Gdiplus::Graphics* target, const Gdiplus::Rect* area = nullptr) { m_painting.PaintTo(target, area); }
    void DrawOverlays(Gdiplus::Graphics* target) { m_painting.DrawOverlays(target); }
    void DrawPanPicture(Gdiplus::Graphics* target, const Gdiplus::RectF& area) { m_painting.DrawPanPicture(target, area); }
    void RedrawRect(const Gdiplus::Rect& rectangle) override { m_painting.RedrawRect(rectangle); }
    void RedrawComponentEdges(CInst* component, bool limit) { m_painting.RedrawComponentEdges(component, limit); }
    void RedrawSelection() { m_painting.RedrawSelection(); }
    // Runs the mouse-move handling again at the cursor with the live Shift and Ctrl state.
    void RedispatchMouseMove();
    // The scroll offset after the shown module's zoom changed: the selection's centre, or the
    // point at the window's centre, stays at the centre.
    void RecentreAfterZoom(float oldZoom, float newZoom);
    // Schematic pixels, optionally on the grid, taken back to window pixels within the schematic
    // and the client area.
    Gdiplus::PointF SnapToGrid(Gdiplus::PointF windowPoint, bool snap) const;
    Gdiplus::PointF SchematicPointOf(POINT clientPoint) const;
    bool IsInShownModule(const CInst* component) const;
    // Set by the toolbox; not owned. A new model hears which window it serves.
    void SetToolboxModel(IToolboxModel* model);
    IToolboxModel* GetToolboxModel() const { return m_toolboxModel; }
    void RepaintToolbox();
    // The application's main window: owner of the component and schematic menus and receiver of
    // the commands the window passes on. Not owned; none by default.
    void SetMainWindow(CWnd* window) { m_mainWindow = window; }
    void SetEditorFrame(IEditorFrame* frame) { m_hover.SetFrame(frame); }
    void SetToolTip(std::unique_ptr<IToolTip> toolTip);
    // The press that closed an edit box acts at the cursor, and the button counts as up after it.
    void ReplayLeftPressAtCursor();
    // A left press given to the hit component (code 0, the component captured unless one is) when
    // its inner area lies under the point; outside the editor only a module takes one. False when
    // it did not take the press.
    bool PressInnerArea(const InstHandle& hit, POINT point);

    // --- The parts (editor/README.md)
    PointerState& GetPointer() { return m_pointer; }
    const PointerState& GetPointer() const { return m_pointer; }
    WindowPainting& GetPainting() { return m_painting; }
    WindowTimers& GetTimers() { return m_timers; }
    RecoverySave& GetRecoverySave() { return m_recoverySave; }
    ActionRecording& GetRecording() { return m_recording; }
    const ActionRecording& GetRecording() const { return m_recording; }
    GestureSlot& GetGestures() { return m_gestures; }
    const GestureSlot& GetGestures() const { return m_gestures; }
    LinkEditing& GetLinks() { return m_links; }
    const LinkEditing& GetLinks() const { return m_links; }
    PanelLayout& GetPanelLayout() { return m_panelLayout; }
    const PanelLayout& GetPanelLayout() const { return m_panelLayout; }
    FileDrop& GetFileDrop() { return m_fileDrop; }
    ComponentInsertion& GetInsertion() { return m_insertion; }
    AutoLinking& GetAutoLinking() { return m_autoLink; }
    NameRenaming& GetRenaming() { return m_renaming; }
    HoverFeedback& GetHoverFeedback() { return m_hover; }
    ValueReadouts& GetReadouts() { return m_readouts; }
    const ValueReadouts& GetReadouts() const { return m_readouts; }
    SchematicKeys& GetKeys() { return m_keys; }

    // --- Forwards to the parts
    void PerformAction(std::unique_ptr<CAction> action) { m_recording.Perform(std::move(action)); }
    IEditActionFactory& GetActionFactory() { return m_recording.GetFactory(); }
    InteractionState GetInteractionState() const { return m_gestures.State(); }

    // --- Keys and the key commands' work (editor/SchematicKeys.cpp, editor/SelectionPicture.cpp)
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
    // Shift+C, D, F, X: the live keys choose the mode. C and F the selected components without
    // marks (the selection is cleared), X and D the selection frame; Ctrl leaves the links out.
    // The picture goes to the clipboard; D and F also save a clipping.
    void CopySelectionPicture();
    // The action list's "Delete" and "Move Into Module".
    void DeleteSelection();
    bool MoveIntoSelectedModule();
    bool GoUpOneModule();

    // --- ISchematicControlParent (editor/ConnectorCommands.cpp)
    // "*Delete" or "*Add" (with "$": grouped with the action before), "*Name", "*MoveUp",
    // "*MoveDn"; anything else and a connector number the component lacks do nothing.
    void ApplyConnectorCommand(CInst& component, int connector, const CString& command) override;
    void ChangeConnectorType(CInst& component, int connector, ConnectorTypeId type);
    void NotifyEditEnd(EditEndNotification& record) override;
    void NotifyEmbeddedEditEnd(EmbeddedEditNotification& record) override;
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
    void RebuildBackBuffer() override { m_painting.RebuildBackBuffer(); }

    // --- ISchematicWindow
    bool IsVisible() override { return IsWindowVisible(); }
    void RedrawNow() override { m_painting.RedrawNow(); }
    void RedrawComponent(CInst* component) override { m_painting.RedrawComponent(component); }
    void RedrawComponentRect(CInst* component, const RECT& rectangle) override { m_painting.RedrawComponentRect(component, rectangle); }
    void PaintComponentDirect(CInst* component, bool limit) override { m_painting.RedrawComponentEdges(component, limit); }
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
    void OnPaint() override { m_painting.Paint(); }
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
    // The component under the point when its own hit test answers a record there (and, outside
    // the editor, when it is a module); null otherwise.
    CInst* InnerAreaHit(Gdiplus::PointF schematicPoint) const;
    void SendMoveToInnerArea(Gdiplus::PointF schematicPoint);
    // A reaction may delete the component it went to: the handles of components no longer in
    // the shown module are cleared before anything reads them again.
    void ForgetRemovedComponents();
    bool HasChildWindow() const { return GetWindow(GW_CHILD) != nullptr; }
    // The left press rules' places (editor/SchematicGestures.cpp) and the right-button menus
    // (editor/SchematicContextMenus.cpp).
    void PressOnComponent(POINT point, UINT flags, const InstHandle& hit);
    void PressOnEmptySpace(POINT point, UINT flags);
    void OpenComponentMenu(POINT point, UINT flags, const InstHandle& hit);
    void OpenEmptySpaceMenu(POINT point);
    void TrackMenuResource(unsigned resource, POINT point, CWnd* owner, const std::function<void(CMenu&)>& prepare);
    static void ForgetActiveSchematicWindow(const CSchematicWnd* window);
    BOOL OnEditEnd(EditEndNotification& record);
    BOOL OnEmbeddedEditEnd(EmbeddedEditNotification& record);

    // The parts that reach the window's own state.
    friend class ActionRecording;
    friend class FileDrop;
    friend class PanelLayout;
    friend class SchematicKeys;

    HoverFeedback m_hover{*this};
    IToolboxModel* m_toolboxModel = nullptr;
    WindowPainting m_painting{*this};
    std::unique_ptr<CSchematicModifier> m_modifier;
    FileDrop m_fileDrop{*this};
    WindowTimers m_timers{*this};
    GestureSlot m_gestures{*this};
    PointerState m_pointer;
    PanelLayout m_panelLayout{*this};
    HWND m_focusReturnWindow = nullptr;
    RecoverySave m_recoverySave{*this};
    ActionRecording m_recording{*this};
    CWnd* m_mainWindow = nullptr;
    AutoLinking m_autoLink{*this};
    SchematicKeys m_keys{*this};
    ValueReadouts m_readouts{*this};
    NameRenaming m_renaming{*this};
    LinkEditing m_links{*this};
    ComponentInsertion m_insertion{*this};
};

// Makes the schematic window as the plug-in's editor window.
std::unique_ptr<IEditorWindow> MakeSchematicEditorWindow();
