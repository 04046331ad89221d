/*
 * Ties the program's windows to one Xlib connection: it creates and moves their X windows, turns X
 * events into posted window messages and runs popup menus. m_natives leads from a handle to its X
 * window and m_byWindow back, and Find hides records whose window or connection is gone. The
 * connection opens on first need through Connect and closes in Disconnect, once no window is left.
 * Refused requests are counted in m_refused, so code that needs the outcome compares the count. A
 * lost server just sets m_lost inside Xlib; PumpEvents or TrackPopupMenu then calls Lose.
 */
#include "window/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Codepage.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Time.h"
#include "window/CMenu.h"
#include "window/CWnd.h"
#include "window/KeyState.h"
#include "window/MenuItemDrawing.h"
#include "window/ProgramCursors.h"
#include "window/X11Clipboard.h"

// The record of one window's X side. After the server has destroyed the window the record stays in
// m_natives with gone set, until DestroyNative or Lose removes it.
struct X11Display::Native {
    Window window = 0;
    // Taken from the parent, since the window is created with CopyFromParent; cairo needs it to
    // draw on the window.
    Visual* visual = nullptr;
    bool gone = false;  // destroyed by the server (with the host's window)
    IDropTarget* dropTarget = nullptr;
};

namespace {

// Xlib's error handlers are plain functions without a context argument, so they reach the object
// through this pointer. Connect sets it and the destructor clears it.
X11Display* g_owner = nullptr;
XErrorHandler g_previousErrorHandler = nullptr;

// Xlib has one error handler per process: the errors of the host's own connections go on to the
// handler it had before ours.
int OnXError(Display* display, XErrorEvent* error) {
    // Xlib's default handler would end the process over a refused request. For our connection the
    // refusal is only counted, and the caller that cares looks at the count.
    if (g_owner && g_owner->Owns(display)) {
        g_owner->OnRequestRefused(display);
        return 0;
    }
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

XIOErrorHandler g_previousIoHandler = nullptr;

// Xlib's default handler ends the process; for our connection the exit handler below runs instead,
// and other connections (the host's) keep the handler they had.
int OnXIoError(Display* display) {
    if (g_owner && g_owner->Owns(display)) return 0;
    return g_previousIoHandler ? g_previousIoHandler(display) : 0;
}

// The owner is the object Connect registered. Only a flag is set from here, because Xlib is still
// on the stack.
void OnXIoExit(Display* display, void* owner) { static_cast<X11Display*>(owner)->OnConnectionLost(display); }

// Virtual keys only the X11 keys name.
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_SEPARATOR = 0x6C;

// The extended flag tells apart keys that share a virtual key, such as the two Ctrl keys, or the
// arrows and the same arrows on the numeric pad.
struct KeyMapping {
    KeySym keysym;
    int vk;
    bool extended;
};
// The keys whose virtual-key codes are not letters, digits or function keys.
constexpr KeyMapping kKeys[] = {
    {XK_BackSpace, VK_BACK, false},   {XK_Tab, VK_TAB, false},           {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_Return, VK_RETURN, false},    {XK_KP_Enter, VK_RETURN, true},    {XK_Escape, VK_ESCAPE, false},
    {XK_space, VK_SPACE, false},      {XK_Prior, VK_PRIOR, true},        {XK_Next, VK_NEXT, true},
    {XK_End, VK_END, true},           {XK_Home, VK_HOME, true},          {XK_Left, VK_LEFT, true},
    {XK_Up, VK_UP, true},             {XK_Right, VK_RIGHT, true},        {XK_Down, VK_DOWN, true},
    {XK_Insert, VK_INSERT, true},     {XK_Delete, VK_DELETE, true},      {XK_Pause, VK_PAUSE, false},
    {XK_Caps_Lock, VK_CAPITAL, false}, {XK_Num_Lock, VK_NUMLOCK, true},  {XK_Scroll_Lock, VK_SCROLL, false},
    {XK_Shift_L, VK_SHIFT, false},    {XK_Shift_R, VK_SHIFT, true},      {XK_Control_L, VK_CONTROL, false},
    {XK_Control_R, VK_CONTROL, true}, {XK_Alt_L, VK_MENU, false},        {XK_Alt_R, VK_MENU, true},
    {XK_ISO_Level3_Shift, VK_MENU, true},
    {XK_KP_Multiply, VK_MULTIPLY, false}, {XK_KP_Add, VK_ADD, false},    {XK_KP_Subtract, VK_SUBTRACT, false},
    {XK_KP_Decimal, VK_DECIMAL, false}, {XK_KP_Divide, VK_DIVIDE, true},  {XK_KP_Separator, VK_SEPARATOR, false},
    // The numeric pad with Num Lock off: the cursor keys' codes, not extended.
    {XK_KP_Home, VK_HOME, false},     {XK_KP_End, VK_END, false},        {XK_KP_Prior, VK_PRIOR, false},
    {XK_KP_Next, VK_NEXT, false},     {XK_KP_Left, VK_LEFT, false},      {XK_KP_Up, VK_UP, false},
    {XK_KP_Right, VK_RIGHT, false},   {XK_KP_Down, VK_DOWN, false},      {XK_KP_Insert, VK_INSERT, false},
    {XK_KP_Delete, VK_DELETE, false}, {XK_KP_Begin, VK_CLEAR, false},
    {XK_Print, VK_SNAPSHOT, true},    {XK_Super_L, VK_LWIN, true},       {XK_Super_R, VK_RWIN, true},
    {XK_Menu, VK_APPS, true},
    {XK_semicolon, VK_OEM_1, false},  {XK_equal, VK_OEM_PLUS, false},    {XK_comma, VK_OEM_COMMA, false},
    {XK_minus, VK_OEM_MINUS, false},  {XK_period, VK_OEM_PERIOD, false}, {XK_slash, VK_OEM_2, false},
    {XK_grave, VK_OEM_3, false},      {XK_bracketleft, VK_OEM_4, false}, {XK_backslash, VK_OEM_5, false},
    {XK_bracketright, VK_OEM_6, false}, {XK_apostrophe, VK_OEM_7, false}, {XK_less, VK_OEM_102, false},
};

// Letters, digits and function keys are worked out by their distance from the start of their
// range: XK_c is 2 past XK_a and gives 'C', XK_F5 gives VK_F1 + 4. Both letter cases give the
// capital's code, as virtual keys name keys and not characters. A vk of 0 means that the key has
// none, and HandleEvent then drops the event.
KeyMapping VirtualKeyOf(KeySym keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return {keysym, int('A' + (keysym - XK_a)), false};
    if (keysym >= XK_A && keysym <= XK_Z) return {keysym, int('A' + (keysym - XK_A)), false};
    if (keysym >= XK_0 && keysym <= XK_9) return {keysym, int('0' + (keysym - XK_0)), false};
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return {keysym, int(VK_NUMPAD0 + (keysym - XK_KP_0)), false};
    if (keysym >= XK_F1 && keysym <= XK_F24) return {keysym, int(VK_F1 + (keysym - XK_F1)), false};
    for (const KeyMapping& key : kKeys)
        if (key.keysym == keysym) return key;
    return {keysym, 0, false};
}

// The character a key types, as a Unicode code point; 0 for none.
unsigned CodePointOf(KeySym keysym, const char* latin1, int length) {
    // Keysyms from 0x01000000 up carry the code point itself in the lower 24 bits: 0x010020AC is
    // U+20AC.
    if ((keysym & 0xFF000000) == 0x01000000) return unsigned(keysym & 0x00FFFFFF);
    // A single byte from XLookupString is Latin-1 and equals its code point. The cast keeps 0xE9
    // from turning negative where char is signed.
    if (length == 1) return static_cast<unsigned char>(latin1[0]);
    return 0;
}

// Encodes one code point in one to four bytes, six bits in each byte after the first. U+00E9 gives
// 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string Utf8Of(unsigned codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(char(0xC0 | (codePoint >> 6)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(char(0xE0 | (codePoint >> 12)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (codePoint >> 18)));
        out.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    }
    return out;
}

