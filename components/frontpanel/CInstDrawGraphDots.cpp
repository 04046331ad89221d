/*
 * Works in two passes: the first places a circle for each value and checks it, the second paints
 * them. One bad value therefore leaves the graph undrawn instead of half drawn.
 */
#include "components/frontpanel/CInstDrawGraphDots.h"

#include <cmath>
#include <vector>

#include "components/frontpanel/GraphMapping.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/SolidBrush.h"

void CInstDrawGraphDots::Paint(const DrawCall& call) {
    CConnectorIn* valuesInput = InputAt(1);
    const std::vector<float>* values = valuesInput ? valuesInput->R2L_GetFloatArray(call.id) : nullptr;
    // The spacing below divides by n - 1, which would be 0 for a single value.
    if (!values || values->size() < 2) return;
    const auto area = PullArea(InputAt(2), call.id);
    if (!area) return;
    const auto colour = PullColour(InputAt(3), call.id);
    if (!colour) return;
    const auto radius = PullFloat(InputAt(4), call.id);
    CConnectorIn* bipolarInput = InputAt(5);
    const bool bipolar = IsInputLinked(5) ? bipolarInput->R2L_GetBoolean(call.id) : true;
    if (!radius) return;

    const GraphMapping graph{call.ToPixels(*area), bipolar};
    // The diameter in pixels: twice the radius, times the pixels per grid unit.
    const float size = 2 * *radius * call.step;
    const std::size_t n = values->size();
    std::vector<Gdiplus::RectF> dots;
    dots.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With five values, i = 2 gives 2 / 4 = 0.5, the middle of the area.
        const float x = graph.pixels.X + static_cast<float>(i) / static_cast<float>(n - 1) * graph.pixels.Width;
        const float y = graph.ValueY((*values)[i]);
        const Gdiplus::RectF dot(x - size / 2, y - size / 2, size, size);
        // Checks the size too, since an endless radius would spoil each rectangle.
        if (!std::isfinite(dot.X) || !std::isfinite(dot.Y) || !std::isfinite(size)) return;
        dots.push_back(dot);
    }
    Gdiplus::SolidBrush brush{Gdiplus::Color(*colour)};
    for (const Gdiplus::RectF& dot : dots) call.graphics->FillEllipse(&brush, dot);
}
