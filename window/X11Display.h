#pragma once
// The window back end of the plug-in in a host: one Xlib connection for the process ($DISPLAY),
// opened with the first window and kept until the server goes away. Our windows are X windows
// (children of the host's window id, or override-redirect popups), drawn on with cairo-xlib; X
// events become WM_ messages posted to the windows' queues, read by PumpEvents from the editor's
// idle call and whenever the connection's descriptor has data. Errors of requests on our
// connection are swallowed (a host window that vanished must not end the host); when the server
// goes away every window is destroyed and the next window opens a new connection.
#include <map>
#include <memory>
#include <vector>

#include "window/WindowBackend.h"

typedef struct _XDisplay Display;
union _XEvent;
class X11Clipboard;

class X11Display : public WindowBackend {
public:
    X11Display();
    ~X11Display() override;

    bool IsConnected() const { return m_display != nullptr; }
    // The connection's descriptor, -1 without one.
    int GetDescriptor() const;
    // Closes the connection while no window is left; false when windows remain.
    bool Disconnect();
    // Requests the server has refused on our connection since the connection opened.
    int GetRefusedRequests() const { return m_refused; }
    // The X window of one of our windows; 0 for none.
    unsigned long NativeWindowOf(HWND hwnd);
    // The connection for a service that has no window of ours (the clipboard), opened when there is
    // none; null (the error says why) without a server, or while a lost one is not yet closed.
    Display* ServiceConnection(CString& error);
    // Counts the connections opened: a service whose count differs lost what it had on the server.
    unsigned GetConnectionSerial() const { return m_connectionSerial; }
    // The server went away; Xlib may not be called on the connection any more.
    bool IsConnectionLost() const { return m_lost; }
    // The open connection; null without one, or once it is lost.
    Display* GetConnection() const { return m_lost ? nullptr : m_display; }
    // Sees every event before our windows do (not owned; null for none).
    void SetClipboardEvents(X11Clipboard* clipboard) { m_clipboard = clipboard; }
    X11Clipboard* GetClipboardEvents() const { return m_clipboard; }

    bool CreateNative(CWnd& window, CString& error) override;
    void DestroyNative(CWnd& window) override;
    void ShowNative(CWnd& window, bool show) override;
    bool ReparentNative(CWnd& window, CString& error) override;
    void MoveNative(CWnd& window) override;
    void NameChanged(CWnd& window) override;
    void StyleChanged(CWnd& window) override;
    cairo_surface_t* BeginPaint(CWnd& window) override;
    void EndPaint(CWnd& window, cairo_surface_t* surface) override;
    void SetFocusNative(CWnd& window) override;
    void SetForeignFocus(HWND native) override;
    void SetCaptureNative(CWnd* window) override;
    void SetOwnerNative(CWnd& window, HWND owner) override;
    void CursorChanged(CWnd& window) override;
    void ShowPointer(bool show) override;
    bool WarpPointer(POINT screenPoint) override;
    bool GetPointer(POINT& screenPoint) override;
    HWND WindowAt(POINT screenPoint) override;
    POINT ClientOrigin(const CWnd& window) override;
    SIZE ScreenSize() override;
    RECT WorkArea() override;
    UINT_PTR TrackPopupMenu(const CMenu& menu, POINT screenPoint, CWnd* owner) override;
    int MenuItemHeight() override;
    void PumpEvents(int timeoutMs) override;
    bool RegisterDropTarget(CWnd& window, IDropTarget* target) override;
    void RevokeDropTarget(CWnd& window) override;
    void ShowDragImage(cairo_surface_t* picture, POINT screenTopLeft) override;
    void MoveDragImage(POINT screenTopLeft) override;
    void HideDragImage() override;
    void ShowToolTip(const CString& text, cairo_surface_t* picture, POINT screenTopLeft) override;
    void HideToolTip() override;
    unsigned long GetToolTipWindow() const { return m_toolTipWindow; }
    // The drag image's X window, 0 while none is shown; whether it is drawn with an alpha channel.
    unsigned long GetDragImageWindow() const { return m_dragImage.window; }
    bool IsDragImageTranslucent() const { return m_dragImage.translucent; }

    // For the error handlers.
    bool Owns(Display* display) const { return display && (display == m_display || display == m_lostDisplay); }
    void OnRequestRefused(Display* display);
    void OnConnectionLost(Display* display);

private:
    struct Native;
    struct MenuRun;
    bool Connect(CString& error);
    bool ParentWindow(const CWnd& window, unsigned long& parent, CString& error);
    bool WindowExists(unsigned long window);
    void HandleEvent(_XEvent& event);
    // XDND: drags of other clients over our windows (window/X11DragAndDrop.cpp).
    struct DragAndDrop;
    struct DragAndDropDeleter {
        void operator()(DragAndDrop* state) const;
    };
    // True for an event of a drag, handled.
    bool HandleDragAndDropEvent(_XEvent& event);
    // Sets or removes the XdndAware property of one of our X windows.
    void MarkDropAware(unsigned long xWindow, bool aware);
    IDropTarget* DropTargetOf(HWND hwnd);
    // Before the connection closes, or after it is lost (then nothing goes to the server).
    void EndDragAndDrop(bool connectionAlive);
    void Lose();
    unsigned long CursorFor(HCURSOR cursor);
    // A top-level window with a caption: the window manager's frame, close box and size hints.
    static bool IsFramed(const CWnd& window);
    void ApplySizeHints(const CWnd& window, unsigned long xWindow);
    Native* Find(HWND hwnd);
    // A pointer event's modifiers into the key-state table. Its state says only that an Alt
    // modifier is down, not which key: our key events tell, in the order of the events; without
    // them (the keys went to another client) the keymap is asked.
    void ReportModifierKeys(unsigned state);
    void TrackAltKey(unsigned keycode, bool press);
    void ReadAltKeycodes();

    Display* m_display = nullptr;
    // A connection whose server went away, never called again.
    Display* m_lostDisplay = nullptr;
    bool m_lost = false;
    int m_refused = 0;
    unsigned m_connectionSerial = 0;
    X11Clipboard* m_clipboard = nullptr;
    bool m_pointerHidden = false;
    std::map<HWND, std::unique_ptr<Native>> m_natives;
    std::map<unsigned long, HWND> m_byWindow;
    std::map<std::uintptr_t, unsigned long> m_cursors;
    unsigned long m_blankCursor = 0;
    // The atoms of the close box's message.
    unsigned long m_protocolsAtom = 0;
    unsigned long m_deleteWindowAtom = 0;
    // The last press, for double clicks.
    HWND m_lastPressWindow = nullptr;
    unsigned m_lastPressButton = 0;
    unsigned long m_lastPressTime = 0;
    POINT m_lastPressAt{};
    // The keycodes of the left Alt and of the right one (Alt_R, or ISO_Level3_Shift where the
    // layout puts it there), and the modifier bit of the latter.
    std::vector<unsigned char> m_leftAltKeys, m_rightAltKeys;
    unsigned m_level3Mask = 0;
    bool m_altHandsKnown = false;
    bool m_leftAltHeld = false, m_rightAltHeld = false;
    MenuRun* m_menu = nullptr;
    // The drag image's override-redirect window (window/X11DragImage.cpp).
    struct DragImage {
        unsigned long window = 0;
        unsigned long colormap = 0;
        bool translucent = false;
    } m_dragImage;
    // The tooltip's override-redirect window (window/X11ToolTip.cpp).
    unsigned long m_toolTipWindow = 0;
    std::unique_ptr<DragAndDrop, DragAndDropDeleter> m_dnd;
};

X11Display& GetX11Display();
