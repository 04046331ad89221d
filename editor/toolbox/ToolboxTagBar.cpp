/*
 * Builds one button per tag, stacks them in columns and reports the pressed tags to the model as
 * the filter's choice. SetTags only replaces the buttons; Layout must follow to give them places,
 * and the right edge that results is the width the model moves the bar towards. Painting goes
 * through a buffer that is kept until it is released, so a change of a button's state shows only
 * after RedrawNow.
 */
#include "editor/toolbox/ToolboxTagBar.h"

#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "core/CRenderQualityScope.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxPaneBuffer.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr Gdiplus::ARGB kBackground = 0xffe2e2e2;
constexpr float kMinRow = 16;
constexpr float kMaxRow = 24;

RectF Union(const RectF& a, const RectF& b) {
    const float left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
    const float right = std::max(a.X + a.Width, b.X + b.Width), bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return RectF(left, top, right - left, bottom - top);
}

}  // namespace

ToolboxTagBar::ToolboxTagBar(ToolboxModel* model) : m_model(model), m_final("All tags") {}

ToolboxTagBar::~ToolboxTagBar() = default;

BOOL ToolboxTagBar::Create(HWND parent, const RECT& rect) {
    return CreateEx(0, "QmToolboxTagBar", "", WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent);
}

void ToolboxTagBar::SetTags(const std::vector<CString>& tags) {
    // Both may point into the buttons about to be destroyed, so they are dropped first and have to
    // be set again for the new ones.
    m_topButton = nullptr;
    m_exemptButton = nullptr;
    m_buttons.clear();
    for (const CString& tag : tags) m_buttons.push_back(std::make_unique<TagBarButton>(tag));
}

float ToolboxTagBar::GetRowHeight() const {
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    const float height = float(client.bottom);
    if (!(height > 0)) return kMinRow;
    // Counts the final button and one row more. With 40 tags and a height of 400, n is 42, which
    // gives 2 columns of 21 rows; 400 / 21 is cut to a row of 19 pixels.
    const float n = float(m_buttons.size() + 2);
    const float columns = std::ceil(16 * n / height);
    const float rows = std::ceil(n / columns);
    return std::clamp(std::trunc(height / rows), kMinRow, kMaxRow);
}

void ToolboxTagBar::Layout(bool relayoutPanes, bool force) {
    // Even force does not get past this: without buttons or with the bar off nothing is placed and
    // the pane is not laid out.
    if (!m_hWnd || !GetPreferences().m_showTagBar || m_buttons.empty()) return;
    const int edgeBefore = GetRightEdge();
    RECT client{};
    GetClientRect(&client);
    const float row = GetRowHeight();
    // The lowest top a button may have, so that a full row still fits below it. With height 400
    // and row 19 it is 381: the 21st button starts at 380 and the next one opens a new column.
    const float available = float(client.bottom) - row;
    float x = 0;
    float y = 0;
    const auto place = [&](TagBarButton& button) {
        // Only a separator without a title is thin; the exempt button keeps the full row height.
        const bool thin = button.IsSeparator() && &button != m_exemptButton && button.GetTitle().IsEmpty();
        const float height = thin ? kSeparatorHeight : row;
        button.SetRect(RectF(x + 2, y, m_columnWidth, height));
        y += height;
        if (y > available) {
            y = 0;
            // Columns are 2 pixels apart: at the default width of 98 the first covers 2 to 100 and
            // the second 102 to 200.
            x += m_columnWidth + 2;
        }
    };
    for (const auto& button : m_buttons) place(*button);
    place(m_final);
    // LayoutPanes may resize this bar, which comes back through OnSize; that call passes false
    // here, so the two do not go round in a circle.
    if (relayoutPanes && m_model && (force || GetRightEdge() != edgeBefore)) m_model->LayoutPanes();
}

RectF ToolboxTagBar::GetContentRect() const {
    if (!GetPreferences().m_showTagBar) return RectF(0, 0, 0, 0);
    RectF bounds = m_final.GetRect();
    for (const auto& button : m_buttons) bounds = Union(bounds, button->GetRect());
    return bounds;
}

int ToolboxTagBar::GetRightEdge() const {
    const RectF r = GetContentRect();
    // Measured from the client's left edge, so it includes the gap before the first column; 0
    // while the bar is off, which lets the pane close it.
    return int(r.X + r.Width);
}

void ToolboxTagBar::Paint(Gdiplus::Graphics* graphics) {
    if (!graphics) return;
    RECT client{};
    GetClientRect(&client);
    Gdiplus::SolidBrush background{Gdiplus::Color(kBackground)};
    graphics->FillRectangle(&background, RectF(0, 0, float(client.right), float(client.bottom)));
    const auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    for (const auto& button : m_buttons)
        if (button.get() != m_topButton) button->DrawIfVisible(graphics, 1, PointF(0, 0));
    // Drawn after the other tags so that it lies over any neighbour it overlaps.
    if (m_topButton) m_topButton->DrawIfVisible(graphics, 1, PointF(0, 0));
    m_final.Draw(graphics, 1, PointF(0, 0));
}

void ToolboxTagBar::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    toolbox_pane::DrawThroughBuffer(m_buffer, dc.GetGraphics(), client.right, client.bottom,
                                    [this](Gdiplus::Graphics* graphics) { Paint(graphics); });
}

void ToolboxTagBar::RedrawNow() { toolbox_pane::RedrawNow(*this, m_buffer); }

void ToolboxTagBar::OnSize(UINT, int, int) { Layout(false, false); }

void ToolboxTagBar::ClearSelection() {
    for (const auto& button : m_buttons) {
        button->SetPressed(false);
        button->SetSecondState(false);
    }
    RedrawNow();
}

std::vector<CString> ToolboxTagBar::GetPressedTags() const {
    std::vector<CString> tags;
    for (const auto& button : m_buttons)
        if (button->IsPressed() && !button->IsSeparator()) tags.push_back(button->GetText());
    return tags;
}

void ToolboxTagBar::OnLButtonDown(UINT, POINT point) {
    const PointF at(float(point.x), float(point.y));
    // Tested before the tags; the model is told separately because ClearSelection changes only the
    // buttons.
    if (m_final.HitTest(at)) {
        ClearSelection();
        if (m_model) m_model->SetChosenTags({});
        return;
    }
    for (const auto& button : m_buttons)
        if (!button->IsSeparator() && button->HitTest(at)) {
            button->SetPressed(!button->IsPressed());
            // Painted before the model filters, so the press shows without waiting for the result.
            // The model then gets the whole pressed set, not just the tag that changed.
            RedrawNow();
            if (m_model) m_model->SetChosenTags(GetPressedTags());
            return;
        }
}
