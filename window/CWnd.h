#pragma once
// The framework window: a window handle with its state (style, rectangle, parent, update area,
// timers, scroll positions) and the message handlers the system's windows override. The native
// window behind it belongs to the process's window back end (window/WindowBackend.h): headless
// in tests, an X11 window in a host. Windows live on the thread that created them; every call
// here belongs to that thread.
//
// Messages reach a window through the thread's message queue (PostMessage, pumped by the owner
// of the thread) or at once (SendMessage). A posted key or wheel message first passes the input
// filters, the key-state table and the PreTranslateMessage of the window and its parents; then
// WindowProc turns it into the matching On... handler. Default() runs the default processing of
// the message being handled.
#include <cstdint>
#include <memory>
#include <set>

#include "platform/mfc/CString.h"
#include "window/WinUser.h"

namespace Gdiplus {
class Graphics;
}
typedef struct _cairo_surface cairo_surface_t;

struct ScrollState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

class CWnd {
public:
    CWnd();
    // Destroys the window when it still has one.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The window object of one of our handles; null for anything else (a host's window, a
    // destroyed one).
    static CWnd* FromHandle(HWND hwnd);

    // parent: one of our windows, a native window of the back end (the host's window id), or
    // null (a top-level window). A parent that does not exist fails with a message on the debug
    // output and leaves no window. WM_CREATE and WM_SIZE are sent before it returns; -1 from
    // OnCreate destroys the window again and fails.
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, UINT_PTR id = 0, void* param = nullptr);
    // WM_DESTROY to the window and then to its children, their timers killed, focus and capture
    // given up, the native window destroyed. False without a window.
    virtual BOOL DestroyWindow();
    BOOL IsWindow() const { return m_hWnd != nullptr; }

    // WM_SHOWWINDOW (wParam: shown) first, when the state changes.
    BOOL ShowWindow(int command);
    // It and every parent of ours carry WS_VISIBLE.
    BOOL IsWindowVisible() const;
    // Null makes it a top-level window; answers the previous parent.
    HWND SetParent(HWND parent);
    HWND GetParentHandle() const { return m_parent; }
    CWnd* GetParent() const { return FromHandle(m_parent); }
    // The window text through WM_SETTEXT and WM_GETTEXT: the name for a plain window, the content
    // of a control.
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    DWORD GetStyle() const { return m_style; }
    // Removes, then adds style bits (WS_VISIBLE, WS_CHILD and WS_POPUP stay as they are); the back
    // end applies what it can show of them (X11: a fixed size without WS_THICKFRAME).
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    DWORD GetExStyle() const { return m_exStyle; }
    const CString& GetWindowName() const { return m_name; }
    UINT_PTR GetDlgCtrlID() const { return m_id; }

    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    // (0, 0, width, height).
    void GetClientRect(RECT* rect) const;
    // Position and size in the parent's client coordinates (screen for a top-level window).
    RECT GetPlacement() const { return m_rect; }
    void GetWindowRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ScreenToClient(POINT* point) const;

    // The update area: a rectangle growing to hold every invalidated one. A window with an update
    // area gets one WM_PAINT; painting (CPaintDC) or ValidateRect empties it.
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    BOOL GetUpdateRect(RECT* rect, BOOL erase = FALSE) const;
    // Sends WM_PAINT now when the update area is not empty and the window is visible.
    void UpdateWindow();

    CWnd* SetFocus();
    static HWND GetFocus();
    CWnd* SetCapture();
    static HWND GetCapture();

    int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minimum, int* maximum) const;

    // GW_CHILD: the first child; GW_HWNDNEXT: the next sibling; null when none.
    CWnd* GetWindow(UINT command) const;
    // The child (of ours) whose rectangle holds the client point, or this window.
    CWnd* ChildWindowFromPoint(POINT point) const;
    BOOL IsChild(const CWnd* window) const;

    // Timers of the window through the thread's queue: WM_TIMER with the id.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // True when the message is consumed before it is dispatched.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    // The default processing of the back end for any window: WM_PAINT validates, WM_SETCURSOR
    // sets the class cursor (the arrow), WM_SETTEXT and WM_GETTEXT keep the name, everything else
    // answers 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // For the back ends: the native window lost the input focus (WM_KILLFOCUS when it had ours),
    // or was resized from outside (the new size stored, WM_SIZE, and a repaint).
    void OnNativeFocusLost();
    void OnNativeResized(int width, int height);

    // For the back ends: the cursor the window shows while the pointer is over it.
    HCURSOR GetShownCursor() const { return m_cursor; }
    void SetShownCursor(HCURSOR cursor) { m_cursor = cursor; }
    bool IsTrackingLeave() const { return m_trackingLeave; }
    void SetTrackingLeave(bool on) { m_trackingLeave = on; }
    std::uintptr_t GetNativeParent() const { return m_nativeParent; }
    DWORD GetThreadId() const { return m_threadId; }