// X numbers the middle button 2 and the right one 3. The state of an X event describes the moment
// before it, so the button events correct it before they call this.
WPARAM MouseFlags(unsigned state) {
    WPARAM flags = 0;
    if (state & Button1Mask) flags |= MK_LBUTTON;
    if (state & Button2Mask) flags |= MK_MBUTTON;
    if (state & Button3Mask) flags |= MK_RBUTTON;
    if (state & ShiftMask) flags |= MK_SHIFT;
    if (state & ControlMask) flags |= MK_CONTROL;
    return flags;
}

// The fallback for cursors without a program picture; an id not listed here gets the arrow.
unsigned FontCursorOf(std::uintptr_t id) {
    switch (id) {
        case 32513: return XC_xterm;
        case 32514: return XC_watch;
        case 32515: return XC_crosshair;
        case 32642: return XC_bottom_right_corner;
        case 32643: return XC_bottom_left_corner;
        case 32644: return XC_sb_h_double_arrow;
        case 32645: return XC_sb_v_double_arrow;
        case 32646: return XC_fleur;
        case 32648: return XC_X_cursor;
        case 32649: return XC_hand2;
        default: return XC_left_ptr;
    }
}

// A program cursor as a colour cursor from its picture; None for other ids and missing pictures.
Cursor MakeProgramCursor(Display* display, std::uintptr_t id) {
    ProgramCursorPicture picture;
    if (!LoadProgramCursorPicture(id, picture)) return None;
    XcursorImage* image = XcursorImageCreate(picture.width, picture.height);
    if (!image) return None;
    const POINT hotSpot = ProgramCursorHotSpot(id);
    // A hot spot has to lie inside the image: with a picture 32 wide, an x of 40 becomes 31.
    image->xhot = XcursorDim(std::clamp<LONG>(hotSpot.x, 0, picture.width - 1));
    image->yhot = XcursorDim(std::clamp<LONG>(hotSpot.y, 0, picture.height - 1));
    // The image was created with room for width times height pixels, so the picture must not hold
    // more than that.
    std::copy(picture.pixels.begin(), picture.pixels.end(), image->pixels);
    const Cursor made = XcursorImageLoadCursor(display, image);
    // The cursor now lives in the server, so the client's image is no longer needed.
    XcursorImageDestroy(image);
    return made;
}

constexpr int kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

}  // namespace

X11Display& GetX11Display() {
    static X11Display display;
    return display;
}

X11Display::X11Display() = default;

// Handlers may still run for other connections after this object is gone; without the reset they
// would call into it. The connection itself is not closed here.
X11Display::~X11Display() {
    if (g_owner == this) g_owner = nullptr;
}

// The socket on which X events arrive, for waiting on it; -1 while there is no connection.
int X11Display::GetDescriptor() const { return m_display ? ConnectionNumber(m_display) : -1; }

// May be called before any use: with a connection open it returns at once. A failed open changes
// none of the object's state, so a later call can try again.
bool X11Display::Connect(CString& error) {
    if (m_display) return true;
    const char* name = std::getenv("DISPLAY");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error.Format("cannot open the X display \"%s\"", name ? name : "");
        return false;
    }
    m_display = display;
    m_lost = false;
    m_refused = 0;
    ++m_connectionSerial;
    g_owner = this;
    XErrorHandler previous = XSetErrorHandler(&OnXError);
    // After a Disconnect our handler is still the installed one. Saving it as the previous handler
    // would make OnXError call itself without end on a foreign error.
    if (previous != &OnXError) g_previousErrorHandler = previous;
    XIOErrorHandler previousIo = XSetIOErrorHandler(&OnXIoError);
    if (previousIo != &OnXIoError) g_previousIoHandler = previousIo;
    // Set for this display alone. Xlib calls it once the I/O error handler has returned, where it
    // would otherwise exit the process.
    XSetIOErrorExitHandler(display, &OnXIoExit, this);
    Bool supported = False;
    // Held keys then repeat as presses alone, so a repeat is a press of a key that is down.
    XkbSetDetectableAutoRepeat(display, True, &supported);
    m_protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    m_deleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    ReadAltKeycodes();
    return true;
}

// Finds out which key codes are the left and the right Alt, and which modifier bit AltGr sets.
// Event states tell only that some Alt is down; ReportModifierKeys needs these lists to tell the
// side.
void X11Display::ReadAltKeycodes() {
    m_leftAltKeys.clear();
    m_rightAltKeys.clear();
    m_level3Mask = 0;
    m_altHandsKnown = false;
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(m_display, &first, &last);
    KeySym* keysyms = XGetKeyboardMapping(m_display, KeyCode(first), last - first + 1, &perCode);
    if (!keysyms) return;
    // The table holds perCode symbols for each key code, the unshifted one first. With first = 8
    // and perCode = 7, code 64 starts at (64 - 8) * 7 = 392.
    for (int code = first; code <= last; ++code) {
        // The key's own symbol, as the key events name it.
        const KeySym named = keysyms[(code - first) * perCode];
        if (named == XK_Alt_L) m_leftAltKeys.push_back(static_cast<unsigned char>(code));
        // AltGr counts as the right Alt, as in the key table, where both symbols give the extended
        // VK_MENU.
        if (named == XK_Alt_R || named == XK_ISO_Level3_Shift) m_rightAltKeys.push_back(static_cast<unsigned char>(code));
    }
    XFree(keysyms);
    if (XModifierKeymap* modifiers = XGetModifierMapping(m_display)) {
        const KeyCode level3 = XKeysymToKeycode(m_display, XK_ISO_Level3_Shift);
        // The modifier map has max_keypermod slots per modifier, and unused slots hold 0. The test
        // of level3 skips the search when no key has the symbol, as code 0 would match those
        // slots. A hit under index 7 sets 0x80, which is Mod5Mask. Mod1 is left out because
        // ReportModifierKeys tests it separately.
        for (int bit = Mod2MapIndex; bit <= Mod5MapIndex && level3; ++bit)
            for (int k = 0; k < modifiers->max_keypermod; ++k)
                if (modifiers->modifiermap[bit * modifiers->max_keypermod + k] == level3) m_level3Mask |= 1u << bit;
        XFreeModifiermap(modifiers);
    }
}

