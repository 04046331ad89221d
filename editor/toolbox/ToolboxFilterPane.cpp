/*
 * Lays out and paints the filter buttons and turns clicks on them into the model's filter record.
 * The pressed states of the buttons are the source: a click toggles one, ApplyButtons rebuilds the
 * record from both groups, and the model filters again. Layout sets the rectangles that painting
 * and hit testing use, so it has to run after creation and after a width change, and it does not
 * repaint by itself.
 */
#include "editor/toolbox/ToolboxFilterPane.h"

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
constexpr float kFieldHeight = 18;
constexpr float kFieldMaxWidth = 150;
constexpr float kFieldMinRoom = 80;

const char* ViewName(std::int32_t mode) {
    return mode == kToolboxFavourites ? "Favourites" : mode == kToolboxRecentItems ? "Recent" : "All items";
}

// Moves a button but keeps its size, which Layout relies on when it measures for wrapping.
void Place(CGOButton& button, float x, float y) {
    const RectF r = button.GetRect();
    button.SetRect(RectF(x, y, r.Width, r.Height));
}

}  // namespace

ToolboxFilterPane::ToolboxFilterPane(ToolboxModel* model)
    : m_model(model),
      m_trailing(ToolboxFilterButton::Role::kClear, 0, "x"),
      m_field(RectF(), ViewName(kToolboxAllItems), 17, 8, 0xff505050) {
    using Role = ToolboxFilterButton::Role;
    const struct {
        Role role;
        std::int32_t value;
        const char* text;
    } first[] = {{Role::kKind, kToolboxPrimitive, "P"}, {Role::kKind, kToolboxModule, "M"},
                 {Role::kKind, kToolboxPanelModule, "F"}, {Role::kView, kToolboxFavourites, "*"},
                 {Role::kView, kToolboxRecentItems, "R"}};
    for (const auto& b : first) m_firstGroup.push_back(std::make_unique<ToolboxFilterButton>(b.role, b.value, b.text));
    // One character per connector type: '1' gives the type a button.
    const CString& types = GetPreferences().m_filterTypes;
    // Stops at the shorter of the two counts, so a preference string longer than the known types
    // adds no buttons.
    for (int type = 0; type < types.GetLength() && type < kConnectorTypeCount; ++type)
        if (types[type] == '1')
            m_secondGroup.push_back(std::make_unique<ToolboxFilterButton>(Role::kConnectorType, type, CString()));
}

ToolboxFilterPane::~ToolboxFilterPane() = default;

BOOL ToolboxFilterPane::Create(HWND parent, const RECT& rect) {
    return CreateEx(0, "QmToolboxFilterPane", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent);
}

void ToolboxFilterPane::Layout(int width) {
    if (!m_hWnd) return;
    if (width < 0) {
        RECT client{};
        GetClientRect(&client);
        width = client.right;
    }
    if (width < 1) return;
    // Half of what whole cells leave over becomes the margin on each side. Width 200: 180 % 22 is
    // 4, so m is 12 and d is 188; a 20-pixel button fits while its offset is at most 156, which
    // gives eight per row (0 to 154).
    const int m = int(std::floor(((width - 20) % 22 + 20) * 0.5));
    const float d = float(width - m);
    PointF p(0, 0);
    CGOButton* last = nullptr;
    for (const auto& button : m_firstGroup) {
        if (!button->IsVisible()) continue;
        if (button->GetRect().Width + p.X + float(m) > d) {
            p.X = 0;
            p.Y += kCell;
        }
        Place(*button, float(m) + p.X, p.Y + 5);
        p.X += kCell;
        last = button.get();
    }
    // One cell down from the last row of the first group, plus a gap of 5.
    float y = p.Y + 27;
    float x = 0;
    for (const auto& button : m_secondGroup) {
        if (!button->IsVisible()) continue;
        if (d < button->GetRect().Width + x + float(m)) {
            y += kCell;
            x = 0;
        }
        Place(*button, x + float(m), y + 5);
        x += kCell;
    }
    Place(m_trailing, x + float(m), y + 5);
    y += kCell;
    if (m_field.IsVisible()) {
        // Without a first group the field has no row to share.
        const RectF r = last ? last->GetRect() : RectF();
        // With five visible first-group buttons, width 300 gives m 18 and d 282; the last button
        // ends at 126, so room is 136 and the field shares the row. At width 200 room is 188 - 140
        // = 48, below 80, and the field goes on its own row.
        const float room = last ? d - (r.X + r.Width + 20) : 0;
        if (room < kFieldMinRoom) {
            m_field.SetRect(RectF(float(m) + 5, y + 10, d - (float(m) + 5), kFieldHeight));
            y += 23;
        } else {
            const float fieldWidth = std::min(room, kFieldMaxWidth);
            m_field.SetRect(RectF(d - fieldWidth, r.Y + 2, fieldWidth, kFieldHeight));
        }
    }
    // Width 200 with those five buttons and no connector types: 27 + 22 + 23 + 17 = 89.
    m_neededHeight = int(y) + 17;
}