protected:
    virtual int OnCreate(LPCREATESTRUCT createStruct);
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int width, int height);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd();
    virtual void OnTimer(UINT_PTR id);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual void OnMouseLeave();
    // point: screen coordinates.
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnMButtonDown(UINT flags, POINT point);
    virtual void OnMButtonUp(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnRButtonUp(UINT flags, POINT point);
    virtual void OnRButtonDblClk(UINT flags, POINT point);
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnSysKeyUp(UINT key, UINT repeatCount, UINT flags);
    virtual void OnChar(UINT character, UINT repeatCount, UINT flags);
    virtual void OnSetFocus(CWnd* oldWindow);
    virtual void OnKillFocus(CWnd* newWindow);
    virtual void OnCaptureChanged(CWnd* window);
    virtual void OnHScroll(UINT code, UINT position, CWnd* scrollBar);
    virtual void OnVScroll(UINT code, UINT position, CWnd* scrollBar);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // After the window is gone (m_hWnd already null).
    virtual void PostNcDestroy() {}

private:
    friend class CPaintDC;
    friend class CClientDC;
    friend LRESULT DispatchToWindow(const MSG& msg);
    friend void DestroyAllWindowsOfBackend();
    void PostPaintIfNeeded();
    void DestroyTree();

    HWND m_parent = nullptr;
    std::uintptr_t m_nativeParent = 0;
    DWORD m_style = 0;
    DWORD m_exStyle = 0;
    UINT_PTR m_id = 0;
    CString m_name;
    RECT m_rect{};
    RECT m_update{};
    bool m_paintPosted = false;
    bool m_trackingLeave = false;
    bool m_destroying = false;
    DWORD m_threadId = 0;
    HCURSOR m_cursor = nullptr;
    std::set<UINT_PTR> m_timers;
    ScrollState m_scroll[2];
    const MSG* m_current = nullptr;
    // Cleared by the destructor: a handler may delete its own window object (a control that
    // closes itself), and the frames under way, which hold a share of it, touch nothing after.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Opens painting of the window's update area: a graphics on the window's surface clipped to it,
// null when the window cannot be drawn (hidden, no native window, or a side above
// kMaxPaintableSide). The update area is empty from here on; the destructor shows what was drawn.
class CPaintDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    Gdiplus::Graphics* GetGraphics() const { return m_graphics; }
    // The area being painted, in client coordinates.
    RECT m_rcPaint{};

private:
    CWnd* m_window;
    cairo_surface_t* m_surface = nullptr;
    Gdiplus::Graphics* m_graphics = nullptr;
};

// A graphics on the whole client area outside the paint cycle, for drawing at once; null when
// the window cannot be drawn (as CPaintDC). The update area is left as it is.
class CClientDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC();
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;
    Gdiplus::Graphics* GetGraphics() const { return m_graphics; }

private:
    CWnd* m_window;
    cairo_surface_t* m_surface = nullptr;
    Gdiplus::Graphics* m_graphics = nullptr;
};

// The largest side a surface can be drawn at (cairo's image limit); larger windows paint nothing.
constexpr int kMaxPaintableSide = 32767;

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
BOOL ReleaseCapture();
HWND GetCapture();
HWND GetFocus();
HWND WindowFromPoint(POINT screenPoint);
BOOL IsWindow(HWND hwnd);
bool HasAnyWindow();
// One of our windows lives on the calling thread.
bool HasWindowOnThisThread();
// The message is handled where the window is: at once on the window's thread.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The program's own cursors (CURSOR resources); their ids lie apart from the system ones.
constexpr std::uintptr_t kFirstProgramCursor = 5000;
constexpr std::uintptr_t kLastProgramCursor = 5025;
// The cursor of the window under the pointer: the system cursors of IDC_... names and the
// program's cursors by resource id (instance ignored); null for an unknown one.
HCURSOR LoadCursor(void* instance, LPCSTR name);
// Sets the cursor shown over the window under the pointer and answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// A display counter as Win32 keeps it: the cursor is shown while it is 0 or more.
int ShowCursor(BOOL show);
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);

int GetSystemMetrics(int index);
// SPI_GETWORKAREA only: the screen less the desktop's panels, into a RECT.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);
// The work area (the screen less the desktop's panels) of the monitor nearest to one of our
// windows; for no window, or a handle that is none of ours, the whole screen (the desktop window).
// The screen is one monitor.
RECT GetMonitorWorkArea(HWND window);

// Reads the native events of the process's windows (X11: polls the connection's descriptor) and
// then dispatches every message of the calling thread's queue. The editor's idle call runs it.
void PumpWindowMessages();