// Passes Shift, Ctrl and both Alt keys on as an event's state has them. The sides of Alt come from
// key events seen by TrackAltKey, or from the server's keymap if those cannot tell.
void X11Display::ReportModifierKeys(unsigned state) {
    if (!(state & (Mod1Mask | m_level3Mask))) {
        // With no Alt modifier in the state both keys are surely up, so the sides are known again
        // without asking the server.
        m_leftAltHeld = m_rightAltHeld = false;
        m_altHandsKnown = true;
    } else if (!m_altHandsKnown || (!m_leftAltHeld && !m_rightAltHeld)) {
        // No key event of ours told: the keymap as it is now is the best guess.
        char keys[32] = {};
        XQueryKeymap(m_display, keys);
        // The keymap has one bit for each of 256 key codes: code 108 is bit 4 of byte 13, since 13
        // * 8 + 4 = 108.
        const auto held = [&](const std::vector<unsigned char>& codes) {
            return std::any_of(codes.begin(), codes.end(), [&](unsigned char code) { return (keys[code / 8] >> (code % 8)) & 1; });
        };
        m_leftAltHeld = held(m_leftAltKeys);
        m_rightAltHeld = held(m_rightAltKeys);
        // An Alt modifier on a key of neither name, or one let go by now, counts as the left one.
        if (!m_rightAltHeld) m_leftAltHeld = true;
        // Spares the round trip to the server for the following events as long as a side is held,
        // until a focus change makes the answer doubtful again.
        m_altHandsKnown = true;
    }
    SetModifierKeys(state & ShiftMask, state & ControlMask, m_leftAltHeld, m_rightAltHeld);
}

// Compares key codes, not symbols. Keys in neither list leave the recorded sides alone, and only
// an Alt key's own event makes them known.
void X11Display::TrackAltKey(unsigned keycode, bool press) {
    const auto is = [&](const std::vector<unsigned char>& codes) { return std::find(codes.begin(), codes.end(), keycode) != codes.end(); };
    const bool left = is(m_leftAltKeys), right = is(m_rightAltKeys);
    if (left) m_leftAltHeld = press;
    if (right) m_rightAltHeld = press;
    if (left || right) m_altHandsKnown = true;
}

// Between the loss and the call of Lose the old display pointer is still set but must not be used,
// so that case is refused. After Lose the pointer is null and a new connection is tried.
Display* X11Display::ServiceConnection(CString& error) {
    if (m_lost && m_display) {
        error = "the X server went away";
        return nullptr;
    }
    return Connect(error) ? m_display : nullptr;
}

// Returns false and keeps the connection while m_natives holds a record, even one whose X window
// is gone. Without a connection there is nothing to do and the result is true.
bool X11Display::Disconnect() {
    if (!m_display) return true;
    if (!m_natives.empty()) return false;
    // What was made on the connection has to be released while it is still open. The cursor ids
    // mean nothing on a later connection, so the cache is emptied as well.
    EndDragAndDrop(true);
    HideDragImage();
    HideToolTip();
    for (auto& [id, cursor] : m_cursors) XFreeCursor(m_display, cursor);
    m_cursors.clear();
    if (m_blankCursor) XFreeCursor(m_display, m_blankCursor);
    m_blankCursor = 0;
    XCloseDisplay(m_display);
    m_display = nullptr;
    return true;
}

// The count is not reset between requests; callers note it before a request and compare
// afterwards.
void X11Display::OnRequestRefused(Display* display) {
    if (display == m_display) ++m_refused;
}

// Xlib calls this in the middle of one of its own functions, so closing windows has to wait until
// control is back in our loop.
void X11Display::OnConnectionLost(Display* display) {
    if (display == m_display) m_lost = true;
}

void X11Display::Lose() {
    // The server is gone: the windows go with it; their native calls find no connection. The
    // display structure is left as it is, since Xlib may not be called on it any more.
    m_lostDisplay = m_display;
    // Cleared ahead of the clean-up below: whatever that calls then gets null from Find or sees no
    // display, and sends nothing over the dead connection.
    m_display = nullptr;
    for (auto& [hwnd, native] : m_natives) native->gone = true;
    m_cursors.clear();
    m_blankCursor = 0;
    m_byWindow.clear();
    // The menu's state lives on the stack of TrackPopupMenu, so only the pointer is dropped here.
    m_menu = nullptr;
    m_dragImage = DragImage();
    m_toolTipWindow = 0;
    EndDragAndDrop(false);
    DestroyAllWindowsOfBackend();
    m_natives.clear();
    ResetKeyState();
    OutputDebugString("X11Display> the X server went away; its windows are closed");
}

// A non-null result also means that m_display is set, so callers need this single test before they
// talk to the server.
X11Display::Native* X11Display::Find(HWND hwnd) {
    auto it = m_natives.find(hwnd);
    return it == m_natives.end() || it->second->gone || !m_display ? nullptr : it->second.get();
}

// Asking for the attributes waits for the server's reply, so a refusal has been counted by the
// time the call returns. This is how an id from outside is checked before use.
bool X11Display::WindowExists(unsigned long window) {
    XWindowAttributes attributes;
    const int refusedBefore = m_refused;
    const Status status = XGetWindowAttributes(m_display, window, &attributes);
    return status != 0 && m_refused == refusedBefore;
}

// A parent of our own comes first, then a foreign window given by its id, and last the root
// window, which makes the window top-level. On failure the error text is set and the parent is
// left untouched.
bool X11Display::ParentWindow(const CWnd& window, unsigned long& parent, CString& error) {
    if (const CWnd* ours = window.GetParent()) {
        Native* native = Find(ours->m_hWnd);
        if (!native) {
            error = "the parent window has no X window";
            return false;
        }
        parent = native->window;
        return true;
    }
    if (const std::uintptr_t id = window.GetNativeParent()) {
        // X window ids fit in 32 bits, so a larger value is turned down without asking the server
        // about a cut-off id.
        if (id > 0xFFFFFFFFu || !WindowExists(id)) {
            error.Format("the parent window 0x%llx does not exist", static_cast<unsigned long long>(id));
            return false;
        }
        parent = id;
        return true;
    }
    parent = DefaultRootWindow(m_display);
    return true;
}

// Creates the X window unmapped, at the place the CWnd has. The two maps are filled at the end,
// after the last step that can fail, so an error leaves no record behind.
bool X11Display::CreateNative(CWnd& window, CString& error) {
    if (!Connect(error)) return false;
    Window parent = 0;
    if (!ParentWindow(window, parent, error)) return false;
    XWindowAttributes parentAttributes;
    if (!XGetWindowAttributes(m_display, parent, &parentAttributes)) {
        error = "the parent window cannot be read";
        return false;
    }
    const RECT r = window.GetPlacement();
    // X refuses a side of 0 and holds sizes in 16 bits. An empty placement therefore becomes a
    // window of 1 by 1.
    const unsigned width = unsigned(std::clamp<long>(r.right - r.left, 1, 65535));
    const unsigned height = unsigned(std::clamp<long>(r.bottom - r.top, 1, 65535));
    XSetWindowAttributes attributes{};
    // Without a background the server does not clear exposed areas first, which would flicker
    // before the paint. The gravity keeps the old picture at the top left on a resize instead of
    // discarding it.
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask;
    // A top-level popup without a caption bypasses the window manager, which neither frames nor
    // places it.
    const bool popup = !window.GetParent() && !window.GetNativeParent() && (window.GetStyle() & WS_POPUP) && !IsFramed(window);
    attributes.override_redirect = popup ? True : False;
    const int refusedBefore = m_refused;
    const Window created =
        XCreateWindow(m_display, parent, r.left, r.top, width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect, &attributes);
    // XCreateWindow hands out an id before the server has seen the request. The sync brings in a
    // possible refusal, without which the comparison below would prove nothing.
    XSync(m_display, False);
    if (!created || m_refused != refusedBefore) {
        error = "the X server refused the window";
        return false;
    }
    XStoreName(m_display, created, qm::Cp1252ToUtf8(window.GetWindowName().View()).c_str());
    // Having announced WM_DELETE_WINDOW, the window gets a message when its close box is used,
    // which HandleEvent turns into WM_CLOSE. Without it the window manager may cut the whole
    // connection.
    if (IsFramed(window)) {
        Atom protocols[] = {m_deleteWindowAtom};
        XSetWMProtocols(m_display, created, protocols, 1);
        ApplySizeHints(window, created);
    }
    auto native = std::make_unique<Native>();
    native->window = created;
    native->visual = parentAttributes.visual;
    m_byWindow[created] = window.m_hWnd;
    m_natives[window.m_hWnd] = std::move(native);
    return true;
}

