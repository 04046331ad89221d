#include "app/FramePanes.h"

#include "app/FrameDrawing.h"
#include "editor/CSchematicModifier.h"
#include "editor/HelpTextsRecord.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/WindowBackend.h"

using namespace frame_drawing;

namespace {

// The pane's update area painted: its background, then what draw adds over the client area.
template <typename Draw>
void PaintPane(CWnd& pane, Gdiplus::ARGB background, Draw&& draw) {
    CPaintDC dc(&pane);
    Gdiplus::Graphics* g = dc.GetGraphics();
    if (!g) return;
    RECT client;
    pane.GetClientRect(&client);
    Fill(*g, client, background);
    draw(*g, client);
}

}  // namespace

// --- NavStripPane

RECT NavStripPane::GetClientRect() const {
    RECT r;
    CWnd::GetClientRect(&r);
    return r;
}

void NavStripPane::ShowPicture(const Gdiplus::Bitmap&) {
    Invalidate();
    UpdateWindow();
}

bool NavStripPane::GetCursorInClient(POINT* point) const {
    POINT screen{};
    if (!GetWindowBackend().GetPointer(screen)) return false;
    ScreenToClient(&screen);
    *point = screen;
    return true;
}

void NavStripPane::SendMouseMove(POINT point, WPARAM keys) {
    const_cast<NavStripPane*>(this)->SendMessage(WM_MOUSEMOVE, keys, MakePointParam(point.x, point.y));
}

void NavStripPane::DrawScrollBar(Gdiplus::Graphics* graphics, const NavStripScrollBar& bar) {
    if (!graphics || bar.visibleFraction >= 1) return;
    Gdiplus::SolidBrush track{Gdiplus::Color(kBarBackground)};
    graphics->FillRectangle(&track, bar.rect);
    Gdiplus::SolidBrush thumb{Gdiplus::Color(kEdge)};
    const float width = bar.rect.Width * bar.visibleFraction;
    graphics->FillRectangle(&thumb, bar.rect.X + (bar.rect.Width - width) * bar.position, bar.rect.Y, width, bar.rect.Height);
}

void NavStripPane::OnSize(UINT, int, int) { m_strip.Relayout(); }

void NavStripPane::OnPaint() {
    PaintPane(*this, kPaneBackground, [&](Gdiplus::Graphics& g, const RECT&) {
        if (const Gdiplus::Bitmap* picture = m_strip.GetPicture()) g.DrawImage(const_cast<Gdiplus::Bitmap*>(picture), 0, 0);
    });
}

void NavStripPane::OnLButtonDown(UINT, POINT point) {
    CSchematicModifier* modifier = m_strip.GetModifier();
    if (!modifier) return;
    const auto& items = m_strip.GetItems();
    for (int i = 0; i < int(items.size()); ++i) {
        const Gdiplus::RectF r = m_strip.GetItemRect(i);
        if (r.Contains(Gdiplus::PointF(float(point.x), float(point.y)))) {
            modifier->GoToNavItem(i);
            return;
        }
    }
}

BOOL NavStripPane::OnMouseWheel(UINT, short delta, POINT) {
    m_strip.AnimateScroll(float(delta) / 4);
    return TRUE;
}

// --- HelpPane

void HelpPane::SetTexts(const CString& title, const CString& body) {
    if (title == m_title && body == m_body) return;
    m_title = title;
    m_body = body;
    Invalidate();
}

void HelpPane::OnPaint() {
    PaintPane(*this, kPaneBackground, [&](Gdiplus::Graphics& g, const RECT& client) {
        constexpr int kMargin = 8;
        constexpr int kTitleHeight = 20;
        Fill(g, RECT{0, 0, 1, client.bottom}, kEdge);
        DrawText(g, m_title, RECT{kMargin, kMargin, client.right - kMargin, kMargin + kTitleHeight}, kText, true);
        DrawText(g, m_body, RECT{kMargin, kMargin + kTitleHeight + 4, client.right - kMargin, client.bottom - kMargin}, kText, false,
                 true);
    });
}

// --- StatusBarPane

void StatusBarPane::SetMessage(const CString& text) {
    m_message = text;
    Invalidate();
}

RECT StatusBarPane::GetClientRect() const {
    RECT r;
    CWnd::GetClientRect(&r);
    return r;
}

bool StatusBarPane::GetElementSize(int element, SIZE* size) const {
    constexpr int kZoomWidth = 90;
    constexpr int kLoadWidth = 70;
    if (element == kZoomElement) *size = SIZE{kZoomWidth, 16};
    else if (element == kLoadMeter) *size = SIZE{kLoadWidth, 16};
    else return false;
    return true;
}

void StatusBarPane::PlaceElement(int element, const RECT& rect) {
    if (element >= 0 && element < 4) m_elements[element] = rect;
}

void StatusBarPane::NotifyParent(WPARAM code, const HelpTextsRecord& record) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NOTIFY, code, reinterpret_cast<LPARAM>(&record));
}

void StatusBarPane::OnSize(UINT, int, int) { m_logic.Layout(); }

void StatusBarPane::OnPaint() {
    PaintPane(*this, kBarBackground, [&](Gdiplus::Graphics& g, const RECT& client) {
        Fill(g, RECT{0, 0, client.right, 1}, kEdge);
        DrawText(g, m_message, m_elements[kRest], kText);
        if (!m_attached) return;
        const float zoom = StatusWindow::ZoomForSliderPosition(m_logic.GetSliderPosition());
        CString zoomText;
        zoomText.Format("Zoom %.0f", double(zoom));
        DrawText(g, zoomText, m_elements[kZoomElement], kText, false, false, Gdiplus::StringAlignmentFar);
        const CString loadText = "CPU " + m_logic.GetLoadText();
        DrawText(g, loadText, m_elements[kLoadMeter], m_loadShown ? kText : kGreyText, false, false, Gdiplus::StringAlignmentFar);
    });
}
