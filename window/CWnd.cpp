/*
 * Maps window handles to CWnd objects and carries messages to them. A posted message enters at
 * DispatchToWindow, which filters it, offers it to PreTranslateMessage along the parent chain and
 * calls WindowProc; SendMessage calls WindowProc directly. WindowProc picks a handler, and the
 * unhandled rest ends in DefWindowProc. Focus, capture, pointer window and cursor are globals
 * shared by all windows, and the registry has its own mutex. A handler may destroy or delete its
 * window, so m_alive, m_hWnd or the handle must be checked again after sending.
 */
#include "window/CWnd.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/Graphics.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Time.h"
#include "window/ForeignFocus.h"
#include "window/InputFilters.h"
#include "window/KeyState.h"
#include "window/WindowBackend.h"

namespace {

// Our handles lie far above any 32-bit native window id, so a host's window id is never taken
// for one of ours; they are never reused, so a message posted to a destroyed window finds none.
constexpr std::uintptr_t kHandleBase = std::uintptr_t(0x7F5100000000);
std::atomic<std::uintptr_t> g_nextHandle{0};

// Guards the registry only. No message may be sent while it is held: handlers call FromHandle,
// which takes this non-recursive mutex again and would deadlock.
std::mutex g_registryMutex;
// A local static is built on first use, so the map exists even for a window created during static
// initialisation.
std::unordered_map<HWND, CWnd*>& Registry() {
    static std::unordered_map<HWND, CWnd*> registry;
    return registry;
}

HWND g_focus = nullptr;
HWND g_capture = nullptr;
// The window the last mouse message went to: where SetCursor shows its cursor and which gets
// WM_MOUSELEAVE when the pointer moves on.
HWND g_pointerWindow = nullptr;
HCURSOR g_cursor = nullptr;
// The pointer is shown while this is 0 or more.
int g_cursorShowCount = 0;

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The smallest rectangle around both: {0,0,10,10} and {20,20,30,30} give {0,0,30,30}. Empty ones
// are left out, or a zeroed rectangle would stretch the result to the origin.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Rectangles that do not overlap, or only touch, give an all-zero rectangle rather than an
// inverted one.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{} : r;
}

DWORD ThreadOfWindow(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = Registry().find(hwnd);
    return it == Registry().end() ? 0 : it->second->GetThreadId();
}

// Takes a snapshot under the lock, so callers can destroy windows or send messages while walking
// it. A null parent lists the windows that have no parent of ours.
std::vector<CWnd*> ChildrenOf(HWND parent) {
    std::vector<std::pair<HWND, CWnd*>> found;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        for (auto& [hwnd, window] : Registry())
            if (window->GetParentHandle() == parent) found.emplace_back(hwnd, window);
    }
    // Creation order, which is handle order.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<CWnd*> children;
    for (auto& entry : found) children.push_back(entry.second);
    return children;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// WM_MOUSEWHEEL and WM_MOUSELEAVE lie outside this range, so neither of them changes
// g_pointerWindow.
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }

bool SetsCursor(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

void InstallDispatch();

}  // namespace

// Where every message posted to one of our windows arrives: the filters that the Windows hooks
// applied, the key-state table, the cursor question and PreTranslateMessage, then the window.
LRESULT DispatchToWindow(const MSG& posted) {
    // A copy, because the wheel filter and PreTranslateMessage are given access to change it.
    MSG msg = posted;
    CWnd* window = CWnd::FromHandle(msg.hwnd);
    if (!window) return 0;
    switch (msg.message) {
        case WM_PAINT:
            // Cleared before painting, so an invalidation made by the paint handler can post a new
            // WM_PAINT. The area may already be empty when UpdateWindow painted in the meantime.
            window->m_paintPosted = false;
            if (IsEmpty(window->m_update) || !window->IsWindowVisible()) return 0;
            break;
        case WM_MOUSELEAVE:
            // A leave is delivered only while TrackMouseEvent has asked for it; WindowProc clears
            // the request, so each request yields at most one.
            if (!window->m_trackingLeave) return 0;
            break;
        case WM_MOUSEWHEEL: {
            POINT pointer{};
            WheelPointerState state{};
            state.positionKnown = GetWindowBackend().GetPointer(pointer);
            state.x = pointer.x;
            state.y = pointer.y;
            state.windowUnderPointer = state.positionKnown ? GetWindowBackend().WindowAt(pointer) : nullptr;
            state.windowInProcess = state.windowUnderPointer != nullptr;
            state.captureHeld = g_capture != nullptr;
            RetargetWheelMessage(msg, state);
            // The filter may have put another handle into the message, so the window is looked up
            // anew.
            window = CWnd::FromHandle(msg.hwnd);
            if (!window) return 0;
            break;
        }
        default:
            // Dropped before the key state is recorded, so the table never sees these messages.
            if (IsKeyMessage(msg.message) && DropsModifierKeyMessage(msg.wParam, msg.lParam)) return 0;
            break;
    }
    RecordKeyStateMessage(msg);
    if (IsMouseMessage(msg.message)) {
        if (g_pointerWindow != msg.hwnd) {
            // The leave is posted, not sent, so the window that was left hears of it through the
            // queue. The old handle may belong to a destroyed window, in which case nobody is
            // told.
            if (CWnd* left = CWnd::FromHandle(g_pointerWindow); left && left->m_trackingLeave)
                left->PostMessage(WM_MOUSELEAVE);
            g_pointerWindow = msg.hwnd;
        }
        // With the capture held no cursor question is asked. The low word holds the hit test and
        // the high word the message: WM_MOUSEMOVE (0x0200) over the client area gives 0x02000001.
        if (SetsCursor(msg.message) && !g_capture)
            window->SendMessage(WM_SETCURSOR, WPARAM(msg.hwnd), LPARAM(HTCLIENT | (msg.message << 16)));
    }
    // The target is asked first, then each parent outwards; the first to answer TRUE swallows the
    // message.
    for (CWnd* target = window; target; target = target->GetParent())
        if (target->PreTranslateMessage(&msg)) return 0;
    // PreTranslateMessage may have destroyed it.
    window = CWnd::FromHandle(msg.hwnd);
    return window ? window->WindowProc(msg.message, msg.wParam, msg.lParam) : 0;
}