// A second call finds no record and does nothing. The X request is left out if the server has
// already destroyed the window or the connection is gone.
void X11Display::DestroyNative(CWnd& window) {
    auto it = m_natives.find(window.m_hWnd);
    if (it == m_natives.end()) return;
    if (m_display && !it->second->gone) {
        XDestroyWindow(m_display, it->second->window);
        XFlush(m_display);
    }
    // Reads the X id from the record, so it has to come before the record is erased.
    m_byWindow.erase(it->second->window);
    m_natives.erase(it);
}

void X11Display::ShowNative(CWnd& window, bool show) {
    Native* native = Find(window.m_hWnd);
    if (!native) return;
    if (show) {
        XMapRaised(m_display, native->window);
    } else {
        XUnmapWindow(m_display, native->window);
    }
    XFlush(m_display);
}

// Takes the new parent from the CWnd, so that must have been changed before this call. The
// placement is then read as a position inside the new parent.
bool X11Display::ReparentNative(CWnd& window, CString& error) {
    Native* native = Find(window.m_hWnd);
    if (!native) {
        error = "the window has no X window";
        return false;
    }
    Window parent = 0;
    if (!ParentWindow(window, parent, error)) return false;
    const RECT r = window.GetPlacement();
    XReparentWindow(m_display, native->window, parent, r.left, r.top);
    XSync(m_display, False);
    return true;
}

// WS_CAPTION consists of two bits, one of them WS_BORDER. The comparison demands both, so a window
// with just a border is not framed.
bool X11Display::IsFramed(const CWnd& window) {
    return !window.GetParent() && !window.GetNativeParent() && (window.GetStyle() & WS_CAPTION) == WS_CAPTION;
}

void X11Display::ApplySizeHints(const CWnd& window, unsigned long xWindow) {
    const RECT r = window.GetPlacement();
    XSizeHints hints{};
    hints.flags = PPosition | PSize;
    hints.x = int(r.left);
    hints.y = int(r.top);
    hints.width = int(std::clamp<long>(r.right - r.left, 1, 65535));
    hints.height = int(std::clamp<long>(r.bottom - r.top, 1, 65535));
    // Equal least and greatest sizes tell the window manager that the user may not resize the
    // window.
    if (!(window.GetStyle() & WS_THICKFRAME)) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = hints.width;
        hints.min_height = hints.max_height = hints.height;
    }
    XSetWMNormalHints(m_display, xWindow, &hints);
}

unsigned long X11Display::NativeWindowOf(HWND hwnd) {
    Native* native = Find(hwnd);
    return native ? native->window : 0;
}

void X11Display::NameChanged(CWnd& window) {
    Native* native = Find(window.m_hWnd);
    if (!native) return;
    XStoreName(m_display, native->window, qm::Cp1252ToUtf8(window.GetWindowName().View()).c_str());
    XFlush(m_display);
}

// Only the size hints follow a style change; the popup flag and the close protocol stay as
// CreateNative chose them.
void X11Display::StyleChanged(CWnd& window) {
    Native* native = Find(window.m_hWnd);
    if (!native || !IsFramed(window)) return;
    ApplySizeHints(window, native->window);
    XFlush(m_display);
}

void X11Display::MoveNative(CWnd& window) {
    Native* native = Find(window.m_hWnd);
    if (!native) return;
    // The hints come before the move: a window of fixed size still carries its old size as least
    // and greatest, and the window manager could hold it to that.
    if (IsFramed(window)) ApplySizeHints(window, native->window);
    const RECT r = window.GetPlacement();
    XMoveResizeWindow(m_display, native->window, r.left, r.top, unsigned(std::clamp<long>(r.right - r.left, 1, 65535)),
                      unsigned(std::clamp<long>(r.bottom - r.top, 1, 65535)));
    // Waits until the server has carried out the move, so that its ConfigureNotify is queued
    // already when HandleEvent looks for the latest one.
    XSync(m_display, False);
}

// Makes a new surface for each paint, in the client area's size. The caller gives it back through
// EndPaint, which destroys it; null means that there is no window to draw on.
cairo_surface_t* X11Display::BeginPaint(CWnd& window) {
    Native* native = Find(window.m_hWnd);
    if (!native) return nullptr;
    RECT client;
    window.GetClientRect(&client);
    return cairo_xlib_surface_create(m_display, native->window, native->visual, int(client.right), int(client.bottom));
}

// The order counts: cairo first hands its pending drawing to Xlib, and then XFlush sends it to the
// server.
void X11Display::EndPaint(CWnd&, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (m_display) XFlush(m_display);
}

void X11Display::SetFocusNative(CWnd& window) {
    Native* native = Find(window.m_hWnd);
    if (!native) return;
    // Refused (and ignored) while the window is not viewable.
    XSetInputFocus(m_display, native->window, RevertToParent, CurrentTime);
    XFlush(m_display);
}

// The handle is a bare X window id of a foreign window, so it is not looked up in m_natives.
void X11Display::SetForeignFocus(HWND native) {
    if (!m_display || !native) return;
    XSetInputFocus(m_display, Window(reinterpret_cast<std::uintptr_t>(native)), RevertToParent, CurrentTime);
    XFlush(m_display);
}

void X11Display::SetOwnerNative(CWnd& window, HWND owner) {
    Native* native = Find(window.m_hWnd);
    Native* ownerNative = owner ? Find(owner) : nullptr;
    if (!native || !ownerNative || ownerNative->gone) return;
    // The window manager keeps a transient above the top-level window that holds the owner (the
    // host's window, for the editor).
    Window top = ownerNative->window, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Climbs from the owner until the parent is the root. An editor inside a host window inside a
    // window manager's frame ends at the frame. Xlib allocates the list of children on each pass,
    // hence the XFree before the next.
    while (XQueryTree(m_display, top, &root, &parent, &children, &count)) {
        if (children) XFree(children);
        if (!parent || parent == root) break;
        top = parent;
    }
    XSetTransientForHint(m_display, native->window, top);
    XFlush(m_display);
}

