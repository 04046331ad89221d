#pragma once
// The native side of the window layer, one per process: what CWnd asks of a display. Two back
// ends implement it: HeadlessScreen (an ARGB image for a screen; the default) and X11Display
// (Xlib with cairo-xlib, for the plug-in in a host). Every call comes from the windows' thread.
#include "platform/mfc/CString.h"
#include "window/WinUser.h"

class CMenu;
class CWnd;
class IDropTarget;
typedef struct _cairo_surface cairo_surface_t;

class WindowBackend {
public:
    virtual ~WindowBackend();

    // Makes the native window of a window whose handle, style, rectangle and parent are set;
    // false with the reason in error (a native parent that does not exist, no display).
    virtual bool CreateNative(CWnd& window, CString& error) = 0;
    virtual void DestroyNative(CWnd& window) = 0;
    virtual void ShowNative(CWnd& window, bool show) = 0;
    // The window's parent (GetParentHandle or GetNativeParent, none: top-level) changed.
    virtual bool ReparentNative(CWnd& window, CString& error) = 0;
    // The window's placement changed.
    virtual void MoveNative(CWnd& window) = 0;
    // The window's name (a top-level window's title) or its style changed.
    virtual void NameChanged(CWnd&) {}
    virtual void StyleChanged(CWnd&) {}

    // A surface over the client area (null: nothing can be drawn); EndPaint shows what was drawn.
    virtual cairo_surface_t* BeginPaint(CWnd& window) = 0;
    virtual void EndPaint(CWnd& window, cairo_surface_t* surface) = 0;

    virtual void SetFocusNative(CWnd& window) = 0;
    // The focus to a window that is not ours (a host's window id).
    virtual void SetForeignFocus(HWND native) = 0;
    // A top-level window (a dialog) stays above its owner's top-level window; nothing where the
    // screen has no stacking of its own.
    virtual void SetOwnerNative(CWnd& window, HWND owner) { (void)window, (void)owner; }
    // Null ends the capture.
    virtual void SetCaptureNative(CWnd* window) = 0;
    // The cursor the window shows changed (CWnd::GetShownCursor).
    virtual void CursorChanged(CWnd& window) = 0;
    virtual void ShowPointer(bool show) = 0;
    virtual bool WarpPointer(POINT screenPoint) = 0;
    virtual bool GetPointer(POINT& screenPoint) = 0;
    // Our window at a screen point, the topmost child; null over other windows or none.
    virtual HWND WindowAt(POINT screenPoint) = 0;
    // The screen position of the window's client origin.
    virtual POINT ClientOrigin(const CWnd& window) = 0;

    virtual SIZE ScreenSize() = 0;
    // The screen less the desktop's panels.
    virtual RECT WorkArea() = 0;

    // Runs the menu modally at a screen point; the chosen command id, 0 when dismissed.
    virtual UINT_PTR TrackPopupMenu(const CMenu& menu, POINT screenPoint, CWnd* owner) = 0;
    // The height of one item row of those menus (GetSystemMetrics' SM_CYMENUSIZE).
    virtual int MenuItemHeight() = 0;

    // A picture that follows the pointer across windows (a drag image), its top-left at a screen
    // point: translucent where the screen composes windows, else opaque; the pointer passes through
    // it. Showing a new picture replaces the shown one; a null picture hides it.
    virtual void ShowDragImage(cairo_surface_t* picture, POINT screenTopLeft) = 0;
    virtual void MoveDragImage(POINT screenTopLeft) = 0;
    virtual void HideDragImage() = 0;

    // The tooltip: its picture (MakeToolTipPicture) with its top-left at a screen point, above
    // every window and passed through by the pointer; a new one replaces the shown one.
    virtual void ShowToolTip(const CString& text, cairo_surface_t* picture, POINT screenTopLeft) = 0;
    virtual void HideToolTip() = 0;

    // The window takes drags from other programs through the target (not owned; revoked before the
    // target or the window goes); false where the screen has no drag and drop.
    virtual bool RegisterDropTarget(CWnd& window, IDropTarget* target) = 0;
    virtual void RevokeDropTarget(CWnd& window) = 0;

    // Turns pending native events into messages of the windows' queues; waits at most timeoutMs
    // for the first one.
    virtual void PumpEvents(int timeoutMs) = 0;
};

class HeadlessScreen;
HeadlessScreen& GetHeadlessScreen();

// The process's back end: the headless screen unless another was installed.
WindowBackend& GetWindowBackend();
// Installs a back end (not owned; null: the headless screen) while no window exists; false and
// nothing changed when windows exist.
bool SetWindowBackend(WindowBackend* backend);
// Every window of the process, children first, destroyed as DestroyWindow does it (a back end
// whose display went away).
void DestroyAllWindowsOfBackend();