namespace {
// Runs at every CreateEx; setting the same two functions again changes nothing.
void InstallDispatch() {
    SetWindowDispatcher(&DispatchToWindow);
    SetWindowThreadResolver(&ThreadOfWindow);
}
}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Deleted from inside its own DestroyWindow (a handler of its focus loss): the window still goes.
    if (m_hWnd && m_destroying) DestroyTree();
    // The derived part is already gone here, so virtual calls end in CWnd's own versions. A class
    // that needs its own OnDestroy has to destroy the window earlier. Clearing m_alive afterwards
    // tells callers further up the stack that the object is gone.
    if (m_hWnd) DestroyWindow();
    *m_alive = false;
}

// Null for a destroyed window and for a handle that belongs to another program.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = Registry().find(hwnd);
    return it == Registry().end() ? nullptr : it->second;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                    HWND parent, UINT_PTR id, void* param) {
    if (m_hWnd) return FALSE;
    InstallDispatch();
    // A parent that is not one of ours is kept as a native id instead. GetParent chains then end
    // at this window.
    m_parent = FromHandle(parent) ? parent : nullptr;
    m_nativeParent = m_parent ? 0 : reinterpret_cast<std::uintptr_t>(parent);
    m_style = style;
    m_exStyle = exStyle;
    m_id = id;
    m_name = windowName ? windowName : "";
    m_rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    m_update = RECT{};
    m_paintPosted = false;
    m_trackingLeave = false;
    m_threadId = GetCurrentThreadId();
    // The counter is raised first, so the first handle is the base plus 16. Handles grow with each
    // creation, which ChildrenOf relies on for its order.
    m_hWnd = reinterpret_cast<HWND>(kHandleBase + (++g_nextHandle << 4));
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        // Registered before the native window exists, so that a lookup by handle already works
        // during its creation.
        Registry()[m_hWnd] = this;
    }
    CString error;
    if (!GetWindowBackend().CreateNative(*this, error)) {
        {
            std::lock_guard<std::mutex> lock(g_registryMutex);
            // The window never came to life, so the entry is removed without WM_DESTROY.
            Registry().erase(m_hWnd);
        }
        m_hWnd = nullptr;
        OutputDebugString(CString("CWnd::CreateEx> ") + error + "\n");
        return FALSE;
    }
    // Filled by position: as in Win32, height comes before width and y before x.
    CREATESTRUCT create{param, parent, height, width, y, x, style, windowName, className, exStyle};
    // OnCreate refuses the window by returning -1.
    if (SendMessage(WM_CREATE, 0, LPARAM(&create)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // OnCreate may also have destroyed the window without returning -1.
    if (!m_hWnd) return FALSE;
    // Width goes in the low word and height in the high word: 300 by 200 is 0x00C8012C.
    SendMessage(WM_SIZE, SIZE_RESTORED, LPARAM(DWORD(WORD(width) | (DWORD(WORD(height)) << 16))));
    if (m_hWnd && (m_style & WS_VISIBLE)) {
        // Shown only after WM_CREATE and WM_SIZE, so the handlers have set up the content before
        // the first paint.
        GetWindowBackend().ShowNative(*this, true);
        Invalidate();
    }
    return m_hWnd ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
    // A handler that calls DestroyWindow again during the teardown gets FALSE, which keeps the
    // teardown from running twice.
    if (!m_hWnd || m_destroying) return FALSE;
    m_destroying = true;
    // Done while the window is still registered, so it receives WM_CAPTURECHANGED.
    if (g_capture == m_hWnd) ::ReleaseCapture();
    // As on Windows, the focused window hears that it loses the focus before it goes.
    if (CWnd* focused = FromHandle(g_focus); focused && (focused == this || IsChild(focused))) {
        // Cleared before the message, so a handler that asks for the focus no longer finds the old
        // window.
        g_focus = nullptr;
        // Its handler may close and delete this very window.
        const std::shared_ptr<bool> alive = m_alive;
        focused->SendMessage(WM_KILLFOCUS, 0);
        // The shared flag has to be tested first, since m_hWnd of a deleted object must not be
        // read. Either way the window is gone, hence TRUE.
        if (!*alive || !m_hWnd) return TRUE;
    }
    // The parent hears WM_DESTROY before its children are destroyed, so OnDestroy can still reach
    // them.
    SendMessage(WM_DESTROY);
    DestroyTree();
    return TRUE;
}

// Takes the window apart from the inside out: children, timers, global references, native window,
// registry entry. PostNcDestroy comes last because an override may delete the object there;
// nothing may touch a member after it.
void CWnd::DestroyTree() {
    for (CWnd* child : ChildrenOf(m_hWnd)) child->DestroyWindow();
    // The global function is used because the member KillTimer erases from m_timers, which is
    // being walked here.
    for (UINT_PTR id : m_timers) ::KillTimer(m_hWnd, id);
    m_timers.clear();
    if (g_focus == m_hWnd) g_focus = nullptr;
    if (g_capture == m_hWnd) g_capture = nullptr;
    if (g_pointerWindow == m_hWnd) g_pointerWindow = nullptr;
    GetWindowBackend().DestroyNative(*this);
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        Registry().erase(m_hWnd);
    }
    m_hWnd = nullptr;
    // Reset so that the same object can create a window again.
    m_destroying = false;
    PostNcDestroy();
}

