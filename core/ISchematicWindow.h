#pragma once
// What the engine asks of the schematic window that shows it. The window registers itself with
// the engine while it shows it (CSynth::SetSchematicWindow) and unregisters before it goes away.
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CInst;
class CStateData;
struct EditEndNotification;
struct EmbeddedEditNotification;
// The window side that hosts schematic controls; the module GUIs only hand it on.
class ISchematicControlParent;

class ISchematicWindow {
public:
    virtual ~ISchematicWindow() = default;
    virtual bool IsVisible() = 0;
    // Repaints the whole window at once.
    virtual void RedrawNow() = 0;
    // Repaints one component: all of it, or the part inside a rectangle in window pixels.
    virtual void RedrawComponent(CInst* component) = 0;
    virtual void RedrawComponentRect(CInst* component, const RECT& rectangle) = 0;
    // Draws the component straight onto the window, outside the paint cycle.
    virtual void PaintComponentDirect(CInst* component, bool flag) = 0;
    // The module navigator's thumbnails: all of them, or only the current item's.
    virtual void RefreshNavStrip(bool currentOnly) = 0;
    virtual void TakeFocus() = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() {}
    // Records an undoable change of the component from the state before to its current state.
    virtual void RecordStateChange(CInst& component, CStateData* before) = 0;
    // An edit of the component's connectors, run at once as an undoable action: "*Add" inserts a
    // connector after the numbered one, "*Delete" deletes it, and a "$" puts the action in the
    // undo step of the one before. Connectors are numbered inputs first, then outputs. A window
    // without connector editing ignores it.
    virtual void ApplyConnectorCommand(CInst& component, int connector, const CString& command) {
        (void)component, (void)connector, (void)command;
    }
    // An embedded code editor lost the focus (notification 99001): the record holds the snapshots
    // from before and after the edit. A window without undo drops them.
    virtual void NotifyEmbeddedEditEnd(EmbeddedEditNotification& record) { (void)record; }
    // An edit box's in-place edit ended (notification 99000); the record is the sender's for the
    // call. A window without undo ignores it.
    virtual void NotifyEditEnd(EditEndNotification& record) { (void)record; }
    // The next repaint draws everything, not only what was invalidated.
    virtual void SetFullRedraw() {}
    virtual ISchematicControlParent* GetControlParent() { return nullptr; }
    // The bounding rectangle of the current selection in window pixels, with or without its links.
    virtual Gdiplus::RectF GetSelectionWindowRect(bool withLinks) {
        (void)withLinks;
        return Gdiplus::RectF();
    }
    virtual RECT GetClientRect() { return RECT{}; }
    // The window's handle in the window layer; null for a window that is not one of its windows.
    virtual HWND GetWindowHandle() { return nullptr; }
    // The editing application's main window, which takes the notifications of
    // core/MainWindowNotifications.h; null when there is none.
    virtual HWND GetMainWindowHandle() { return nullptr; }
    // Repaints that window rectangle at once; an empty one is ignored.
    virtual void RedrawRect(const Gdiplus::Rect& rectangle) { (void)rectangle; }
};