void ToolboxFilterPane::ReleaseButtons(bool repaint) {
    for (const auto& button : m_secondGroup) button->SetPressed(false);
    for (const auto& button : m_firstGroup) button->SetPressed(false);
    if (repaint) RedrawNow();
}

void ToolboxFilterPane::Paint(Gdiplus::Graphics* graphics) {
    if (!graphics) return;
    RECT client{};
    GetClientRect(&client);
    Gdiplus::SolidBrush background{Gdiplus::Color(kBackground)};
    graphics->FillRectangle(&background, RectF(0, 0, float(client.right), float(client.bottom)));
    const auto quality = CRenderQualityScope::BeginSmooth(graphics, false);
    for (const auto& button : m_firstGroup) button->Draw(graphics, 1, PointF(0, 0));
    for (const auto& button : m_secondGroup) button->DrawIfVisible(graphics, 1, PointF(0, 0));
    m_trailing.Draw(graphics, 1, PointF(0, 0));
    m_field.DrawIfVisible(graphics, 1, PointF(0, 0));
}

void ToolboxFilterPane::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    toolbox_pane::DrawThroughBuffer(m_buffer, dc.GetGraphics(), client.right, client.bottom,
                                    [this](Gdiplus::Graphics* graphics) { Paint(graphics); });
}

void ToolboxFilterPane::RedrawNow() { toolbox_pane::RedrawNow(*this, m_buffer); }

void ToolboxFilterPane::OnLButtonDown(UINT, POINT point) {
    const PointF at(float(point.x), float(point.y));
    // The clearing button sits outside both groups and is tested first; the click does not toggle
    // it.
    if (m_trailing.HitTest(at)) {
        if (m_model) m_model->ClearFilter();
        return;
    }
    for (auto* group : {&m_firstGroup, &m_secondGroup})
        for (const auto& button : *group)
            if (button->IsVisible() && button->HitTest(at))
                if (auto* filterButton = dynamic_cast<ToolboxFilterButton*>(button.get())) {
                    // Toggled before ApplyButtons, which reads the pressed states and needs the
                    // new one.
                    filterButton->SetPressed(!filterButton->IsPressed());
                    ApplyButtons(*filterButton);
                    return;
                }
}

void ToolboxFilterPane::ApplyButtons(ToolboxFilterButton& pressed) {
    using Role = ToolboxFilterButton::Role;
    // The views exclude each other.
    if (pressed.GetRole() == Role::kView && pressed.IsPressed())
        for (const auto& button : m_firstGroup)
            if (auto* other = dynamic_cast<ToolboxFilterButton*>(button.get()); other && other != &pressed && other->GetRole() == Role::kView)
                other->SetPressed(false);
    // Without a model the button still shows its new state, but no record is set.
    if (!m_model) return RedrawNow();
    ToolboxFilter& filter = m_model->GetFilter();
    // These three parts are rebuilt from nothing so that a released button leaves no trace; the
    // search text and the tags are not touched. P and F pressed give 1 | 4 = 5.
    filter.kindMask = 0;
    filter.mode = kToolboxAllItems;
    filter.connectorTypes.clear();
    for (auto* group : {&m_firstGroup, &m_secondGroup})
        for (const auto& button : *group) {
            auto* b = dynamic_cast<ToolboxFilterButton*>(button.get());
            if (!b || !b->IsPressed()) continue;
            if (b->GetRole() == Role::kKind) filter.kindMask |= b->GetValue();
            if (b->GetRole() == Role::kView) filter.mode = b->GetValue();
            if (b->GetRole() == Role::kConnectorType) filter.connectorTypes.push_back(b->GetValue());
        }
    m_field.SetText(ViewName(filter.mode));
    RedrawNow();
    // Last, because the model filters with the record as it stands.
    m_model->ApplyFilter(true);
}