// Goes through a message, so a window class can keep its text elsewhere by handling WM_SETTEXT.
void CWnd::SetWindowText(LPCSTR text) { SendMessage(WM_SETTEXT, 0, LPARAM(text ? text : "")); }

int CWnd::GetWindowTextLength() const { return int(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH)); }

void CWnd::GetWindowText(CString& text) const {
    const int length = GetWindowTextLength();
    if (length <= 0) {
        text.Empty();
        return;
    }
    char* buffer = text.GetBufferSetLength(length);
    // The size passed counts the terminator: for "Open" the length is 4 and 5 is passed. The
    // answer is clamped because an override may report a count outside the buffer.
    const auto copied = const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, WPARAM(length) + 1, LPARAM(buffer));
    text.ReleaseBuffer(int(std::clamp<LRESULT>(copied, 0, length)));
}

BOOL CWnd::ShowWindow(int command) {
    if (!m_hWnd) return FALSE;
    const BOOL wasVisible = (m_style & WS_VISIBLE) ? TRUE : FALSE;
    const bool show = command != SW_HIDE;
    // No change means no message and no repaint. Only this window's own flag is compared, so a
    // visible child of a hidden parent counts as visible here.
    if (show == bool(wasVisible)) return wasVisible;
    const std::shared_ptr<bool> alive = m_alive;
    // Sent before the style changes, so the handler still sees the old state. It may also delete
    // the window, hence the check that follows.
    SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!*alive || !m_hWnd) return wasVisible;
    if (show) {
        m_style |= WS_VISIBLE;
        GetWindowBackend().ShowNative(*this, true);
        Invalidate();
    } else {
        m_style &= ~WS_VISIBLE;
        GetWindowBackend().ShowNative(*this, false);
    }
    return wasVisible;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    if (!m_hWnd) return FALSE;
    constexpr DWORD kKept = WS_VISIBLE | WS_CHILD | WS_POPUP;
    // Visibility and the child or popup kind cannot be changed here, whatever the caller passes.
    // ShowWindow and SetParent change them together with the native window.
    const DWORD style = (m_style & kKept) | (((m_style & ~remove) | add) & ~kKept);
    if (style == m_style) return FALSE;
    m_style = style;
    GetWindowBackend().StyleChanged(*this);
    return TRUE;
}

