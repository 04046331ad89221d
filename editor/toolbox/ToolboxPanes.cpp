// The toolbox pane's four windows and their placement.
#include <cmath>
#include <cstdlib>

#include "core/CPreferences.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxModel.h"
#include "platform/win32/MessageQueue.h"

namespace {

constexpr int kPasses = 16;
constexpr float kApproach = 0.75f;
constexpr int kPumpedMessages = 50;

// The new size and whether it arrived at the target.
int Approach(int current, int target, float factor, bool& arrived) {
    // Moves by the factor's share of the distance left, cut towards zero so that it never passes
    // the target; a share of one pixel or less jumps there. From 0 to 100 with 0.75 the sizes run
    // 75, 93, 98, 99, 100.
    const float step = float(target - current) * factor;
    arrived = std::fabs(step) <= 1;
    return arrived ? target : current + int(step);
}

void Place(CWnd& window, const RECT& r, bool showEmpty) {
    if (!window.m_hWnd) return;
    const bool empty = r.right <= r.left || r.bottom <= r.top;
    window.ShowWindow(empty && !showEmpty ? SW_HIDE : SW_SHOW);
    // A hidden window is moved as well, because the next pass measures the size it reached through
    // WidthOf or HeightOf.
    window.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

int WidthOf(const CWnd& window) {
    const RECT r = window.GetPlacement();
    return window.m_hWnd ? int(r.right - r.left) : 0;
}

int HeightOf(const CWnd& window) {
    const RECT r = window.GetPlacement();
    return window.m_hWnd ? int(r.bottom - r.top) : 0;
}

}  // namespace

BOOL ToolboxModel::Create(HWND parent, const RECT& rect) {
    if (!CreateEx(0, "QmToolbox", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent))
        return FALSE;
    const RECT none{0, 0, 0, 0};
    m_list.SetPictureScale(GetPreferences().m_toolboxScale);
    if (!m_searchBox.Create(m_hWnd, none) || !m_tagBar.Create(m_hWnd, none) || !m_filterPane.Create(m_hWnd, none) ||
        !m_list.Create(m_hWnd, none))
        return FALSE;
    RefreshTagBar();
    // RefreshTagBar reaches LayoutPanes only with the bar switched on and at least one tag, so
    // without this call the windows could keep their empty rectangles.
    LayoutPanes();
    return TRUE;
}

void ToolboxModel::RefreshTagBar() {
    m_tagBar.SetTags(CollectToolboxTags(m_items));
    m_tagBar.Layout(true, true);
}

void ToolboxModel::OnSize(UINT, int, int) {
    // The tag bar is not asked to lay out the pane, since LayoutPanes follows anyway.
    m_tagBar.Layout(false, false);
    LayoutPanes();
}

bool ToolboxModel::LayoutPanesPass(int n) {
    RECT client{};
    if (m_hWnd) GetClientRect(&client);
    // Without a client area there is nothing to approach; true ends the loop in LayoutPanes.
    if (client.right <= 0 || client.bottom <= 0) return true;
    const CPreferences& preferences = GetPreferences();
    // The last pass takes the whole remaining distance, so the sizes land on their targets however
    // far away they still are.
    const float factor = n == 0 ? 1.0f : kApproach;
    bool widthArrived = false;
    bool heightArrived = false;
    // A pane whose preference is off has the target 0 and so shrinks away over the passes.
    const int width = Approach(WidthOf(m_tagBar), preferences.m_showTagBar ? m_tagBar.GetRightEdge() : 0, factor, widthArrived);
    // Laid out at the new width first, so that the height asked for next is read after that
    // layout.
    m_filterPane.Layout(client.right - width);
    const int height = Approach(HeightOf(m_filterPane), preferences.m_showFilterPane ? m_filterPane.GetNeededHeight() : 0,
                                factor, heightArrived);
    const int top = ToolboxSearchBox::kHeight;
    Place(m_tagBar, RECT{0, top, width, client.bottom}, false);
    Place(m_searchBox, RECT{0, 0, client.right, top}, true);
    Place(m_filterPane, RECT{width, top, client.right, top + height}, false);
    Place(m_list, RECT{width, top + height, client.right, client.bottom}, false);
    m_tagBar.RedrawNow();
    m_filterPane.RedrawNow();
    m_list.RedrawNow();
    return widthArrived && heightArrived;
}

void ToolboxModel::LayoutPanes() {
    for (int n = kPasses - 1; n >= 0; --n) {
        const bool finished = LayoutPanesPass(n);
        MSG msg;
        for (int handled = 0; handled < kPumpedMessages && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++handled) {
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
            if (msg.message == WM_QUIT) {
                // Taking the quit message off the queue used it up; posting it again lets the
                // outer message loop end. The break ends this pass's messages only, not the
                // passes.
                PostQuitMessage(int(msg.wParam));
                break;
            }
            DispatchMessage(&msg);
        }
        if (finished) break;
    }
}