// Null, or a window without an X window, releases the pointer. With owner events off, the grab
// reports pointer events to the capturing window in its own coordinates, even when the pointer is
// over another window.
void X11Display::SetCaptureNative(CWnd* window) {
    if (!m_display) return;
    if (Native* native = window ? Find(window->m_hWnd) : nullptr) {
        XGrabPointer(m_display, native->window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    } else {
        XUngrabPointer(m_display, CurrentTime);
    }
    XFlush(m_display);
}

// The cache owns the cursors it returns, and Disconnect frees them; callers must not. While the
// pointer is hidden the result is one shared blank cursor, whatever was asked for.
unsigned long X11Display::CursorFor(HCURSOR cursor) {
    if (m_pointerHidden) {
        if (!m_blankCursor) {
            static const char empty[1] = {0};
            const Window root = DefaultRootWindow(m_display);
            // The same empty bitmap serves as shape and mask; where the mask has no bit set
            // nothing is drawn, so the colour does not matter.
            const Pixmap pixmap = XCreateBitmapFromData(m_display, root, empty, 1, 1);
            XColor black{};
            m_blankCursor = XCreatePixmapCursor(m_display, pixmap, pixmap, &black, &black, 0, 0);
            XFreePixmap(m_display, pixmap);
        }
        return m_blankCursor;
    }
    const auto id = reinterpret_cast<std::uintptr_t>(cursor);
    auto it = m_cursors.find(id);
    if (it != m_cursors.end()) return it->second;
    Cursor made = MakeProgramCursor(m_display, id);
    if (!made) made = XCreateFontCursor(m_display, FontCursorOf(id));
    // The font cursor is stored too, so a missing picture is looked for just once per id.
    m_cursors[id] = made;
    return made;
}

void X11Display::CursorChanged(CWnd& window) {
    Native* native = Find(window.m_hWnd);
    if (!native) return;
    XDefineCursor(m_display, native->window, CursorFor(window.GetShownCursor()));
    XFlush(m_display);
}

// X ties the cursor to the window, so hiding the pointer means giving each live window the blank
// cursor. The flag is set first because CursorFor reads it, and it is kept for later even without
// a connection.
void X11Display::ShowPointer(bool show) {
    m_pointerHidden = !show;
    if (!m_display) return;
    for (auto& [hwnd, native] : m_natives)
        if (CWnd* window = CWnd::FromHandle(hwnd); window && !native->gone)
            XDefineCursor(m_display, native->window, CursorFor(window->GetShownCursor()));
    XFlush(m_display);
}

bool X11Display::WarpPointer(POINT screenPoint) {
    CString error;
    if (!Connect(error)) return false;
    XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, screenPoint.x, screenPoint.y);
    XFlush(m_display);
    return true;
}

// Also false when the pointer is on another screen of the display, in which case screenPoint is
// not written.
bool X11Display::GetPointer(POINT& screenPoint) {
    CString error;
    if (!Connect(error)) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY, &x, &y, &mask)) return false;
    screenPoint = POINT{rootX, rootY};
    return true;
}

HWND X11Display::WindowAt(POINT screenPoint) {
    if (!m_display) return nullptr;
    // Down the tree of X windows under the point to the deepest one of ours.
    Window current = DefaultRootWindow(m_display);
    HWND found = nullptr;
    // Each pass asks for the child of the current window under the point; the limit bounds the
    // descent.
    for (int depth = 0; depth < 64; ++depth) {
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(m_display, DefaultRootWindow(m_display), current, screenPoint.x, screenPoint.y, &x, &y, &child) ||
            !child)
            break;
        current = child;
        // Windows that are not ours leave the last find alone, so a foreign window lying inside
        // one of ours still yields ours.
        if (auto it = m_byWindow.find(child); it != m_byWindow.end()) found = it->second;
    }
    return found;
}

// Asks the server, because the host or the window manager can move an outer window without our
// placement changing. The placement is the answer when there is no X window.
POINT X11Display::ClientOrigin(const CWnd& window) {
    Native* native = Find(window.m_hWnd);
    const RECT r = window.GetPlacement();
    if (!native) return POINT{r.left, r.top};
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, native->window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return POINT{x, y};
}

SIZE X11Display::ScreenSize() {
    CString error;
    if (!Connect(error)) return SIZE{0, 0};
    return SIZE{DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display))};
}

// The screen less the panels and docks that the window manager reports. If it reports nothing
// usable, the whole screen is the answer.
RECT X11Display::WorkArea() {
    const SIZE screen = ScreenSize();
    RECT area{0, 0, screen.cx, screen.cy};
    if (!m_display) return area;
    const Window root = DefaultRootWindow(m_display);
    auto readCardinals = [&](const char* name, std::vector<long>& values) {
        // With True the atom is only looked up, not created; if it does not exist, no program has
        // set the property.
        const Atom atom = XInternAtom(m_display, name, True);
        if (atom == None) return false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, root, atom, 0, 1024, False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
            !data)
            return false;
        // Xlib delivers 32-bit properties as an array of long, even where long has 64 bits, so the
        // data is read as long and not as a 32-bit type.
        if (format == 32) values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        XFree(data);
        return !values.empty();
    };
    std::vector<long> workAreas, desktop;
    if (!readCardinals("_NET_WORKAREA", workAreas) || workAreas.size() < 4) return area;
    size_t index = 0;
    // The list holds x, y, width and height per desktop. Desktop 1 starts at index 4 and needs
    // index 7 to exist; otherwise the first desktop's area is used. The values 0, 30, 1920, 1050
    // give a bottom edge of 1080.
    if (readCardinals("_NET_CURRENT_DESKTOP", desktop) && size_t(desktop[0]) * 4 + 3 < workAreas.size()) index = size_t(desktop[0]) * 4;
    return RECT{LONG(workAreas[index]), LONG(workAreas[index + 1]), LONG(workAreas[index] + workAreas[index + 2]),
                LONG(workAreas[index + 1] + workAreas[index + 3])};
}

void X11Display::PumpEvents(int timeoutMs) {
    if (!m_display) return;
    // Events that Xlib has already read no longer show on the socket, so its queue has to be
    // checked before the wait. XPending also sends our waiting requests off.
    if (timeoutMs > 0 && !XPending(m_display) && !m_lost) {
        pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&descriptor, 1, timeoutMs);
    }
    // A handler can lose or close the connection, so both are tested again before each event.
    while (!m_lost && m_display && XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (!m_lost) HandleEvent(event);
    }
    // Here no Xlib call is on the stack any more, which makes this the place to close the windows.
    if (m_lost) Lose();
}

// The target is kept as a bare pointer, so it must live until it is replaced or revoked. Null is
// accepted and takes the mark for drops off the window.
bool X11Display::RegisterDropTarget(CWnd& window, IDropTarget* target) {
    Native* native = Find(window.m_hWnd);
    if (!native) return false;
    native->dropTarget = target;
    MarkDropAware(native->window, target != nullptr);
    return true;
}

void X11Display::RevokeDropTarget(CWnd& window) {
    Native* native = Find(window.m_hWnd);
    if (!native) return;
    native->dropTarget = nullptr;
    MarkDropAware(native->window, false);
}

IDropTarget* X11Display::DropTargetOf(HWND hwnd) {
    Native* native = Find(hwnd);
    return native ? native->dropTarget : nullptr;
}