// One hidden ancestor of ours is enough to hide the window; a foreign parent is not looked at.
BOOL CWnd::IsWindowVisible() const {
    if (!m_hWnd) return FALSE;
    for (const CWnd* window = this; window; window = window->GetParent())
        if (!(window->m_style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

HWND CWnd::SetParent(HWND parent) {
    if (!m_hWnd) return nullptr;
    const HWND oldParent = m_parent;
    const std::uintptr_t oldNative = m_nativeParent;
    m_parent = FromHandle(parent) ? parent : nullptr;
    m_nativeParent = m_parent ? 0 : reinterpret_cast<std::uintptr_t>(parent);
    CString error;
    // The parent fields are already set when the back end is called, and are put back if it
    // refuses.
    if (!GetWindowBackend().ReparentNative(*this, error)) {
        m_parent = oldParent;
        m_nativeParent = oldNative;
        OutputDebugString(CString("CWnd::SetParent> ") + error + "\n");
        return nullptr;
    }
    // A foreign parent makes the window a child too. Without a parent WS_CHILD goes, but WS_POPUP
    // is not added.
    if (parent) {
        m_style = (m_style | WS_CHILD) & ~WS_POPUP;
    } else {
        m_style &= ~WS_CHILD;
    }
    return oldParent ? oldParent : reinterpret_cast<HWND>(oldNative);
}

BOOL CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!m_hWnd) return FALSE;
    // Compared before m_rect is replaced. A move that keeps the size sends no WM_SIZE.
    const bool resized = (m_rect.right - m_rect.left) != width || (m_rect.bottom - m_rect.top) != height;
    m_rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    GetWindowBackend().MoveNative(*this);
    if (resized) SendMessage(WM_SIZE, SIZE_RESTORED, LPARAM(DWORD(WORD(width) | (DWORD(WORD(height)) << 16))));
    if (repaint) Invalidate();
    return TRUE;
}

// Window and client area are the same size here; there is no frame to subtract.
void CWnd::GetClientRect(RECT* rect) const {
    if (rect) *rect = RECT{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect) return;
    // m_rect is in the parent's coordinates, so the screen position of a live window comes from
    // the back end.
    const POINT origin = m_hWnd ? GetWindowBackend().ClientOrigin(*this) : POINT{m_rect.left, m_rect.top};
    *rect = RECT{origin.x, origin.y, origin.x + (m_rect.right - m_rect.left), origin.y + (m_rect.bottom - m_rect.top)};
}

void CWnd::ClientToScreen(POINT* point) const {
    if (!point || !m_hWnd) return;
    const POINT origin = GetWindowBackend().ClientOrigin(*this);
    point->x += origin.x;
    point->y += origin.y;
}

void CWnd::ScreenToClient(POINT* point) const {
    if (!point || !m_hWnd) return;
    const POINT origin = GetWindowBackend().ClientOrigin(*this);
    point->x -= origin.x;
    point->y -= origin.y;
}

void CWnd::InvalidateRect(const RECT* rect, BOOL) {
    if (!m_hWnd) return;
    RECT client;
    GetClientRect(&client);
    // Parts outside the client area are cut off, and an area entirely outside causes no paint.
    const RECT area = rect ? Intersect(*rect, client) : client;
    if (IsEmpty(area)) return;
    m_update = Union(m_update, area);
    PostPaintIfNeeded();
}

void CWnd::PostPaintIfNeeded() {
    if (m_paintPosted || IsEmpty(m_update)) return;
    // One WM_PAINT at a time is queued; later invalidations only enlarge m_update. If posting
    // fails the flag stays false and the next invalidation tries again.
    m_paintPosted = ::PostMessage(m_hWnd, WM_PAINT, 0, 0) != FALSE;
}

// With an update area of {0,0,100,50}, validating {0,0,100,40} changes nothing. A WM_PAINT already
// queued is not withdrawn; the dispatcher drops it if the area is empty by then.
void CWnd::ValidateRect(const RECT* rect) {
    // The update area is one rectangle: only a rectangle that covers it empties it.
    if (!rect || (rect->left <= m_update.left && rect->top <= m_update.top && rect->right >= m_update.right &&
                  rect->bottom >= m_update.bottom))
        m_update = RECT{};
}

BOOL CWnd::GetUpdateRect(RECT* rect, BOOL) const {
    if (rect) *rect = m_update;
    return IsEmpty(m_update) ? FALSE : TRUE;
}

// Paints at once through WindowProc, ahead of whatever is queued.
void CWnd::UpdateWindow() {
    if (m_hWnd && !IsEmpty(m_update) && IsWindowVisible()) SendMessage(WM_PAINT);
}

CWnd* CWnd::SetFocus() {
    if (!m_hWnd) return nullptr;
    const HWND old = g_focus;
    if (old == m_hWnd) return FromHandle(old);
    // Set before any message, so both handlers already see the new focus.
    g_focus = m_hWnd;
    GetWindowBackend().SetFocusNative(*this);
    if (CWnd* losing = FromHandle(old)) losing->SendMessage(WM_KILLFOCUS, WPARAM(m_hWnd));
    // The loser's handler may have moved the focus on; then this window must not be told that it
    // has it.
    if (g_focus == m_hWnd) SendMessage(WM_SETFOCUS, WPARAM(old));
    // Looked up again, since the old window may have been destroyed by its handler.
    return FromHandle(old);
}

HWND CWnd::GetFocus() { return g_focus; }

void CWnd::OnNativeFocusLost() {
    // A loss reported for a window that no longer holds the focus is ignored, so it gets no second
    // WM_KILLFOCUS.
    if (!m_hWnd || g_focus != m_hWnd) return;
    g_focus = nullptr;
    SendMessage(WM_KILLFOCUS, 0);
}

void CWnd::OnNativeResized(int width, int height) {
    // MoveWindow stores the new size before calling the back end, so a report of that same size
    // ends here instead of sending WM_SIZE twice.
    if (!m_hWnd || (m_rect.right - m_rect.left == width && m_rect.bottom - m_rect.top == height)) return;
    m_rect.right = m_rect.left + std::max(width, 0);
    m_rect.bottom = m_rect.top + std::max(height, 0);
    SendMessage(WM_SIZE, SIZE_RESTORED, LPARAM(DWORD(WORD(width) | (DWORD(WORD(height)) << 16))));
    Invalidate();
}

CWnd* CWnd::SetCapture() {
    if (!m_hWnd) return nullptr;
    const HWND old = g_capture;
    g_capture = m_hWnd;
    GetWindowBackend().SetCaptureNative(this);
    // Capturing again for the same window tells nobody. A different former holder learns the new
    // one from lParam.
    if (old && old != m_hWnd)
        if (CWnd* losing = FromHandle(old)) losing->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(m_hWnd));
    return FromHandle(old);
}

