/*
 * Supplies the constants, plain records and packing helpers that window code shares, and keeps no
 * state. Messages carry their details in two integers, so the helpers at both ends of the header
 * pack and unpack words, key data and points, and a sender and a receiver have to use matching
 * ones. The constants form separate families whose values overlap, so a number has meaning only
 * together with the parameter or call it belongs to.
 */
#pragma once
// The window messages, styles and codes the system's window code is written in, with their Win32
// values (stored key data and message numbers keep them).
#include "platform/win32/ColorRef.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowTypes.h"

// Cursors and menus are opaque handles, as windows are.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
// A font of the window layer (window/CFont.h).
struct HFONT__;
using HFONT = HFONT__*;

// 0x00050003 gives 3 here and 5 from HIWORD. Both results are unsigned, so signed halves need a
// cast to a 16-bit signed type.
constexpr WORD LOWORD(std::uintptr_t value) { return WORD(value & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t value) { return WORD((value >> 16) & 0xFFFF); }
// The halves are widened to DWORD before the shift; a WORD would promote to int, and a high half
// of 0x8000 or more would reach its sign bit.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return WPARAM(DWORD(low) | (DWORD(high) << 16)); }

// The extents are signed, so zero and negative sizes can be represented and users have to check
// for them.
struct SIZE {
    LONG cx;
    LONG cy;
};

// The head of a WM_NOTIFY record: who sends it and why.
struct NMHDR {
    // In Win32, larger notification records begin with this one, so a receiver can read the head
    // first and use code to tell which record it has.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_CLOSE = 0x0010;
// In Win32 a nonzero answer says the background has been erased.
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
// In Win32 this is the last message a window gets, after WM_DESTROY and after its children are
// gone.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// Win32 uses the SYS forms for keys pressed while Alt is held, and for F10, so a handler of
// WM_KEYDOWN alone misses them.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
// In Win32 this takes the place of the second button-down, and only for window classes with
// CS_DBLCLKS.
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// Unlike the other mouse messages here, Win32 gives this one its point in screen coordinates; the
// signed wheel distance is in the high word of wParam.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
// Win32 sends this once for each TME_LEAVE request, so tracking has to be requested again after
// it.
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;

// Edit controls: messages, styles and the notification (WM_COMMAND high word).
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETRECT = 0x00B3;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
// The same number as WM_MOUSEMOVE, as EN_CHANGE is the same as WM_CUT. They do not clash because
// these travel inside wParam: MAKEWPARAM(5, EN_CHANGE) is 0x03000005 for control 5.
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// The answers are single bits, to be combined with OR.
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// The standard edit commands of the window library's accelerators.
constexpr WORD ID_EDIT_COPY = 0xE122;
constexpr WORD ID_EDIT_CUT = 0xE123;
constexpr WORD ID_EDIT_PASTE = 0xE125;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// Two bits, one of them WS_BORDER. A test for a caption has to compare the masked value with all
// of WS_CAPTION, since a plain border also gives a nonzero result.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD DS_MODALFRAME = 0x00000080;
// Extended styles live in a word of their own (dwExStyle): WS_EX_TOOLWINDOW has the same value as
// DS_MODALFRAME, which belongs to the ordinary style.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNA = 8;

// WM_SIZE types.
constexpr UINT SIZE_RESTORED = 0;

// Mouse-message key flags (wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
// These bits are not virtual-key codes: 0x0004 is MK_SHIFT here but VK_MBUTTON among the keys. Alt
// has no flag.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
// One wheel notch. A notch back is -120, stored as 0xFF88, which HIWORD returns as 65416 until it
// is cast to a signed 16-bit type.
constexpr int WHEEL_DELTA = 120;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
// The keypad digits are consecutive, so digit n is VK_NUMPAD0 + n, up to 0x69 for 9.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// The function keys are consecutive: Fn is VK_F1 + n - 1, so F10 is 0x70 + 9 = 0x79.
constexpr int VK_F1 = 0x70;
constexpr int VK_F3 = 0x72;
constexpr int VK_F10 = 0x79;
constexpr int VK_F24 = 0x87;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// In Win32 the characters on the OEM keys depend on the keyboard layout, so text should come from
// WM_CHAR and not from these codes.
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_102 = 0xE2;

// Scroll bars and their codes.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGERIGHT = 3;
// In Win32 THUMBTRACK reports the thumb while it is dragged and THUMBPOSITION where it was let go.
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
// The vertical codes repeat the horizontal values, so one handler can serve both directions; the
// message tells which bar moved.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;

// GetWindow.
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_CHILD = 5;

// WM_SETCURSOR hit code of the client area.
constexpr UINT HTCLIENT = 1;

// TrackMouseEvent.
constexpr DWORD TME_LEAVE = 0x00000002;
// Combined with the kind of tracking to stop, as in TME_CANCEL | TME_LEAVE.
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
    // Win32 expects the caller to set this to the size of the record before the call.
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

// System metrics and parameters.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CYDOUBLECLK = 37;
// The virtual screen bounds all monitors. Its origin can be negative, when a monitor lies left of
// or above the primary one.
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr UINT SPI_GETWORKAREA = 0x0030;

// The system cursors (MAKEINTRESOURCE numbers).
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(32512);
// A number in a pointer's type, never to be dereferenced or read as text. The cast is not allowed
// in a constant expression, hence inline const and not constexpr.
inline const char* const IDC_IBEAM = reinterpret_cast<const char*>(32513);
inline const char* const IDC_WAIT = reinterpret_cast<const char*>(32514);
inline const char* const IDC_CROSS = reinterpret_cast<const char*>(32515);
inline const char* const IDC_SIZENWSE = reinterpret_cast<const char*>(32642);
inline const char* const IDC_SIZENESW = reinterpret_cast<const char*>(32643);
inline const char* const IDC_SIZEWE = reinterpret_cast<const char*>(32644);
inline const char* const IDC_SIZENS = reinterpret_cast<const char*>(32645);
inline const char* const IDC_SIZEALL = reinterpret_cast<const char*>(32646);
inline const char* const IDC_NO = reinterpret_cast<const char*>(32648);
inline const char* const IDC_HAND = reinterpret_cast<const char*>(32649);

struct CREATESTRUCT {
    void* lpCreateParams;
    HWND hwndParent;
    // Height comes before width and y before x, so a positional initialiser for 300 by 200 at (10,
    // 20) reads 200, 300, 20, 10.
    int cy, cx, y, x;
    DWORD style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Key data (lParam) of key messages: repeat count, scan code, bit 24 extended, bit 29 Alt held,
// bit 30 the key was down before, bit 31 it is being released.
constexpr LPARAM MakeKeyData(UINT repeat, UINT scanCode, bool extended, bool altDown, bool wasDown, bool releasing) {
    // Releasing a key with scan code 0x1E and repeat count 1 gives 0xC01E0001: bits 30 and 31, the
    // scan code, the count. Larger counts and scan codes are masked so they cannot spill into
    // neighbouring fields.
    return LPARAM(DWORD((repeat & 0xFFFF) | ((scanCode & 0xFF) << 16) | (extended ? 1u << 24 : 0) | (altDown ? 1u << 29 : 0) |
                        (wasDown ? 1u << 30 : 0) | (releasing ? 1u << 31 : 0)));
}
// x in the low word, y in the high word, each a signed 16-bit number.
constexpr LPARAM MakePointParam(int x, int y) { return LPARAM(DWORD(WORD(x) | (DWORD(WORD(y)) << 16))); }
// Undoes MakePointParam: (-5, 10) packs to 0x000AFFFB, and the int16_t casts bring back -5 where
// LOWORD would give 65531. Coordinates outside -32768 to 32767 wrap.
constexpr POINT PointFromParam(LPARAM value) {
    return POINT{LONG(std::int16_t(WORD(DWORD(value)))), LONG(std::int16_t(WORD(DWORD(value) >> 16)))};
}
