#pragma once
// How the toolbox's windows show themselves: through a back buffer that is painted again only
// when it holds nothing.
#include "core/COffscreenBuffer.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/CWnd.h"

namespace toolbox_pane {

// Bounded: a buffer that cannot be made must not hold the GUI thread.
constexpr int kPaintRounds = 3;

// Shows the buffer in target, painting it first with paint(graphics) when it is empty.
template <typename Paint>
void DrawThroughBuffer(COffscreenBuffer& buffer, Gdiplus::Graphics* target, int width, int height, Paint&& paint) {
    if (!target || width < 1 || height < 1) return;
    buffer.SetSize(width, height);
    for (int round = 0; !buffer.DrawCached(target) && round < kPaintRounds; ++round) paint(buffer.GetGraphics());
}

// Drops what the buffer holds and has a shown pane painted at once.
inline void RedrawNow(CWnd& pane, COffscreenBuffer& buffer) {
    buffer.Release();
    if (pane.m_hWnd && pane.IsWindowVisible()) {
        pane.Invalidate(FALSE);
        pane.UpdateWindow();
    }
}

}  // namespace toolbox_pane