HWND CWnd::GetCapture() { return g_capture; }

int CWnd::SetScrollPos(int bar, int position, BOOL) {
    ScrollState& state = m_scroll[bar == SB_VERT ? 1 : 0];
    const int old = state.position;
    // std::clamp needs an upper bound not below the lower one. A range of 10 to 5 therefore pins
    // the position at 10.
    state.position = std::clamp(position, state.minimum, std::max(state.minimum, state.maximum));
    return old;
}

int CWnd::GetScrollPos(int bar) const { return m_scroll[bar == SB_VERT ? 1 : 0].position; }

void CWnd::SetScrollRange(int bar, int minimum, int maximum, BOOL) {
    ScrollState& state = m_scroll[bar == SB_VERT ? 1 : 0];
    state.minimum = minimum;
    state.maximum = maximum;
    state.position = std::clamp(state.position, minimum, std::max(minimum, maximum));
}

void CWnd::GetScrollRange(int bar, int* minimum, int* maximum) const {
    const ScrollState& state = m_scroll[bar == SB_VERT ? 1 : 0];
    if (minimum) *minimum = state.minimum;
    if (maximum) *maximum = state.maximum;
}

CWnd* CWnd::GetWindow(UINT command) const {
    if (!m_hWnd) return nullptr;
    if (command == GW_CHILD) {
        auto children = ChildrenOf(m_hWnd);
        return children.empty() ? nullptr : children.front();
    }
    if (command == GW_HWNDNEXT) {
        // Siblings follow creation order. With no parent of ours, the other parentless windows
        // count as siblings.
        auto siblings = ChildrenOf(m_parent);
        auto it = std::find(siblings.begin(), siblings.end(), this);
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : *(it + 1);
    }
    return nullptr;
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
    auto children = ChildrenOf(m_hWnd);
    // Walks from the newest child back, so where children overlap the later one wins. Right and
    // bottom edges are outside, hidden children count, and grandchildren are not searched.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const RECT r = (*it)->m_rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return *it;
    }
    return const_cast<CWnd*>(this);
}

// True at any depth below this window, but not for the window itself.
BOOL CWnd::IsChild(const CWnd* window) const {
    for (const CWnd* p = window ? window->GetParent() : nullptr; p; p = p->GetParent())
        if (p == this) return TRUE;
    return FALSE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (!m_hWnd) return 0;
    const UINT_PTR set = ::SetTimer(m_hWnd, id, elapseMs, proc);
    // Remembered under the id that was returned, so DestroyTree can stop the timers still running.
    if (set) m_timers.insert(set);
    return set;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!m_hWnd) return FALSE;
    m_timers.erase(id);
    return ::KillTimer(m_hWnd, id);
}

