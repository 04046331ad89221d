/*
 * Passes what happens to the window on to the component that owns it: showing, sizing, painting
 * and mouse input all end in calls on m_owner. A button press takes the mouse capture and the
 * release gives it up. In between, HoldsCapture() picks the captured kinds of move, left-up and
 * wheel message. Hiding and destruction both reach the owner as OnWindowShown(false).
 */
#include "components/frontpanel/CViewWindow.h"

#include "core/MouseMessage.h"
#include "window/CMenu.h"

// DestroyWindow sends WM_DESTROY, which comes back through OnDestroy to m_owner, so the owner must
// still be usable here.
CInstViewWindow::CViewWindow::~CViewWindow() {
    if (m_hWnd) DestroyWindow();
}

// "#32770" is the system's dialog class. The size comes to 150 x 162, the half pixel of 1300 / 8
// being cut off.
BOOL CInstViewWindow::CViewWindow::Create() {
    return CreateEx(kExStyle, "#32770", "", kStyle, 0, 0, kCreationWidth, kCreationHeight, nullptr);
}

// The capture goes first so that the menu can take the mouse. TrackPopupMenu wants screen
// coordinates, and TPM_RETURNCMD makes the result the chosen command's id, 0 when nothing was
// chosen.
UINT_PTR CInstViewWindow::CViewWindow::ShowContextMenu(POINT point, CMenu& menu) {
    ::ReleaseCapture();
    ClientToScreen(&point);
    return menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this);
}

LRESULT CInstViewWindow::CViewWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW: {
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            m_owner.OnWindowShown(wParam != 0);
            return result;
        }
        // The close box and Escape only hide it.
        case WM_CLOSE: ShowWindow(SW_HIDE); return 0;
        default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CInstViewWindow::CViewWindow::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
    if (key == VK_ESCAPE) {
        ShowWindow(SW_HIDE);
        return;
    }
    CWnd::OnKeyDown(key, repeatCount, flags);
}

// Destroyed from outside (a display that went away) it is no longer shown.
void CInstViewWindow::CViewWindow::OnDestroy() {
    CWnd::OnDestroy();
    m_owner.OnWindowShown(false);
}

void CInstViewWindow::CViewWindow::OnPaint() {
    CPaintDC dc(this);
    if (Gdiplus::Graphics* graphics = dc.GetGraphics()) m_owner.Paint(*graphics, dc.m_rcPaint);
}

void CInstViewWindow::CViewWindow::OnSize(UINT type, int width, int height) {
    CWnd::OnSize(type, width, height);
    m_owner.OnWindowSized();
}

void CInstViewWindow::CViewWindow::OnLButtonDown(UINT, POINT point) {
    SetCapture();
    m_owner.SendMouse(MouseMessage::LeftDown, point);
}

void CInstViewWindow::CViewWindow::OnLButtonDblClk(UINT, POINT point) {
    SetCapture();
    // Windows sends the double click in place of the second button-down, so a LeftDown goes first
    // and the owner sees a press for each release.
    m_owner.SendMouse(MouseMessage::LeftDown, point);
    m_owner.SendMouse(MouseMessage::LeftDouble, point);
}

void CInstViewWindow::CViewWindow::OnLButtonUp(UINT, POINT point) {
    // The capture has to be tested before ReleaseCapture, or each release would count as
    // uncaptured.
    m_owner.SendMouse(HoldsCapture() ? MouseMessage::LeftUpCaptured : MouseMessage::LeftUp, point);
    ::ReleaseCapture();
}

void CInstViewWindow::CViewWindow::OnRButtonDown(UINT, POINT point) {
    SetCapture();
    m_owner.SendMouse(MouseMessage::RightDown, point);
}

void CInstViewWindow::CViewWindow::OnRButtonDblClk(UINT, POINT point) {
    SetCapture();
    m_owner.SendMouse(MouseMessage::RightDown, point);
    m_owner.SendMouse(MouseMessage::RightDouble, point);
}

void CInstViewWindow::CViewWindow::OnRButtonUp(UINT, POINT point) {
    m_owner.SendMouse(MouseMessage::RightUp, point);
    ::ReleaseCapture();
}

void CInstViewWindow::CViewWindow::OnMouseMove(UINT, POINT point) {
    if (HoldsCapture()) {
        m_owner.SendMouse(MouseMessage::MoveCaptured, point);
    } else {
        m_owner.SendMouse(MouseMessage::Move, point);
        const HCURSOR cursor = m_owner.CursorAt(point);
        ::SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
    }
    // A TME_LEAVE request is used up by one WM_MOUSELEAVE, so the first move after a leave asks
    // again.
    if (!IsTrackingLeave()) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
    }
}

void CInstViewWindow::CViewWindow::OnMouseLeave() {
    // WM_MOUSELEAVE carries no position, so it is read from the cursor. The second move, at a
    // point outside the client area, is what tells the owner that the pointer has gone.
    POINT pointer{};
    GetCursorPos(&pointer);
    ScreenToClient(&pointer);
    m_owner.SendMouse(MouseMessage::Move, pointer);
    m_owner.SendMouse(MouseMessage::Move, POINT{-999, -999});
}

BOOL CInstViewWindow::CViewWindow::OnMouseWheel(UINT flags, short delta, POINT point) {
    ScreenToClient(&point);
    // One wheel notch is a delta of 120 and arrives as 1.0; -60 gives -0.5.
    m_owner.SendMouse(HoldsCapture() ? MouseMessage::WheelCaptured : MouseMessage::Wheel, point, float(delta) / WHEEL_DELTA);
    return CWnd::OnMouseWheel(flags, delta, point);
}

BOOL CInstViewWindow::CViewWindow::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // TRUE stops the default handling, which would replace the cursor set in OnMouseMove.
    if (window == this && hitTest == HTCLIENT) return TRUE;
    return CWnd::OnSetCursor(window, hitTest, message);
}