// The clipboard and drag and drop see an event first, as theirs may belong to no window of ours.
// Input is posted as messages for later; exposure, destruction, focus loss and resizing act on the
// window directly.
void X11Display::HandleEvent(XEvent& event) {
    if (m_clipboard && m_clipboard->TakeEvent(event)) return;
    if (HandleDragAndDropEvent(event)) return;
    auto found = m_byWindow.find(event.xany.window);
    if (found == m_byWindow.end()) return;
    const HWND hwnd = found->second;
    CWnd* window = CWnd::FromHandle(hwnd);
    if (!window) return;
    switch (event.type) {
        case Expose: {
            const RECT area{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                            event.xexpose.y + event.xexpose.height};
            window->InvalidateRect(&area, FALSE);
            break;
        }
        case DestroyNotify:
            // The host destroyed its window and ours with it.
            if (event.xdestroywindow.window == event.xany.window) {
                // Marked before DestroyWindow, so that a DestroyNative during it sends no request
                // for an X window that no longer exists. The map entry goes first too, since the
                // iterator may not survive the call.
                if (Native* native = Find(hwnd)) native->gone = true;
                m_byWindow.erase(found);
                window->DestroyWindow();
            }
            break;
        case ButtonPress:
        case ButtonRelease: {
            const XButtonEvent& b = event.xbutton;
            ReportModifierKeys(b.state);
            const bool press = event.type == ButtonPress;
            // X reports a wheel notch as a press and release of button 4 or 5; counting the press
            // alone gives one message per notch.
            if (b.button == Button4 || b.button == Button5) {
                if (!press) break;
                // The delta fills the high word of the parameter: -120 goes in as 0xFF88. Unlike
                // the other mouse messages, this one carries the position on the screen.
                const short delta = b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
                ::PostMessage(hwnd, WM_MOUSEWHEEL, (MouseFlags(b.state) & 0xFFFF) | (WPARAM(WORD(delta)) << 16),
                              MakePointParam(b.x_root, b.y_root));
                break;
            }
            static const UINT kDown[] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
            static const UINT kUp[] = {0, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
            // Further buttons are dropped, which also keeps the index inside the tables.
            if (b.button < 1 || b.button > 3) break;
            UINT message = press ? kDown[b.button] : kUp[b.button];
            if (press) {
                // A double click is a second press of the same button in the same window within
                // 500 ms, and at most 4 pixels away along each axis.
                const bool again = m_lastPressWindow == hwnd && m_lastPressButton == b.button &&
                                   b.time - m_lastPressTime <= unsigned(kDoubleClickMs) &&
                                   std::abs(b.x - int(m_lastPressAt.x)) <= kDoubleClickDistance &&
                                   std::abs(b.y - int(m_lastPressAt.y)) <= kDoubleClickDistance;
                if (again) message = message + 2;  // ...BUTTONDBLCLK follows ...BUTTONUP
                // Forgetting the window after a double click makes a quick third press a plain one
                // again.
                m_lastPressWindow = again ? nullptr : hwnd;
                m_lastPressButton = b.button;
                m_lastPressTime = b.time;
                m_lastPressAt = POINT{b.x, b.y};
            }
            // The state holds the buttons before this event.
            static const unsigned kMasks[] = {0, Button1Mask, Button2Mask, Button3Mask};
            // A left press arrives without its own bit and its release still with it. The
            // correction makes the press report the button as down and the release as up.
            const unsigned state = press ? (b.state | kMasks[b.button]) : (b.state & ~kMasks[b.button]);
            ::PostMessage(hwnd, message, MouseFlags(state), MakePointParam(b.x, b.y));
            break;
        }
        case FocusIn:
            // Alt keys may have changed while the keys went elsewhere.
            m_altHandsKnown = false;
            break;
        case FocusOut:
            m_altHandsKnown = false;
            // Focus moving to a window inside ours, or a grab's bookkeeping, is no loss; nor is the
            // pointer's (the window under the pointer hears of focus moving among its ancestors,
            // also when it takes the focus itself).
            if (event.xfocus.detail != NotifyInferior && event.xfocus.detail != NotifyPointer &&
                event.xfocus.mode != NotifyGrab)
                window->OnNativeFocusLost();
            break;
        case ConfigureNotify: {
            if (event.xconfigure.window != event.xany.window) break;
            // Only the latest counts: our own moves are synced, so theirs are queued by now too.
            XEvent latest = event;
            while (XCheckTypedWindowEvent(m_display, event.xany.window, ConfigureNotify, &latest)) {
            }
            // X has no empty windows: a side of 0 of ours shows as 1.
            const RECT r = window->GetPlacement();
            const long ourWidth = std::clamp<long>(r.right - r.left, 1, 65535), ourHeight = std::clamp<long>(r.bottom - r.top, 1, 65535);
            // A size equal to ours is the echo of our own move and is ignored, and so is a change
            // of position alone.
            if (latest.xconfigure.width != ourWidth || latest.xconfigure.height != ourHeight)
                window->OnNativeResized(latest.xconfigure.width, latest.xconfigure.height);
            break;
        }
        case ClientMessage:
            // The close box of the window manager's frame.
            if (event.xclient.message_type == m_protocolsAtom && event.xclient.format == 32 &&
                static_cast<unsigned long>(event.xclient.data.l[0]) == m_deleteWindowAtom)
                ::PostMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case MotionNotify:
            ReportModifierKeys(event.xmotion.state);
            ::PostMessage(hwnd, WM_MOUSEMOVE, MouseFlags(event.xmotion.state), MakePointParam(event.xmotion.x, event.xmotion.y));
            break;
        case LeaveNotify:
            // Crossings caused by the start or end of a grab are skipped, and the message goes
            // only to a window that is tracking the leave.
            if (event.xcrossing.mode == NotifyNormal && window->IsTrackingLeave()) ::PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
            break;
        case KeyPress:
        case KeyRelease: {
            XKeyEvent& k = event.xkey;
            char latin1[8] = {};
            KeySym keysym = 0;
            const int length = XLookupString(&k, latin1, sizeof latin1, &keysym, nullptr);
            // The unshifted keysym names the key (Shift+1 is still '1'), except on the numeric pad,
            // whose keys Num Lock turns between digits and cursor keys.
            const KeySym unshifted = XLookupKeysym(&k, 0);
            // With Num Lock on, the pad's 7 is XK_KP_Home unshifted and XK_KP_7 as typed; taking
            // the typed one gives VK_NUMPAD7. With Num Lock off both are XK_KP_Home, which gives
            // VK_HOME.
            const KeySym named = unshifted && !IsKeypadKey(unshifted) && !IsKeypadKey(keysym) ? unshifted : keysym;
            const KeyMapping key = VirtualKeyOf(named ? named : unshifted);
            if (!key.vk) break;
            const bool press = event.type == KeyPress;
            TrackAltKey(k.keycode, press);
            // The state is from before the event, so the press of Alt itself has to be added by
            // hand.
            const bool altDown = (k.state & Mod1Mask) || (key.vk == VK_MENU && press);
            // With detectable auto-repeat a held key sends presses without releases, so a press of
            // a key already down is a repeat. For a release the key was down by definition.
            const bool wasDown = press ? (GetKeyState(key.vk) & 0x8000) != 0 : true;
            // X key codes lie 8 above the keyboard's scan codes: key code 38 gives scan code 30.
            const LPARAM data = MakeKeyData(1, k.keycode > 8 ? k.keycode - 8 : 0, key.extended, altDown, wasDown, !press);
            // With Ctrl held Alt makes no system key (Ctrl+Alt is AltGr on many layouts).
            const bool system = (altDown && !(k.state & ControlMask) && key.vk != VK_CONTROL) || key.vk == VK_F10;
            ::PostMessage(hwnd, press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP), WPARAM(key.vk), data);
            // Characters come from presses, repeats included; a release types nothing.
            if (!press) break;
            if (k.state & ControlMask) {
                // Ctrl with a letter types its control character (Ctrl+A is 1, Ctrl+Z 26), as on the
                // system the engine's windows were written for; with Alt too it is AltGr's, none.
                if (!(k.state & Mod1Mask) && key.vk >= 'A' && key.vk <= 'Z')
                    ::PostMessage(hwnd, WM_CHAR, WPARAM(key.vk - 'A' + 1), data);
                break;
            }
            const unsigned codePoint = CodePointOf(keysym, latin1, length);
            // Code 0x7F is what the Delete key yields; it has had its key message and types no
            // character.
            if (!codePoint || codePoint == 0x7F) break;
            // The message carries one Windows-1252 byte, so the code point goes there by way of
            // UTF-8: U+00E9 becomes C3 A9 and then E9.
            const CString typed = qm::Utf8ToCp1252(Utf8Of(codePoint));
            if (typed.GetLength() == 1)
                ::PostMessage(hwnd, system ? WM_SYSCHAR : WM_CHAR, WPARAM(static_cast<unsigned char>(typed[0])), data);
            break;
        }
        default: break;
    }
}