// A direct call on the caller's thread: the queue, the filters and PreTranslateMessage are all
// bypassed.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? WindowProc(message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? ::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const MSG current{m_hWnd, message, wParam, lParam, GetTickCount()};
    // Handlers send further messages, so the outer message is put back on every way out. After a
    // nested WM_SETTEXT, Default in OnSize still passes on WM_SIZE. The copy of m_alive outlives
    // the window, so nothing is written to a deleted one.
    struct Restore {
        CWnd* self;
        const MSG* outerMessage;
        std::shared_ptr<bool> alive;
        ~Restore() {
            if (*alive) self->m_current = outerMessage;
        }
    } restore{this, m_current, m_alive};
    m_current = &current;
    const POINT point = PointFromParam(lParam);
    const UINT flags = UINT(wParam);
    switch (message) {
        case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_SIZE: OnSize(UINT(wParam), int(WORD(DWORD(lParam))), int(WORD(DWORD(lParam) >> 16))); return 0;
        case WM_PAINT: OnPaint(); return 0;
        case WM_ERASEBKGND: return OnEraseBkgnd();
        case WM_TIMER: OnTimer(wParam); return 0;
        case WM_MOUSEMOVE: OnMouseMove(flags, point); return 0;
        case WM_MOUSELEAVE:
            // Cleared before the handler, so that it can ask for the next leave itself.
            m_trackingLeave = false;
            OnMouseLeave();
            return 0;
        // The high word is a signed distance: 0xFF88 becomes -120.
        case WM_MOUSEWHEEL: return OnMouseWheel(UINT(WORD(wParam)), short(WORD(wParam >> 16)), point);
        case WM_LBUTTONDOWN: OnLButtonDown(flags, point); return 0;
        case WM_LBUTTONUP: OnLButtonUp(flags, point); return 0;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, point); return 0;
        case WM_MBUTTONDOWN: OnMButtonDown(flags, point); return 0;
        case WM_MBUTTONUP: OnMButtonUp(flags, point); return 0;
        case WM_RBUTTONDOWN: OnRButtonDown(flags, point); return 0;
        case WM_RBUTTONUP: OnRButtonUp(flags, point); return 0;
        case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, point); return 0;
        case WM_SETCURSOR:
            return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), UINT(WORD(DWORD(lParam))), UINT(WORD(DWORD(lParam) >> 16)));
        case WM_KEYDOWN: OnKeyDown(UINT(wParam), UINT(WORD(DWORD(lParam))), UINT(WORD(DWORD(lParam) >> 16))); return 0;
        case WM_KEYUP: OnKeyUp(UINT(wParam), UINT(WORD(DWORD(lParam))), UINT(WORD(DWORD(lParam) >> 16))); return 0;
        case WM_SYSKEYDOWN: OnSysKeyDown(UINT(wParam), UINT(WORD(DWORD(lParam))), UINT(WORD(DWORD(lParam) >> 16))); return 0;
        case WM_SYSKEYUP: OnSysKeyUp(UINT(wParam), UINT(WORD(DWORD(lParam))), UINT(WORD(DWORD(lParam) >> 16))); return 0;
        case WM_CHAR: OnChar(UINT(wParam), UINT(WORD(DWORD(lParam))), UINT(WORD(DWORD(lParam) >> 16))); return 0;
        case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
        case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
        case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
        case WM_HSCROLL: OnHScroll(UINT(WORD(wParam)), UINT(WORD(wParam >> 16)), FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
        case WM_VSCROLL: OnVScroll(UINT(WORD(wParam)), UINT(WORD(wParam >> 16)), FromHandle(reinterpret_cast<HWND>(lParam))); return 0;
        case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : Default();
        case WM_NOTIFY: {
            LRESULT result = 0;
            return OnNotify(wParam, lParam, &result) ? result : Default();
        }
        default: return DefWindowProc(message, wParam, lParam);
    }
}

