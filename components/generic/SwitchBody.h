#pragma once
// The body the switching components share (multiplexer, selector): the standard primitive body
// six grid units wide under the caption, a line showing the route that is switched through, then
// the connectors and the label.
#include <cstddef>

#include "core/CInst.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CConnectorOut;

// From one grid unit left of the position, 8 wide, 2 max(inputs + 1, outputs + 1, 3) + 1 high.
Gdiplus::RectF SwitchBodyRect(float x, float y, std::size_t inputs, std::size_t outputs, float zoom);
// The route runs between the two points, in grid units from the position, in the output's
// colour; no route without one.
void DrawSwitchBody(CInst& component, const CString& caption, const CConnectorOut* output,
                    Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::PointF& from,
                    const Gdiplus::PointF& to);