// ---- Popup menus: override-redirect windows drawn with cairo, run until a choice or a dismissal.

struct X11Display::MenuRun {
    // One open level of the menu. Its x and y are on the screen, the item rectangles are relative
    // to the panel, and hot is the item under the pointer, or -1.
    struct Panel {
        const CMenu* menu = nullptr;
        Window window = 0;
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<RECT> itemRects;
        int hot = -1;
    };
    // The first panel is the menu itself, and each later one is the submenu of the panel before
    // it.
    std::vector<Panel> panels;
    bool done = false;
    // Stays 0 if the menu is dismissed, which is then the result of TrackPopupMenu.
    UINT_PTR chosen = 0;
};

namespace {

constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kColumnPadding = 28;
constexpr double kFontSize = 13.0;

// Works out the item rectangles and the panel's size without drawing them. The rectangles have the
// same indices as the menu's items, which DrawPanel and the hit test rely on.
void LayoutPanel(cairo_t* measure, const CMenu& menu, std::vector<RECT>& rects, int& width, int& height) {
    cairo_select_font_face(measure, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(measure, kFontSize);
    // Columns start at column breaks; each is as wide as its widest text.
    std::vector<std::pair<size_t, size_t>> columns;
    size_t start = 0;
    const auto& items = menu.GetItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (i > start && items[i].BreaksColumn()) {
            columns.emplace_back(start, i);
            start = i;
        }
    // The last column runs to the end of the items; a menu without breaks is this one column. A
    // break on the very first item has no effect.
    columns.emplace_back(start, items.size());
    int x = 0;
    height = 4;
    rects.assign(items.size(), RECT{});
    // The sizes the menu gives its owner-drawn items; -1 for the others.
    std::vector<SIZE> drawn(items.size(), SIZE{-1, -1});
    for (size_t i = 0; i < items.size(); ++i) {
        SIZE size{};
        if (MeasureOwnerDrawnItem(menu, items[i], cairo_get_target(measure), size)) drawn[i] = size;
    }
    for (auto [first, last] : columns) {
        int columnWidth = 80;
        for (size_t i = first; i < last; ++i) {
            if (drawn[i].cx >= 0) {
                columnWidth = std::max(columnWidth, int(drawn[i].cx));
                continue;
            }
            cairo_text_extents_t extents;
            const std::string text = qm::Cp1252ToUtf8(items[i].text.View());
            cairo_text_extents(measure, text.c_str(), &extents);
            // The padding on both sides leaves room for the tick and the submenu arrow: text 50
            // wide needs 50 + 2 * 28 = 106.
            columnWidth = std::max(columnWidth, int(extents.x_advance) + 2 * kColumnPadding);
        }
        int y = 2;
        for (size_t i = first; i < last; ++i) {
            // The menu's own measure wins over the fixed heights. Two plain items around a
            // separator end at 2 + 22 + 9 + 22 = 55, and the border below makes the panel 57 high.
            const int h = drawn[i].cy >= 0 ? int(drawn[i].cy) : items[i].IsSeparator() ? kSeparatorHeight : kItemHeight;
            rects[i] = RECT{x, y, x + columnWidth, y + h};
            y += h;
        }
        height = std::max(height, y + 2);
        // The extra pixel between columns is where DrawPanel puts the dividing line.
        x += columnWidth + 1;
    }
    // Takes the gap after the last column off again: columns of 106 and 80 give 107 + 81 - 1 =
    // 187.
    width = std::max(x - 1, 1);
}

// Repaints the whole panel: ground, owner-drawn items, the other items, and the frame last so that
// nothing covers it. The rectangles must come from LayoutPanel for the same menu.
void DrawPanel(Display* display, Window window, Visual* visual, const CMenu& menu, const std::vector<RECT>& rects, int width, int height,
               int hot) {
    cairo_surface_t* surface = cairo_xlib_surface_create(display, window, visual, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    const auto& items = menu.GetItems();
    // Owner-drawn items first, over the ground; they draw their own state.
    std::vector<bool> drawnByMenu(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) drawnByMenu[i] = DrawOwnerDrawnItem(menu, items[i], surface, rects[i]);
    for (size_t i = 0; i < items.size(); ++i) {
        const RECT& r = rects[i];
        const MenuItem& item = items[i];
        // Comes before the test for owner-drawn items, so that a column starting with one gets its
        // line too.
        if (item.flags & MF_MENUBARBREAK) {
            cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
            cairo_rectangle(cr, r.left - 1, 0, 1, height);
            cairo_fill(cr);
        }
        if (drawnByMenu[i]) continue;
        if (item.IsSeparator()) {
            cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
            cairo_rectangle(cr, r.left + 4, r.top + kSeparatorHeight / 2, r.right - r.left - 8, 1);
            cairo_fill(cr);
            continue;
        }
        // A grey item can be the hot one but shows no highlight, in keeping with the release
        // handler, which does not choose it.
        if (int(i) == hot && !item.IsGrey()) {
            cairo_set_source_rgb(cr, 0.60, 0.78, 0.95);
            cairo_rectangle(cr, r.left + 1, r.top, r.right - r.left - 2, r.bottom - r.top);
            cairo_fill(cr);
        }
        const double shade = item.IsGrey() ? 0.6 : 0.0;
        cairo_set_source_rgb(cr, shade, shade, shade);
        if (item.flags & MF_CHECKED) {
            const double cx = r.left + 10, cy = r.top + kItemHeight / 2.0;
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, cx - 4, cy);
            cairo_line_to(cr, cx - 1, cy + 3);
            cairo_line_to(cr, cx + 5, cy - 4);
            cairo_stroke(cr);
        }
        if (item.popup) {
            const double ax = r.right - 12, ay = r.top + kItemHeight / 2.0;
            cairo_move_to(cr, ax, ay - 4);
            cairo_line_to(cr, ax + 4, ay);
            cairo_line_to(cr, ax, ay + 4);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        const std::string text = qm::Cp1252ToUtf8(item.text.View());
        cairo_move_to(cr, r.left + kColumnPadding - 6, r.top + 15);
        cairo_show_text(cr, text.c_str());
    }
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 1);
    // The half pixels centre the line on the outermost pixels; on whole coordinates it would blur
    // across two.
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

}  // namespace

int X11Display::MenuItemHeight() { return kItemHeight; }

// Runs its own event loop and returns when an item is chosen, the menu is dismissed or the server
// is lost. A second menu is refused while m_menu is set, as are empty menus.
UINT_PTR X11Display::TrackPopupMenu(const CMenu& menu, POINT screenPoint, CWnd*) {
    CString error;
    if (!Connect(error) || menu.GetItems().empty() || m_menu) return 0;
    Display* display = m_display;
    const Window root = DefaultRootWindow(display);
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // Text has to be measured before the first window exists, so a tiny image surface serves for
    // that.
    cairo_surface_t* measureSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* measure = cairo_create(measureSurface);
    const SIZE screen = ScreenSize();

    MenuRun run;
    m_menu = &run;
    auto open = [&](const CMenu& shown, int x, int y) {
        MenuRun::Panel panel;
        panel.menu = &shown;
        LayoutPanel(measure, shown, panel.itemRects, panel.width, panel.height);
        // Moves the panel back onto the screen: 200 wide at x = 1800 on a screen of 1920 goes to
        // 1720. The inner max keeps the upper limit from falling below 0 for a panel larger than
        // the screen.
        panel.x = std::clamp(x, 0, std::max(0, int(screen.cx) - panel.width));
        panel.y = std::clamp(y, 0, std::max(0, int(screen.cy) - panel.height));
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        panel.window = XCreateWindow(display, root, panel.x, panel.y, unsigned(panel.width), unsigned(panel.height), 0,
                                     CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWSaveUnder | CWEventMask,
                                     &attributes);
        XMapRaised(display, panel.window);
        // Growing the vector can move the panels in memory, so a reference to one must not be used
        // after this.
        run.panels.push_back(panel);
    };
    // Closes the deepest panel first and keeps the first level panels; level 0 closes the whole
    // menu.
    auto closeFrom = [&](size_t level) {
        while (run.panels.size() > level) {
            XDestroyWindow(display, run.panels.back().window);
            run.panels.pop_back();
        }
    };
    open(menu, screenPoint.x, screenPoint.y);
    // The grab sends pointer events to the first panel whichever panel is under the pointer, so
    // the code below works with root coordinates. Presses outside the menu arrive as well and can
    // dismiss it.
    XGrabPointer(display, run.panels[0].window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
    XGrabKeyboard(display, run.panels[0].window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XFlush(display);

    // The panel and item under a screen point.
    auto hit = [&](int x, int y, int& panelIndex, int& itemIndex) {
        // Goes from the deepest panel up, as a submenu can lie over its parent. An item index of
        // -1 with a true result means a border or gap inside a panel.
        for (int p = int(run.panels.size()) - 1; p >= 0; --p) {
            const auto& panel = run.panels[size_t(p)];
            const int lx = x - panel.x, ly = y - panel.y;
            if (lx < 0 || ly < 0 || lx >= panel.width || ly >= panel.height) continue;
            panelIndex = p;
            itemIndex = -1;
            for (size_t i = 0; i < panel.itemRects.size(); ++i) {
                const RECT& r = panel.itemRects[i];
                if (lx >= r.left && lx < r.right && ly >= r.top && ly < r.bottom) itemIndex = int(i);
            }
            return true;
        }
        return false;
    };
    auto redraw = [&](size_t p) {
        const auto& panel = run.panels[p];
        DrawPanel(display, panel.window, visual, *panel.menu, panel.itemRects, panel.width, panel.height, panel.hot);
        XFlush(display);
    };
    const DWORD started = GetTickCount();
    bool pressedInside = false;
    while (!run.done && !m_lost && m_display) {
        if (!XPending(display)) {
            // The short wait brings the loop back to its conditions at least every 50 ms or so,
            // even when no event comes.
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            ::poll(&descriptor, 1, 50);
            if (!XPending(display)) {
                if (m_lost) break;
                continue;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        if (m_lost) break;
        int panelIndex = -1, itemIndex = -1;
        size_t panelOfWindow = run.panels.size();
        for (size_t p = 0; p < run.panels.size(); ++p)
            if (run.panels[p].window == event.xany.window) panelOfWindow = p;
        // The panel count stands for "none of them". Events of other windows are handled as usual,
        // so those go on painting while the menu is open.
        if (panelOfWindow == run.panels.size()) {
            HandleEvent(event);
            continue;
        }
        switch (event.type) {
            case Expose: redraw(panelOfWindow); break;
            case MotionNotify:
                if (hit(event.xmotion.x_root, event.xmotion.y_root, panelIndex, itemIndex)) {
                    auto& panel = run.panels[size_t(panelIndex)];
                    // Acts only when the item changes, so moving about inside an item does not
                    // close and reopen its submenu.
                    if (panel.hot != itemIndex) {
                        panel.hot = itemIndex;
                        closeFrom(size_t(panelIndex) + 1);
                        redraw(size_t(panelIndex));
                        const MenuItem* item = itemIndex >= 0 ? &panel.menu->GetItems()[size_t(itemIndex)] : nullptr;
                        if (item && item->popup && !item->IsGrey()) {
                            const RECT& r = panel.itemRects[size_t(itemIndex)];
                            // The submenu's corner goes to the item's top right, turned from panel
                            // into screen coordinates. The arguments are worked out before open
                            // adds the new panel.
                            open(*item->popup, panel.x + r.right, panel.y + r.top);
                            XFlush(display);
                        }
                    }
                }
                break;
            case ButtonPress:
                pressedInside = hit(event.xbutton.x_root, event.xbutton.y_root, panelIndex, itemIndex);
                if (!pressedInside) run.done = true;
                break;
            case ButtonRelease:
                if (hit(event.xbutton.x_root, event.xbutton.y_root, panelIndex, itemIndex)) {
                    const auto& panel = run.panels[size_t(panelIndex)];
                    if (itemIndex >= 0) {
                        const MenuItem& item = panel.menu->GetItems()[size_t(itemIndex)];
                        // Letting go over a submenu's item, a separator or a grey item chooses
                        // nothing and leaves the menu open.
                        if (!item.popup && !item.IsSeparator() && !item.IsGrey()) {
                            run.chosen = item.id;
                            run.done = true;
                        }
                    }
                } else if (pressedInside || GetTickCount() - started > 300) {
                    // Releasing the button that opened the menu right away keeps it open.
                    run.done = true;
                }
                break;
            case KeyPress:
                if (XLookupKeysym(&event.xkey, 0) == XK_Escape) run.done = true;
                break;
            default: break;
        }
    }
    // On a lost connection Xlib may not be called, and the grabs and windows ended with it anyway.
    if (!m_lost && m_display) {
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
        closeFrom(0);
        XFlush(display);
    }
    cairo_destroy(measure);
    cairo_surface_destroy(measureSurface);
    // The menu's state is about to go out of scope, so the pointer to it must not stay behind.
    m_menu = nullptr;
    // The loss is dealt with here and not left for the next PumpEvents; an item chosen at that
    // moment is dropped.
    if (m_lost) {
        Lose();
        return 0;
    }
    return run.chosen;
}
