/*
 * Runs the tip as a small state machine over m_armed and m_currentTimer. ShowAt stores the text
 * and target and arms it, OnMouseMove restarts the show timer while the pointer is inside the
 * target, and OnTimer then places the window, shows the picture and starts the display timer.
 * Movement off the resting place, a press, Hide or the end of the display time disarms a shown
 * tip, which must be armed again before it can return.
 */
#include "editor/CToolTip.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "window/ToolTipPicture.h"
#include "window/WindowBackend.h"

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The right and bottom edges lie outside, so two adjoining targets never both match.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

CToolTip::CToolTip() = default;

CToolTip::CToolTip(CWnd* owner) : m_deferredOwner(owner) {}

CToolTip::~CToolTip() {
    HidePicture();
    if (GetSafeHwnd()) DestroyWindow();
}

bool CToolTip::CreateForOwner() { return m_deferredOwner && Create(m_deferredOwner); }

bool CToolTip::Create(CWnd* owner) {
    m_owner = owner;
    if (GetSafeHwnd()) return true;
    // A top-level popup: on this window layer a parent would make it a child, clipped by its owner.
    return CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 0, 0, nullptr, 0) != FALSE;
}

void CToolTip::ShowAt(const CString& text, const RECT& rectangle) {
    if (!m_deferredOwner) return;
    if (!GetSafeHwnd()) {
        if (!Create(m_deferredOwner)) return;
        // The qualified call bypasses any override of Hide in a derived class.
        CToolTip::Hide();
    }
    SetText(text);
    m_target = rectangle;
    Arm();
}

void CToolTip::ShowAtRect(const CString& text, const Gdiplus::RectF& r) {
    const auto round = [](float v) { return LONG(std::lround(v)); };
    ShowAt(text, RECT{round(r.X), round(r.Y), round(r.X + r.Width), round(r.Y + r.Height)});
}

void CToolTip::SetText(const CString& text) {
    m_lines.clear();
    const std::string_view all = text.View();
    std::size_t start = 0;
    while (start <= all.size()) {
        // For a, break, break, b the ends are 1, 2 and 4, and the empty middle piece is skipped.
        // When no break is left, min turns npos into the size, so start passes it and the loop
        // ends.
        const std::size_t end = std::min(all.find('\n', start), all.size());
        if (end > start) m_lines.emplace_back(CString(all.substr(start, end - start)));
        start = end + 1;
    }
    if (m_armed && m_pictureShown) ShowPicture();
}

void CToolTip::Arm() {
    if (m_armed) return;
    m_armed = true;
    // The pointer may already be inside the target, so the countdown must not wait for the next
    // move message.
    OnMouseMove();
}

void CToolTip::Hide() {
    if (!m_armed) return;
    KillCurrentTimer();
    HidePicture();
    m_armed = false;
}

void CToolTip::RelayEvent(const MSG& message) {
    switch (message.message) {
        case WM_MOUSEMOVE: OnMouseMove(); break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_MOUSEWHEEL:
            KillCurrentTimer();
            HidePicture();
            m_armed = false;
            break;
        default: break;
    }
}

void CToolTip::RelayEventCreating(const MSG& message) {
    if (!GetSafeHwnd() && m_deferredOwner) {
        Create(m_deferredOwner);
        CToolTip::Hide();
    }
    RelayEvent(message);
}

void CToolTip::OnMouseMove() {
    POINT pointer{};
    GetCursorPos(&pointer);
    if (m_armed && !IsEmpty(m_target) && m_currentTimer != kDisplayTimer && m_owner && m_owner->GetSafeHwnd() && GetSafeHwnd()) {
        POINT client = pointer;
        m_owner->ScreenToClient(&client);
        if (Contains(m_target, client)) {
            // Restarting replaces the countdown: the tip shows only once the pointer has rested.
            m_rest = pointer;
            SetTimer(kShowTimer, kShowDelayMs);
            m_currentTimer = kShowTimer;
        }
    }
    // Compared with the resting place because move messages can also arrive while the pointer
    // stands still, and those must not hide the tip.
    if (m_currentTimer == kDisplayTimer && (pointer.x != m_rest.x || pointer.y != m_rest.y)) {
        KillTimer(kDisplayTimer);
        m_currentTimer = 0;
        HidePicture();
        m_armed = false;
    }
}

SIZE CToolTip::MeasureLines() {
    if (!GetSafeHwnd()) return SIZE{0, 0};
    // One pixel is enough, as the bitmap only provides a Graphics to measure with.
    Gdiplus::Bitmap probe(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&probe);
    return MeasureToolTip(&graphics, m_lines);
}

void CToolTip::OnTimer(UINT_PTR id) {
    if (id == kShowTimer) {
        KillTimer(kShowTimer);
        m_currentTimer = 0;
        POINT pointer{};
        GetCursorPos(&pointer);
        // Another window may have come over the owner during the delay. Then nothing shows, but
        // the tip stays armed for the next move.
        if (m_armed && m_owner && m_owner->GetSafeHwnd() && WindowFromPoint(pointer) == m_owner->GetSafeHwnd()) {
            const SIZE size = MeasureLines();
            // Keeps the tip within the screen width: at 1920 pixels, a tip 200 wide with the
            // pointer resting at 1800 gets min(1720, 1808), so 1720.
            const int x = std::min(int(GetSystemMetrics(SM_CXVIRTUALSCREEN) - size.cx), int(m_rest.x + 8));
            const int y = m_rest.y + 24;
            // The owner may refresh the text before it shows.
            NMHDR header{GetSafeHwnd(), GetDlgCtrlID(), 0};
            m_owner->SendMessage(WM_NOTIFY, kShowingNotification, LPARAM(&header));
            // SendMessage returns only after the owner's handler has run, and that handler may
            // have destroyed this window.
            if (!GetSafeHwnd()) return;
            // ShowPicture takes its position and size from the window's placement, so the move has
            // to come first.
            MoveWindow(x, y, size.cx, size.cy, FALSE);
            ShowPicture();
            SetTimer(kDisplayTimer, kDisplayTimeMs);
            m_currentTimer = kDisplayTimer;
        }
    } else if (id == kDisplayTimer) {
        KillTimer(kDisplayTimer);
        m_currentTimer = 0;
        HidePicture();
        m_armed = false;
        // With the target emptied, Arm alone cannot start a countdown until ShowAt supplies a
        // rectangle again.
        m_target = RECT{};
    }
    CWnd::OnTimer(id);
}

void CToolTip::OnDestroy() {
    KillTimer(kShowTimer);
    KillTimer(kDisplayTimer);
    m_currentTimer = 0;
    HidePicture();
    CWnd::OnDestroy();
}

void CToolTip::KillCurrentTimer() {
    if (m_currentTimer && GetSafeHwnd()) KillTimer(m_currentTimer);
    m_currentTimer = 0;
}

void CToolTip::ShowPicture() {
    const RECT placement = GetPlacement();
    const SIZE size{placement.right - placement.left, placement.bottom - placement.top};
    const std::unique_ptr<Gdiplus::Bitmap> picture = MakeToolTipPicture(m_lines, size);
    // The previous picture must not stay up with outdated lines when no new one could be made.
    if (!picture) {
        HidePicture();
        return;
    }
    CString text;
    for (const CString& line : m_lines) text += text.IsEmpty() ? line : CString("\n") + line;
    GetWindowBackend().ShowToolTip(text, picture->SourceSurface(), POINT{placement.left, placement.top});
    m_pictureShown = true;
}

void CToolTip::HidePicture() {
    if (!m_pictureShown) return;
    GetWindowBackend().HideToolTip();
    m_pictureShown = false;
}