// Passes on the original parameters of the message being handled, even if the handler changed its
// copies. Outside any message it answers 0.
LRESULT CWnd::Default() { return m_current ? DefWindowProc(m_current->message, m_current->wParam, m_current->lParam) : 0; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            m_name = reinterpret_cast<LPCSTR>(lParam) ? reinterpret_cast<LPCSTR>(lParam) : "";
            GetWindowBackend().NameChanged(*this);
            return TRUE;
        case WM_GETTEXTLENGTH: return m_name.GetLength();
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(lParam);
            if (!buffer || wParam == 0) return 0;
            // Leaves room for the terminator: a size of 4 takes three characters and the zero.
            const std::size_t count = std::min<std::size_t>(wParam - 1, std::size_t(m_name.GetLength()));
            std::copy_n(m_name.GetString(), count, buffer);
            buffer[count] = 0;
            return LRESULT(count);
        }
        case WM_PAINT: {
            // Constructing it empties the update area, so a window without a paint handler does
            // not stay invalid.
            CPaintDC validate(this);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_SETCURSOR:
            // The parent decides first, and its default asks its own parent in turn. The arrow is
            // thus set by the outermost window when no one on the way answers otherwise.
            if (CWnd* parent = GetParent(); parent && parent->SendMessage(WM_SETCURSOR, WPARAM(m_hWnd), lParam)) return TRUE;
            if (WORD(DWORD(lParam)) == HTCLIENT) {
                ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE: DestroyWindow(); return 0;
        default: return 0;
    }
}

