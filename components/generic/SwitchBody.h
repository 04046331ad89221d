#pragma once
// The body the switching components share (multiplexer, selector, routing matrix): the standard
// primitive body six grid units wide under the caption, lines showing the routes that are switched
// through, then the connectors and the label.
#include <cstddef>
#include <span>

#include "core/CInst.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CConnectorOut;

// From one grid unit left of the position, 8 wide, 2 max(inputs + 1, outputs + 1, 3) + 1 high.
Gdiplus::RectF SwitchBodyRect(float x, float y, std::size_t inputs, std::size_t outputs, float zoom);
// In grid units from the position.
struct SwitchRoute {
    Gdiplus::PointF from;
    Gdiplus::PointF to;
};

// The routes are drawn 0.4 grid units wide in the colour.
void DrawSwitchBody(CInst& component, const CString& caption, Gdiplus::ARGB routeColour,
                    std::span<const SwitchRoute> routes, Gdiplus::Graphics* graphics, float x, float y, float zoom);
// One route in the output's type colour; no route without an output.
void DrawSwitchBody(CInst& component, const CString& caption, const CConnectorOut* output,
                    Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::PointF& from,
                    const Gdiplus::PointF& to);
