#pragma once
// A wireless View input of the panel being edited through which one or more of its items are
// shown, as the front-panel selection picks and outlines it. Rectangles in grid units of that
// panel.
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

class CInstModuleGui;
class CInstWirelessIn;

class PanelViewSource {
public:
    explicit PanelViewSource(CInstWirelessIn* input);

    CInstWirelessIn* GetInput() const { return m_input; }
    const std::vector<Gdiplus::RectF>& GetRects() const { return m_rects; }
    // The union of its view rectangles.
    Gdiplus::RectF GetBounds() const { return m_bounds; }
    bool ShowsItem(const CInstModuleGui* gui) const;
    bool HasSeveralRects() const { return m_rects.size() >= 2; }
    bool Contains(Gdiplus::PointF point) const;

private:
    CInstWirelessIn* m_input;
    std::vector<Gdiplus::RectF> m_rects;
    Gdiplus::RectF m_bounds;
};