// The defaults ignore their decoded arguments and rely on m_current, so an override can call its
// base version to get the standard treatment.
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd() { return BOOL(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, POINT) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, POINT) { return BOOL(Default()); }
void CWnd::OnLButtonDown(UINT, POINT) { Default(); }
void CWnd::OnLButtonUp(UINT, POINT) { Default(); }
void CWnd::OnLButtonDblClk(UINT, POINT) { Default(); }
void CWnd::OnMButtonDown(UINT, POINT) { Default(); }
void CWnd::OnMButtonUp(UINT, POINT) { Default(); }
void CWnd::OnRButtonDown(UINT, POINT) { Default(); }
void CWnd::OnRButtonUp(UINT, POINT) { Default(); }
void CWnd::OnRButtonDblClk(UINT, POINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
// FALSE makes WindowProc call Default; calling it here as well would run it twice.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

CPaintDC::CPaintDC(CWnd* window) : m_window(window) {
    if (!window || !window->m_hWnd) return;
    // The area is taken and emptied before any drawing, so an invalidation during the paint starts
    // a new one. It is emptied even when the checks below prevent drawing.
    m_rcPaint = window->m_update;
    window->m_update = RECT{};
    RECT client;
    window->GetClientRect(&client);
    if (!window->IsWindowVisible() || client.right > kMaxPaintableSide || client.bottom > kMaxPaintableSide || IsEmpty(m_rcPaint))
        return;
    m_surface = GetWindowBackend().BeginPaint(*window);
    if (!m_surface) return;
    m_graphics = new Gdiplus::Graphics(m_surface);
    m_graphics->SetClip(Gdiplus::Rect(m_rcPaint.left, m_rcPaint.top, m_rcPaint.right - m_rcPaint.left, m_rcPaint.bottom - m_rcPaint.top));
}

CPaintDC::~CPaintDC() {
    // The graphics draws on the surface, so it has to go before the surface is handed back.
    delete m_graphics;
    if (m_surface) GetWindowBackend().EndPaint(*m_window, m_surface);
}

// Draws outside WM_PAINT: the update area is neither read nor emptied, and drawing is not clipped
// to it.
CClientDC::CClientDC(CWnd* window) : m_window(window) {
    if (!window || !window->m_hWnd) return;
    RECT client;
    window->GetClientRect(&client);
    if (!window->IsWindowVisible() || client.right > kMaxPaintableSide || client.bottom > kMaxPaintableSide ||
        client.right <= 0 || client.bottom <= 0)
        return;
    m_surface = GetWindowBackend().BeginPaint(*window);
    if (m_surface) m_graphics = new Gdiplus::Graphics(m_surface);
}

CClientDC::~CClientDC() {
    delete m_graphics;
    if (m_surface) GetWindowBackend().EndPaint(*m_window, m_surface);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    CWnd* window = track ? CWnd::FromHandle(track->hwndTrack) : nullptr;
    if (!window) return FALSE;
    // TME_CANCEL wins over TME_LEAVE, and a call without TME_LEAVE also ends the tracking.
    window->SetTrackingLeave((track->dwFlags & TME_LEAVE) && !(track->dwFlags & TME_CANCEL));
    return TRUE;
}

BOOL ReleaseCapture() {
    const HWND old = g_capture;
    if (!old) return TRUE;
    // Cleared before the message, so a handler that calls ReleaseCapture again returns at once.
    g_capture = nullptr;
    GetWindowBackend().SetCaptureNative(nullptr);
    if (CWnd* losing = CWnd::FromHandle(old)) losing->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return g_capture; }
HWND GetFocus() { return g_focus; }

HWND SetFocus(HWND hwnd) {
    if (CWnd* ours = CWnd::FromHandle(hwnd)) {
        CWnd* old = ours->SetFocus();
        return old ? old->m_hWnd : nullptr;
    }
    const HWND old = g_focus;
    // A null handle leaves the focus where it is and only reports it.
    if (!hwnd) return old;
    // For a foreign window our own focus becomes none, and the loser is told after the back end
    // was asked to move it.
    g_focus = nullptr;
    GetWindowBackend().SetForeignFocus(hwnd);
    if (CWnd* losing = CWnd::FromHandle(old)) losing->SendMessage(WM_KILLFOCUS, WPARAM(hwnd));
    return old;
}

HWND WindowFromPoint(POINT screenPoint) { return GetWindowBackend().WindowAt(screenPoint); }

BOOL IsWindow(HWND hwnd) { return CWnd::FromHandle(hwnd) ? TRUE : FALSE; }

bool HasAnyWindow() {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    return !Registry().empty();
}

bool HasWindowOnThisThread() {
    const DWORD thread = GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(g_registryMutex);
    for (const auto& [hwnd, window] : Registry())
        if (window->GetThreadId() == thread) return true;
    return false;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* window = CWnd::FromHandle(hwnd);
    return window ? window->SendMessage(message, wParam, lParam) : 0;
}

HCURSOR LoadCursor(void*, LPCSTR name) {
    // The pointer value itself is the cursor id and is never read as a string. The handle returned
    // is that same number, so there is nothing to free.
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    static const std::uintptr_t known[] = {32512, 32513, 32514, 32515, 32642, 32643, 32644, 32645, 32646, 32648, 32649};
    const bool program = id >= kFirstProgramCursor && id <= kLastProgramCursor;
    if (!program && std::find(std::begin(known), std::end(known), id) == std::end(known)) return nullptr;
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR old = g_cursor;
    g_cursor = cursor;
    // The capturing window shows the cursor, otherwise the one under the pointer. With neither,
    // the cursor is only remembered in g_cursor.
    CWnd* window = CWnd::FromHandle(g_capture ? g_capture : g_pointerWindow);
    if (window && window->GetShownCursor() != cursor) {
        window->SetShownCursor(cursor);
        GetWindowBackend().CursorChanged(*window);
    }
    return old;
}

HCURSOR GetCursor() { return g_cursor; }

// Calls are counted: after two hides the count is -2, one show leaves it hidden at -1, and the
// second brings it back at 0. The back end hears only of real changes.
int ShowCursor(BOOL show) {
    const bool wasShown = g_cursorShowCount >= 0;
    g_cursorShowCount += show ? 1 : -1;
    const bool shown = g_cursorShowCount >= 0;
    if (shown != wasShown) GetWindowBackend().ShowPointer(shown);
    return g_cursorShowCount;
}

BOOL SetCursorPos(int x, int y) { return GetWindowBackend().WarpPointer(POINT{x, y}) ? TRUE : FALSE; }

BOOL GetCursorPos(POINT* point) { return point && GetWindowBackend().GetPointer(*point) ? TRUE : FALSE; }

int GetSystemMetrics(int index) {
    WindowBackend& backend = GetWindowBackend();
    switch (index) {
        case SM_CXSCREEN:
        // The virtual screen equals the one screen, with its origin at 0,0.
        case SM_CXVIRTUALSCREEN: return backend.ScreenSize().cx;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN: return backend.ScreenSize().cy;
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN: return 0;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return 4;
        case SM_CMONITORS: return 1;
        case SM_CYMENUSIZE: return backend.MenuItemHeight();
        default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT) {
    if (action != SPI_GETWORKAREA || !value) return FALSE;
    *static_cast<RECT*>(value) = GetWindowBackend().WorkArea();
    return TRUE;
}

RECT GetMonitorWorkArea(HWND window) {
    WindowBackend& backend = GetWindowBackend();
    // A handle that is not ours gets the full screen instead of the work area.
    if (!CWnd::FromHandle(window)) {
        const SIZE screen = backend.ScreenSize();
        return RECT{0, 0, screen.cx, screen.cy};
    }
    return backend.WorkArea();
}

void PumpWindowMessages() {
    // The back end takes in its events first, so messages they post are handled in the loop below,
    // as are those posted by handlers meanwhile.
    GetWindowBackend().PumpEvents(0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

void DestroyAllWindowsOfBackend() {
    // Windows without a parent of ours first; DestroyWindow takes their children along.
    for (;;) {
        // One window is picked per round, because destroying it changes the registry. The lock is
        // released first, since the teardown takes it again.
        CWnd* root = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_registryMutex);
            for (auto& [hwnd, window] : Registry())
                if (!window->GetParentHandle()) {
                    root = window;
                    break;
                }
        }
        // A refusal means the window is already being destroyed; going on would pick it again
        // without end.
        if (!root || !root->DestroyWindow()) return;
    }
}
