#pragma once
// The one window a schematic is shown in: in the plug-in (run mode 2) the editor window inside the
// host's, showing the top module's front panel; in the editor (run mode 0) also the editing view.
// It takes the messages and hands them to its parts, one accessor each (editor/README.md).
#include <functional>
#include <memory>

#include "core/IEditorWindow.h"
#include "core/ISchematicControlParent.h"
#include "editor/ActionRecording.h"
#include "editor/AutoLinking.h"
#include "editor/CSchematicModifier.h"
#include "editor/ComponentInsertion.h"
#include "editor/FileDrop.h"
#include "editor/GuiSelection.h"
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

class CIOModifierWnd;
class IToolboxModel;

class CSchematicWnd : public CWnd, public ISchematicControlParent, public IEditorWindow {
public:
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
    // The selection's centre, or the window's, stays put when the shown module's zoom changed.
    void RecentreAfterZoom(float oldZoom, float newZoom);
    // Through schematic pixels (on the grid when snap) back to window pixels within the client area.
    Gdiplus::PointF SnapToGrid(Gdiplus::PointF windowPoint, bool snap) const;
    Gdiplus::PointF SchematicPointOf(POINT clientPoint) const;
    bool IsInShownModule(const CInst* component) const;
    // Set by the toolbox; not owned. A new model hears which window it serves.
    void SetToolboxModel(IToolboxModel* model);
    IToolboxModel* GetToolboxModel() const { return m_toolboxModel; }
    void RepaintToolbox();
    // The application's: owns the menus and receives the commands passed on. Not owned; none by default.
    void SetMainWindow(CWnd* window) { m_mainWindow = window; }
    void SetEditorFrame(IEditorFrame* frame) { m_hover.SetFrame(frame); }
    // The press that closed an edit box acts at the cursor, and the button counts as up after it.
    void ReplayLeftPressAtCursor();
    // The hit component's inner area takes a left press (editor/CSchematicWnd.cpp); false if not.
    bool PressInnerArea(const InstHandle& hit, POINT point);
    // A reaction may delete its component: handles gone from the shown module are cleared.
    void ForgetRemovedComponents();
    // --- The parts (editor/README.md)
    PointerState& GetPointer() { return m_pointer; }
    WindowPainting& GetPainting() { return m_painting; }
    WindowTimers& GetTimers() { return m_timers; }
    RecoverySave& GetRecoverySave() { return m_recoverySave; }
    ActionRecording& GetRecording() { return m_recording; }
    const ActionRecording& GetRecording() const { return m_recording; }
    GestureSlot& GetGestures() { return m_gestures; }
    LinkEditing& GetLinks() { return m_links; }
    PanelLayout& GetPanelLayout() { return m_panelLayout; }
    GuiSelection& GetGuiSelection() { return m_guiSelection; }
    const GuiSelection& GetGuiSelection() const { return m_guiSelection; }
    FileDrop& GetFileDrop() { return m_fileDrop; }
    ComponentInsertion& GetInsertion() { return m_insertion; }
    AutoLinking& GetAutoLinking() { return m_autoLink; }
    NameRenaming& GetRenaming() { return m_renaming; }
    // The rename box closed with this text (tab: ended by Tab; clickedOutside: by a click outside it).
    void CommitLabelEdit(const CString& text, bool tab, bool clickedOutside) { m_renaming.End(text, tab, clickedOutside); }
    HoverFeedback& GetHoverFeedback() { return m_hover; }
    ValueReadouts& GetReadouts() { return m_readouts; }
    SchematicKeys& GetKeys() { return m_keys; }
    void PerformAction(std::unique_ptr<CAction> action) { m_recording.Perform(std::move(action)); }
    void ToggleSyncWithSource() { m_recording.ToggleSyncWithSource(); }
    void StartSyncMode() { m_recording.StartSyncMode(); }
    IEditActionFactory& GetActionFactory() { return m_recording.GetFactory(); }
    InteractionState GetInteractionState() const { return m_gestures.State(); }

    // --- Keys (editor/SchematicKeys.cpp); the key commands' work is the keys' part's
    void ResetViewByKey();
    void ZoomInByKey();
    void ZoomOutByKey();
    void DeleteSelection();
    bool GoUpOneModule();

    // --- ISchematicControlParent (editor/ConnectorCommands.cpp)
    void ApplyConnectorCommand(CInst& component, int connector, const CString& command) override;
    void ChangeConnectorType(CInst& component, int connector, ConnectorTypeId type);
    void PerformConnectorTypeChange(const InstHandle& component, int connector, ConnectorTypeId type);
    // The connector editor popup at the screen point, holding the capture; false (and nothing
    // shown) when its window could not be made.
    bool ShowConnectorEditor(POINT screenPoint, const InstHandle& component, int connector);
    // The open connector editor, or null; the popup tells the window when it goes.
    CIOModifierWnd* GetConnectorEditor() const { return m_connectorEditor; }
    void ForgetConnectorEditor(const CIOModifierWnd* editor) {
        if (m_connectorEditor == editor) m_connectorEditor = nullptr;
    }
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
    Gdiplus::RectF GetSelectionWindowRect(bool withLinks) override; // GetSelectionBounds in window pixels
    HWND GetWindowHandle() override { return m_hWnd; }
    HWND GetMainWindowHandle() override { return m_mainWindow ? m_mainWindow->GetSafeHwnd() : nullptr; }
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
    // What the pointer is over, its hover feedback and the components' move messages.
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
    // Null unless the component's own hit test answers there (outside the editor: a module's).
    CInst* InnerAreaHit(Gdiplus::PointF schematicPoint) const;
    void SendMoveToInnerArea(Gdiplus::PointF schematicPoint);
    // The right-button menus (editor/SchematicContextMenus.cpp).
    void OpenComponentMenu(POINT point, UINT flags, const InstHandle& hit);
    void OpenEmptySpaceMenu(POINT point);
    void TrackMenuResource(unsigned resource, POINT point, CWnd* owner, const std::function<void(CMenu&)>& prepare);
    // The parts that reach the window's own state.
    friend class ActionRecording;
    friend class PanelLayout;
    friend class SchematicKeys;

    HoverFeedback m_hover{*this};
    IToolboxModel* m_toolboxModel = nullptr;
    WindowPainting m_painting{*this};
    // The front-panel item selection of the module laid out in panel edit mode.
    GuiSelection m_guiSelection;
    std::unique_ptr<CSchematicModifier> m_modifier;
    FileDrop m_fileDrop{*this};
    WindowTimers m_timers{*this};
    GestureSlot m_gestures{*this};
    PointerState m_pointer;
    PanelLayout m_panelLayout{*this};
    RecoverySave m_recoverySave{*this};
    ActionRecording m_recording{*this};
    CWnd* m_mainWindow = nullptr;
    CIOModifierWnd* m_connectorEditor = nullptr;
    AutoLinking m_autoLink{*this};
    SchematicKeys m_keys{*this};
    ValueReadouts m_readouts{*this};
    NameRenaming m_renaming{*this};
    LinkEditing m_links{*this};
    ComponentInsertion m_insertion{*this};
};

// Makes the schematic window as the plug-in's editor window.
std::unique_ptr<IEditorWindow> MakeSchematicEditorWindow();
