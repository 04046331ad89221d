/*
 * Runs a window as the root of a View chain. Input triggers go to Apply, which hides the window or
 * sizes, titles, centres and shows it; the window reports back through OnWindowShown,
 * OnWindowSized, Paint and SendMouse, and these pass the event on to the outputs. Requests from
 * the chain end here, converted between grid units and client pixels by kStep. m_visible gates
 * redraw requests and mouse messages, and m_captureLink, while set, is the one link that gets the
 * mouse.
 */
#include "components/frontpanel/CInstViewWindow.h"

#include <algorithm>
#include <cmath>

#include "components/frontpanel/CViewWindow.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CRenderQualityScope.h"
#include "core/IComponentEngine.h"
#include "core/MouseMessage.h"
#include "core/MousePositionInfo.h"
#include "core/SynthWindowLink.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::RectF;

namespace {

// The drawing layer's largest bitmap side.
constexpr int kMaxBitmapSide = 32768;

}  // namespace

CInstViewWindow::CInstViewWindow(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_window(std::make_unique<CViewWindow>(*this)) {
    m_controlArea.SetParent(m_window.get());
    // Last: the window's first WM_SIZE comes back to this component.
    m_window->Create();
}

CInstViewWindow::~CInstViewWindow() {
    // Nothing is sent on the way out.
    m_visible = false;
    // With m_visible already false, a hide notice that arrives during the destruction finds no
    // change in OnWindowShown and fires no output.
    m_window->DestroyWindow();
    m_backBitmap.reset();
}

// --- Inputs

void CInstViewWindow::L2R_TriggerId(TriggerId id, WORD index) {
    if (index <= 4) Apply(id);
}

void CInstViewWindow::Apply(TriggerId id) {
    CConnectorIn* show = InputAt(0);
    if (!show || !show->R2L_GetBoolean(id)) {
        m_window->ShowWindow(SW_HIDE);
        return;
    }
    // Within the screen, so no window (or back bitmap) is asked of a size no one can show.
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // An absent input counts as 0. The inner max keeps the upper bound from falling below the
    // lower one, which std::clamp does not allow. With a limit of 1920, 3000 becomes 1920 and -5
    // becomes 0.
    const auto side = [&](int i, LONG limit) {
        CConnectorIn* input = InputAt(i);
        return std::clamp<LONG>(input ? input->R2L_GetInt(id) : 0, 0, std::max<LONG>(limit, 0));
    };
    const LONG width = side(1, screen.cx), height = side(2, screen.cy);
    const bool resizable = InputAt(3) && InputAt(3)->R2L_GetBoolean(id);
    // Gone with a display that went away: made again for the next showing.
    if (!m_window->GetSafeHwnd() && !m_window->Create()) return;
    const CString title = InputAt(4) ? InputAt(4)->R2L_GetString(id) : CString();
    SendViewAreaChanged();
    // ModifyStyle takes the styles to remove and then those to add, so each branch swaps one
    // border style for the other and repeated triggers never leave both set.
    if (resizable)
        m_window->ModifyStyle(DS_MODALFRAME, WS_THICKFRAME);
    else
        m_window->ModifyStyle(WS_THICKFRAME, DS_MODALFRAME);
    m_window->SetWindowText(title);
    // Our windows have no frame: the window rectangle is the client rectangle.
    const RECT place = m_window->GetPlacement();
    m_window->MoveWindow(place.left, place.top, int(width), int(height), FALSE);
    const RECT work = GetMonitorWorkArea(m_window->GetSafeHwnd());
    // Half of the spare room goes on each side: in a work area of 1920 by 1040 at (0, 0), a 400 by
    // 300 window lands at (760, 370).
    m_window->MoveWindow(int(work.left + (work.right - work.left - width) / 2), int(work.top + (work.bottom - work.top - height) / 2),
                         int(width), int(height), FALSE);
    m_window->ShowWindow(SW_SHOW);
}

bool CInstViewWindow::R2L_GetBoolean(TriggerId, WORD index) { return index == 1 && m_visible; }

// --- The view protocol, as the root of its chain

RectF* CInstViewWindow::R2L_GetViewArea(TriggerId, WORD) {
    RECT client;
    // Client pixels are divided by 8: a 400 by 300 client area is 50 by 37.5 units.
    m_window->GetClientRect(&client);
    m_viewArea = RectF(float(client.left) / kStep, float(client.top) / kStep, float(client.right - client.left) / kStep,
                       float(client.bottom - client.top) / kStep);
    return &m_viewArea;
}

CSchematicControlArea* CInstViewWindow::R2L_GetWndArea(TriggerId, RectF* area, float zoom, WORD) {
    // The rectangle is converted at kStep and not at zoom, because a scaling view on the way has
    // already brought it to this window's units. A null area leaves the stored rectangle as it was
    // and only renews the scale.
    if (area) m_controlArea.SetRect(RectF(area->X * kStep, area->Y * kStep, area->Width * kStep, area->Height * kStep));
    m_controlArea.SetScale(zoom);
    return &m_controlArea;
}

bool CInstViewWindow::CanRedraw() { return m_visible && GetSynth() && m_window->GetSafeHwnd(); }

void CInstViewWindow::R2L_Redraw(TriggerId, WORD) {
    // No erase is asked for, since Paint fills the invalid area with white itself.
    if (CanRedraw()) m_window->InvalidateRect(nullptr, FALSE);
}

void CInstViewWindow::R2L_RedrawArea(TriggerId, RectF* area, WORD) {
    if (!area) return;
    const auto rounded = [](float value) {
        const float pixel = std::round(value * kStep);
        // The limit keeps x + width inside a LONG: at most 1e9 + 1e9, which is below 2147483647.
        // NaN and infinity become 0, since converting them to an integer is undefined.
        return std::isfinite(pixel) ? LONG(std::clamp(pixel, -1e9f, 1e9f)) : LONG(0);
    };
    const LONG x = rounded(area->X), y = rounded(area->Y), width = rounded(area->Width), height = rounded(area->Height);
    const RECT rect{x, y, x + width, y + height};
    if (CanRedraw() && rect.right > rect.left && rect.bottom > rect.top) m_window->InvalidateRect(&rect, FALSE);
}

void CInstViewWindow::R2L_SetMouseCapture(TriggerId, CLink* link, WORD) { m_captureLink = link; }

void CInstViewWindow::R2L_ReleaseMouseCapture(TriggerId, WORD) { m_captureLink = nullptr; }

void CInstViewWindow::SendViewAreaChanged() {
    if (CConnectorOut* view = OutputAt(0)) view->L2R_ViewAreaChanged(NextTriggerId());
}

// --- From the window

void CInstViewWindow::OnWindowShown(bool shown) {
    // Repeated notices of the same state do not fire the output again.
    if (shown == m_visible) return;
    m_visible = shown;
    if (CConnectorOut* output = OutputAt(1)) output->Send(NextTriggerId());
}

void CInstViewWindow::OnWindowSized() {
    if (CanRedraw()) m_window->InvalidateRect(nullptr, FALSE);
    SendViewAreaChanged();
}

void CInstViewWindow::Paint(Gdiplus::Graphics& target, const RECT& invalid) {
    RECT client;
    m_window->GetClientRect(&client);
    // The added pixel means that an empty client area still gets a 1 by 1 bitmap, as GDI+ cannot
    // make one with a side of 0. A 400 pixel wide client area gets 401.
    const int width = std::min(int(client.right) + 1, kMaxBitmapSide), height = std::min(int(client.bottom) + 1, kMaxBitmapSide);
    if (!m_backBitmap || int(m_backBitmap->GetWidth()) != width || int(m_backBitmap->GetHeight()) != height)
        m_backBitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    const RectF clip(float(invalid.left), float(invalid.top), float(invalid.right - invalid.left), float(invalid.bottom - invalid.top));
    {
        // The inner block ends this Graphics before the bitmap serves as the source of DrawImage.
        // The smoothing scope is declared after it and so is destroyed first, while the Graphics
        // it refers to still exists.
        Gdiplus::Graphics graphics(m_backBitmap.get());
        Gdiplus::SolidBrush white(0xFFFFFFFF);
        graphics.FillRectangle(&white, clip);
        const CRenderQualityScope smooth = CRenderQualityScope::BeginSmooth(&graphics, false);
        graphics.SetClip(clip, Gdiplus::CombineModeReplace);
        if (CConnectorOut* view = OutputAt(0)) view->L2R_Draw(NextTriggerId(), &graphics, kStep, 0, 0, &clip);
        graphics.ResetClip();
    }
    target.DrawImage(m_backBitmap.get(), clip, clip.X, clip.Y, clip.Width, clip.Height, Gdiplus::UnitPixel);
}

void CInstViewWindow::SendMouse(int code, POINT client, float wheel) {
    IComponentEngine* synth = GetEngine();
    if (!synth || !m_visible) return;
    // Positions go out in grid units: client pixel (100, 60) is (12.5, 7.5).
    MouseMessage message(code, Gdiplus::PointF(float(client.x) / kStep, float(client.y) / kStep), kStep);
    message.wheel = wheel;
    const TriggerId id = NextTriggerId();
    synth->Window().SetMouseTarget(this);
    CConnectorOut* view = OutputAt(0);
    if (!view) return;
    // A link deleted since the capture is no longer the route.
    const auto& links = view->GetLinks();
    // The stored pointer is only compared here and is followed only once it has been found among
    // the present links, since a deleted link must not be touched.
    if (m_captureLink && std::find(links.begin(), links.end(), m_captureLink) == links.end()) m_captureLink = nullptr;
    if (m_captureLink)
        m_captureLink->L2R_MouseEvent(id, &message);
    else
        view->L2R_MouseEvent(id, &message);
}

HCURSOR CInstViewWindow::CursorAt(POINT client) {
    CConnectorOut* view = OutputAt(0);
    if (!view) return nullptr;
    Gdiplus::PointF point(float(client.x) / kStep, float(client.y) / kStep);
    const MousePositionInfo* answer = view->L2R_GetMousePositionInfo(NextTriggerId(), &point);
    const int resource = answer ? CursorResourceForKind(answer->cursorKind) : 0;
    // The program's cursors are no resources of the window layer: those show the arrow too.
    return resource ? LoadCursor(nullptr, reinterpret_cast<const char*>(std::uintptr_t(resource))) : nullptr;
}
